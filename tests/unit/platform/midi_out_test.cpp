/*
 * Checks the MIDI output layer by listing devices, turning error codes into text, opening the
 * synthesizer, sending it short messages and closing it. Most tests share the object from
 * CMidiOut::Instance(), so the test that opens a device on it also closes it again. That test
 * accepts a failed Open as long as a reason is given, so a sound card is not required.
 */
#include "platform/midi_out.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MidiOutTest, TheDeviceListEndsWithTheBuiltInSynthesizer)
{
    CMidiOut& midi = CMidiOut::Instance();
    const std::uint32_t count = midi.GetNumDevs();
    // Device numbers run from 0 to count - 1, and with a count of 0 the unsigned subtraction below
    // would wrap round.
    ASSERT_GE(count, 1u);
    CMidiOutCaps caps;
    ASSERT_EQ(midi.GetDevCaps(count - 1, caps), MIDIOUT_NOERROR);
    EXPECT_EQ(caps.productName, "Built-in Synthesizer");
    EXPECT_EQ(caps.technology, MIDIOUT_TECH_SYNTH);
    EXPECT_EQ(caps.support & MIDICAPS_VOLUME, MIDICAPS_VOLUME);
    // A count of 1 gives no pass at all, and a count of 3 looks at devices 0 and 1.
    for (std::uint32_t id = 0; id + 1 < count; ++id) {
        ASSERT_EQ(midi.GetDevCaps(id, caps), MIDIOUT_NOERROR);
        EXPECT_FALSE(caps.productName.empty());
        EXPECT_EQ(caps.technology, MIDIOUT_TECH_PORT);
    }
}

TEST(MidiOutTest, ABadDeviceNumberIsRefusedWithItsText)
{
    CMidiOut& midi = CMidiOut::Instance();
    const std::uint32_t count = midi.GetNumDevs();
    CMidiOutCaps caps;
    EXPECT_EQ(midi.GetDevCaps(count, caps), MIDIOUT_ERR_BADDEVICEID);
    // Starts at a value other than MIDIOUT_NO_HANDLE to show that a failed Open resets the handle.
    MidiOutHandle handle = 77;
    EXPECT_EQ(midi.Open(count + 5, handle), MIDIOUT_ERR_BADDEVICEID);
    EXPECT_EQ(handle, MIDIOUT_NO_HANDLE);
    EXPECT_EQ(midi.ErrorText(MIDIOUT_ERR_BADDEVICEID), "There is no MIDI output device with this number.");
}

TEST(MidiOutTest, ErrorTextsFitTheBufferAndUnknownCodesAreRefused)
{
    CMidiOut& midi = CMidiOut::Instance();
    char text[128];
    EXPECT_EQ(midi.GetErrorText(MIDIOUT_ERR_INVALHANDLE, text, sizeof text), MIDIOUT_NOERROR);
    EXPECT_STREQ(text, "The MIDI output device is not open.");

    // Eight bytes hold seven characters and the closing zero; a shortened text still counts as
    // success.
    char tiny[8];
    EXPECT_EQ(midi.GetErrorText(MIDIOUT_ERR_INVALHANDLE, tiny, sizeof tiny), MIDIOUT_NOERROR);
    EXPECT_STREQ(tiny, "The MID");

    // The buffer still holds the earlier message here, so the empty string shows that a refused
    // code clears it.
    EXPECT_EQ(midi.GetErrorText(12345, text, sizeof text), MIDIOUT_ERR_BADERRNUM);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(midi.GetErrorText(MIDIOUT_ERR_INVALHANDLE, text, 0), MIDIOUT_ERR_INVALPARAM);
    EXPECT_EQ(midi.ErrorText(12345), "The MIDI error code is unknown.");
}

