#pragma once

// Command ids of the player: the Player menu, the player bar's buttons, list and sliders, and the
// Configure Volume menu.
constexpr int ID_MIDI_DEVICE_LIST = 4003;
constexpr int ID_MUSIC_REWIND = 4006;
constexpr int ID_MUSIC_STOP = 4007;
constexpr int ID_MUSIC_PLAY = 4008;
constexpr int ID_MUSIC_CONTINUOUS = 4010;

// Each volume menu holds eleven entries, 100% first and 0% last.
constexpr int ID_CHANTER_VOLUME_FIRST = 4501;
constexpr int ID_CHANTER_VOLUME_LAST = 4511;
constexpr int ID_TENOR_VOLUME_FIRST = 4512;
constexpr int ID_TENOR_VOLUME_LAST = 4522;
constexpr int ID_BASS_VOLUME_FIRST = 4523;
constexpr int ID_BASS_VOLUME_LAST = 4533;

// Sent by the player bar when a slider has moved.
constexpr int ID_TENOR_SLIDER_MOVED = 4400;
constexpr int ID_BASS_SLIDER_MOVED = 4401;
constexpr int ID_CHANTER_SLIDER_MOVED = 4402;

constexpr int ID_SPEAKER_OFF = 32785;

// The player's private window messages, counted from the first user message number.
constexpr int PLAYER_PROGRESS_MESSAGE_OFFSET = 2;
constexpr int PLAYER_END_MESSAGE_OFFSET = 4;

// The volume sliders of the player bar.
constexpr int VOLUME_SLIDER_MIN = 0;
constexpr int VOLUME_SLIDER_MAX = 127;
constexpr int VOLUME_SLIDER_TICK = 10;
