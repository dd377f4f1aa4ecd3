#pragma once

// The General MIDI name of a program number 0 .. 127 (71 is the clarinet, 109 the bagpipe), or
// nullptr for a number outside that range.
const char* GeneralMidiProgramName(int program);
