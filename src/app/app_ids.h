#pragma once

// Command identifiers of the menus, accelerators, tool bar and player bar. The symbol palette's range
// lives with the palette (language/command_ids.h).

// File
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_UPDATE = 57610;
constexpr int ID_FILE_SAVE_COPY_AS = 57611;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_FILE_MRU_COUNT = 4;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_FILE_SAVE_AS_MIDI = 4022;
constexpr int ID_FILE_SAVE_AS_IMAGE = 4043;
constexpr int ID_SCRIPT_PAGE_SETUP = 32769;
constexpr int ID_MUSIC_PAGE_SETUP = 32773;
constexpr int ID_PRINT_MUSIC = 32774;
constexpr int ID_PRINT_SCRIPT = 32775;
constexpr int ID_PRINT_PREVIEW_SCRIPT = 32776;
constexpr int ID_PRINT_PREVIEW_MUSIC = 32777;

// Edit
constexpr int ID_EDIT_CLEAR = 57632;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_REPEAT = 57640;
constexpr int ID_EDIT_REPLACE = 57641;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_WORD_WRAP = 1006;

// Configure
constexpr int ID_SET_FONT = 1004;
constexpr int ID_SET_TAB_STOPS = 1005;
constexpr int ID_SET_PLAY_OPTIONS = 32783;
constexpr int ID_NOTE_OFF = 32785;
constexpr int ID_VOLUME_CHANTER_FIRST = 4501;  // 100% .. 0% in steps of 10
constexpr int ID_VOLUME_CHANTER_LAST = 4511;
constexpr int ID_VOLUME_TENOR_FIRST = 4512;
constexpr int ID_VOLUME_TENOR_LAST = 4522;
constexpr int ID_VOLUME_BASS_FIRST = 4523;
constexpr int ID_VOLUME_BASS_LAST = 4533;

// Sliders moved in the player bar.
constexpr int ID_TENOR_SLIDER_MOVED = 4400;
constexpr int ID_BASS_SLIDER_MOVED = 4401;
constexpr int ID_CHANTER_SLIDER_MOVED = 4402;

// View
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_REFRESH_MUSIC = 4009;
// The writing aids: engraving while typing, the problem list's keys, the zoom keys.
constexpr int ID_LIVE_ENGRAVE = 4600;
constexpr int ID_NEXT_PROBLEM = 4601;
constexpr int ID_PREV_PROBLEM = 4602;
constexpr int ID_ZOOM_IN = 4603;
constexpr int ID_ZOOM_OUT = 4604;

// Player
constexpr int ID_ZOOM_BOX = 4002;
constexpr int ID_MIDI_DEVICE_BOX = 4003;
constexpr int ID_REWIND = 4006;
constexpr int ID_STOP = 4007;
constexpr int ID_PLAY = 4008;
constexpr int ID_CONTINUOUS = 4010;

// Window
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
// Score windows in turn (Ctrl+Tab, Ctrl+Shift+Tab).
constexpr int ID_WINDOW_NEXT_DOCUMENT = 32901;
constexpr int ID_WINDOW_PREVIOUS_DOCUMENT = 32902;

// Help
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;

// Controls of the player bar that carry no command of their own.
constexpr int IDC_CHANTER_SLIDER = 1024;
constexpr int IDC_TENOR_SLIDER = 1025;
constexpr int IDC_BASS_SLIDER = 1043;
constexpr int IDC_ZOOM_FIELD = 1001;
constexpr int IDC_ZOOM_LABEL = 1106;
constexpr int IDC_CHANTER_LABEL = 1107;
constexpr int IDC_TENOR_LABEL = 1108;
constexpr int IDC_BASS_LABEL = 1109;

// Controls the print page setup adds to the platform's page setup (dialog 136).
constexpr int IDD_PAGE_SETUP = 136;
constexpr int IDC_SPREAD_HORIZONTALLY = 4011;
constexpr int IDC_SPREAD_VERTICALLY = 4012;
constexpr int IDC_FIT_PRINT_AREA = 4014;
constexpr int IDC_MULTIPLE_PAGES = 4015;
constexpr int IDC_JUSTIFY_LEFT = 4017;
constexpr int IDC_JUSTIFY_RIGHT = 4018;
constexpr int IDC_JUSTIFY_CENTER = 4019;
constexpr int IDC_ALIGN_BARS = 4020;
constexpr int IDC_SCALE_X = 4040;
constexpr int IDC_SCALE_Y = 4041;
constexpr int IDC_SPACE = 4042;
constexpr int IDC_STAFF_HEIGHT = 4043;

// Resources.
constexpr int IDR_MAINFRAME = 1;
constexpr int IDR_TLV95TYPE = 2;
constexpr int IDD_PLAYER_BAR = 142;
constexpr int IDR_SYMBOL_MENU = 169;
constexpr int IDD_LOADING = 171;

// The rubber band's autoscroll tick.
constexpr int ID_SELECTION_TIMER = 1968;
constexpr int SELECTION_TIMER_INTERVAL_MS = 10;

// The edit buffer holds at most this many bytes, and a larger file is not opened.
constexpr long long SCORE_TEXT_LIMIT = 0xFFFFF;

// Private messages posted to the music view, numbered from the first user message (QEvent::User).
constexpr int FIRST_USER_MESSAGE = 1000;
constexpr int WM_PLAYER_PROGRESS = FIRST_USER_MESSAGE + 2;
constexpr int WM_APPLY_TYPED_SCALE = FIRST_USER_MESSAGE + 3;
constexpr int WM_PLAYER_END = FIRST_USER_MESSAGE + 4;
// A command posted from one view to another (the script view's relay).
constexpr int WM_POSTED_COMMAND = FIRST_USER_MESSAGE + 10;
