# Reads a MIDI file with mido and prints what the tests compare: the division, the tempos, and every
# note on and note off with its channel, note, velocity and absolute tick, track by track.
import sys

import mido

midi = mido.MidiFile(sys.argv[1])
print("type", midi.type, "tracks", len(midi.tracks), "ticks", midi.ticks_per_beat)
for number, track in enumerate(midi.tracks):
    now = 0
    for message in track:
        now += message.time
        if message.type == "set_tempo":
            print("tempo", number, message.tempo)
        elif message.type == "time_signature":
            print("time_signature", number, message.numerator, message.denominator, message.clocks_per_click, now)
        elif message.type in ("note_on", "note_off"):
            print(message.type, number, message.channel, message.note, message.velocity, now)
print("seconds", round(midi.length, 3))
