#include "playback/midi_message_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "unit/playback/playback_test_support.h"

namespace {

// "status data1 data2/wait/symbol" for each message.
std::vector<std::string> Describe(const CMidiMessageList& list)
{
    std::vector<std::string> lines;
    for (const CMidiMessage& message : list.Messages()) {
        char text[32];
        std::snprintf(text, sizeof(text), "%02X %02X %02X/%u/", message.message & 0xFF, (message.message >> 8) & 0xFF,
                      (message.message >> 16) & 0xFF, message.wait);
        EXPECT_EQ(message.message >> 24, 0u);
        lines.push_back(text + (message.symbol ? message.symbol->GetName() : std::string("-")));
    }
    return lines;
}

TEST(MidiMessageList, PackingPutsStatusAndDataInTheLowBytes)
{
    EXPECT_EQ(PackShortMessage(MIDI_NOTE_ON, 0, 57, 127), 0x007F3990u);
    EXPECT_EQ(PackShortMessage(MIDI_PROGRAM_CHANGE, 2, 71), 0x000047C2u);
    EXPECT_EQ(PackShortMessage(MIDI_CONTROL_CHANGE, 1, MIDI_CONTROL_VOLUME, 38), 0x002607B1u);
    // Hand-edited mappings out of range stay within their own byte.
    EXPECT_EQ(PackShortMessage(MIDI_NOTE_ON, 0, 300, -5), 0x00007F90u);
}

// Legato with portamento, a tie that keeps sounding, a repeated note struck again, a rest, and a
// gracenote shorter than the timer allows.
TEST(MidiMessageList, FollowsTheNotes)
{
    CPlaybackScore score(ScoreText({"GracenoteDurations,(3,40,30,50,100,200,800,1200,250,250,250,500,200)"},
                                   {"& 2_4 LA_4 ^t LA_4 LA_4 B_8 REST_4 gg C_4 !I"}));
    ASSERT_TRUE(score.Build());
    ASSERT_EQ(score.Summary(), "LA_4/57/666 LA_4/57/666 LA_4/57/666 B_8/59/333 REST_4/59/666 gg/67/3 C_4/60/666");
    const std::vector<std::string> expected = {
        "C0 47 00/0/-",     "90 39 7F/666/LA_4", "C0 47 00/666/LA_4", "80 39 00/0/LA_4",   "90 39 7F/666/LA_4",
        "B0 54 39/0/-",     "90 3B 7F/0/-",      "80 39 7F/333/B_8",  "80 3B 00/0/REST_4", "90 3B 00/666/REST_4",
        "B0 54 3B/0/-",     "90 43 7F/0/-",      "80 3B 7F/5/gg",     "B0 54 43/0/-",      "90 3C 7F/0/-",
        "80 43 7F/666/C_4", "80 3C 00/0/-",      "81 21 00/0/-",      "82 2D 00/0/-",
    };
    EXPECT_EQ(Describe(score.Messages()), expected);
}

TEST(MidiMessageList, AnEmptyPerformanceStillStopsTheDrones)
{
    CPerformance performance;
    CMidiMessageList list;
    CInstrumentMappings instruments;
    instruments.chanterInstrument = 109;
    instruments.bassDroneNote = 34;
    instruments.tenorDroneNote = 46;
    list.Build(performance, instruments, 5);
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"C0 6D 00/0/-", "81 22 00/0/-", "82 2E 00/0/-"}));
}

TEST(MidiMessageList, FirstEventOnTheStartingNoteAndATieAtTheStart)
{
    // Pitch 0 equals the starting previous note: it is stopped and struck like a repeated note.
    CPerformance performance;
    CSoundEvent event;
    event.pitch = 0;
    event.duration = 100;
    performance.Append(event);
    CMidiMessageList list;
    list.Build(performance, CInstrumentMappings{}, 5);
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"C0 47 00/0/-", "80 00 00/0/-", "90 00 7F/100/-",
                                                        "80 00 00/0/-", "81 21 00/0/-", "82 2D 00/0/-"}));

    CPlaybackScore score(ScoreText({}, {"& 2_4 LA_4 ! ^t LA_4 !I"}));
    ASSERT_TRUE(score.Build());
    // A tie at the start of a bar joins the note before the bar line.
    const std::vector<std::string> lines = Describe(score.Messages());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "C0 47 00/666/LA_4");
}

}  // namespace