// Opening the synthesizer depends on the machine (a sound card, the sound font): it either works
// and plays, or fails with a text that says why; it never crashes and never leaves a handle behind.
TEST(MidiOutTest, TheBuiltInSynthesizerOpensOrSaysWhyNot)
{
    CMidiOut& midi = CMidiOut::Instance();
    const std::uint32_t builtin = midi.GetNumDevs() - 1;
    MidiOutHandle handle = MIDIOUT_NO_HANDLE;
    const std::uint32_t result = midi.Open(builtin, handle);
    if (result == MIDIOUT_NOERROR) {
        ASSERT_NE(handle, MIDIOUT_NO_HANDLE);
        MidiOutHandle second = MIDIOUT_NO_HANDLE;
        EXPECT_EQ(midi.Open(builtin, second), MIDIOUT_ERR_ALLOCATED);
        // The status is the lowest byte and the data bytes follow it: 0x7F4590 is status 0x90,
        // note 0x45 = 69, velocity 0x7F = 127.
        EXPECT_EQ(midi.ShortMsg(handle, 0x6DC0), MIDIOUT_NOERROR);    // bagpipe on channel 0
        EXPECT_EQ(midi.ShortMsg(handle, 0x7F4590), MIDIOUT_NOERROR);  // note on 69
        EXPECT_EQ(midi.ShortMsg(handle, 0x004580), MIDIOUT_NOERROR);  // note off 69
        EXPECT_EQ(midi.ShortMsg(handle, 0x004680), MIDIOUT_NOERROR);  // note off, not sounding
        // The third byte, 0xC8 = 200, is past the data byte limit of 127 and is refused, although
        // a program change uses only one data byte.
        EXPECT_EQ(midi.ShortMsg(handle, 0xC845C0), MIDIOUT_ERR_INVALPARAM);
        EXPECT_EQ(midi.Close(handle), MIDIOUT_NOERROR);
    } else {
        EXPECT_EQ(handle, MIDIOUT_NO_HANDLE);
        EXPECT_TRUE(result == MIDIOUT_ERR_NOAUDIO || result == MIDIOUT_ERR_SOUNDFONT || result == MIDIOUT_ERR_SYNTH)
            << result;
        const std::string text = midi.ErrorText(result);
        EXPECT_EQ(text.rfind("The built-in synthesizer ", 0), 0u) << text;
        // The system's own reason follows the colon.
        const std::size_t colon = text.find(": ");
        ASSERT_NE(colon, std::string::npos) << text;
        EXPECT_GT(text.size(), colon + 4) << text;
    }
    // Whatever happened, a closed device takes no messages.
    EXPECT_EQ(midi.ShortMsg(handle, 0x7F4590), MIDIOUT_ERR_INVALHANDLE);
    // After a successful Open this is the second Close of the same handle.
    EXPECT_EQ(midi.Close(handle), MIDIOUT_ERR_INVALHANDLE);
}

TEST(MidiOutTest, AMissingSoundFontFailsTheOpenWithTheSynthesizersReason)
{
    // An object of its own, so that the bad path does not stay in the shared instance.
    CMidiOut midi;
    midi.SetSoundFontPath("/nonexistent/tolvane-test.sf2");
    MidiOutHandle handle = MIDIOUT_NO_HANDLE;
    ASSERT_EQ(midi.Open(midi.GetNumDevs() - 1, handle), MIDIOUT_ERR_SOUNDFONT);
    EXPECT_EQ(handle, MIDIOUT_NO_HANDLE);
    const std::string text = midi.ErrorText(MIDIOUT_ERR_SOUNDFONT);
    EXPECT_EQ(text.rfind("The built-in synthesizer could not load its sound font: ", 0), 0u) << text;
    EXPECT_NE(text.find("tolvane-test.sf2"), std::string::npos) << text;
}

TEST(MidiOutTest, HandlesNeverOpenedAreRefused)
{
    CMidiOut& midi = CMidiOut::Instance();
    for (MidiOutHandle handle : {MIDIOUT_NO_HANDLE, 0x101u, 0xFFFFFFFFu, 0x1234500u}) {
        // The message is a valid note on, which leaves the handle as the reason to refuse it.
        EXPECT_EQ(midi.ShortMsg(handle, 0x7F4590), MIDIOUT_ERR_INVALHANDLE) << handle;
        EXPECT_EQ(midi.Close(handle), MIDIOUT_ERR_INVALHANDLE) << handle;
    }
}

}  // namespace
