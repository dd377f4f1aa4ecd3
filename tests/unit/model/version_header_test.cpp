/*
 * Checks how a score's version header is recognised, what happens to a score without the current
 * one, and how a header and a default tune are added. Check() runs CheckVersionHeader on a fresh
 * buffer with messages captured, and returns the text, flag, modified state and messages together.
 * Conversion leaves the old header in place; InsertVersionHeader is a separate step.
 */
#include "model/version_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/edit_buffer.h"
#include "platform/messages.h"

namespace {

// The number behind the first "Tolvane:" is compared by value, so 1, 1.0 and 1.00 all match while
// 1.05 does not. Blanks and line ends before it are skipped, and the keyword is case-sensitive. A
// later header cannot make up for a first one that differs.
TEST(VersionHeader, RecognisesOnlyTheCurrentVersion)
{
    EXPECT_EQ(VersionHeaderLine(), "Tolvane:1.0\r\n");
    struct Case {
        const char* text;
        bool current;
    };
    const std::vector<Case> cases = {
        {"Tolvane:1.0\r\n& gg", true}, {"Tolvane:1\r\n", true},
        {"Tolvane: 1.00", true},       {"x \"Tolvane:1.0\"", true},
        {"Tolvane:0.9\r\n", false},    {"Tolvane:\r\n1.0", true},
        {"Tolvane:", false},           {"tolvane:1.0", false},
        {"Tolvane 1.0", false},        {"Tolvane:2.0 Tolvane:1.0", false},
        {"Tolvane:1.05", false},       {"Tolvane:+-1.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HoldsCurrentVersion(c.text), c.current) << c.text;
    }
}

struct CheckResult {
    std::string text;
    bool versionFlag;
    bool modified;
    std::vector<CMessage> messages;
};

// The starting flag matters: pass the opposite of the expected result, otherwise a call that never
// sets it would go unnoticed.
CheckResult Check(const std::string& text, bool newScore, bool versionFlag = false)
{
    CCapturingMessageSink sink;
    // Messages reach the sink while this scope lives, so the sink is declared first and outlives
    // it.
    CScopedMessageSink scope(&sink);
    CPlainEditBuffer buffer(text);
    CheckVersionHeader(buffer, newScore, "reel.tvs", versionFlag);
    return {buffer.Text(), versionFlag, buffer.IsModified(), sink.Messages()};
}

TEST(VersionHeader, CurrentScoreIsLeftUntouched)
{
    const std::string text = "Tolvane:1.0\r\n\r\n& gg LA_4 !t\r\n";
    const CheckResult result = Check(text, false);
    EXPECT_EQ(result.text, text);
    EXPECT_TRUE(result.versionFlag);
    EXPECT_FALSE(result.modified);
    EXPECT_TRUE(result.messages.empty());
}

// Each & gains the two sharps directly behind it, wherever it stands: the one in the quoted title
// is changed too, and && becomes two complete staff starts.
TEST(VersionHeader, OlderScoreIsAnnouncedAndEveryStaffConverted)
{
    const CheckResult result = Check("Tolvane:0.9\r\n& LA_4 !t\r\n\"A & B\"\r\n&&", false, true);
    EXPECT_EQ(result.text,
              "Tolvane:0.9\r\n& sharpf sharpc LA_4 !t\r\n\"A & sharpf sharpc B\"\r\n"
              "& sharpf sharpc& sharpf sharpc");
    EXPECT_FALSE(result.versionFlag);
    EXPECT_TRUE(result.modified);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text, "reel.tvs will be converted to the new file format.");
    EXPECT_EQ(result.messages[0].caption, "TLV32");

    // Without any staff there is nothing to convert, but the user is still told.
    const CheckResult bare = Check("\r\nTuneTempo,90\r\n", false);
    EXPECT_EQ(bare.text, "\r\nTuneTempo,90\r\n");
    EXPECT_FALSE(bare.modified);
    EXPECT_EQ(bare.messages.size(), 1u);
}

TEST(VersionHeader, NewScoreIsNeitherAnnouncedNorConverted)
{
    // The staff already carries its sharps, so a conversion would show up as a doubled pair.
    const CheckResult result = Check("\r\n& sharpf sharpc", true);
    EXPECT_EQ(result.text, "\r\n& sharpf sharpc");
    EXPECT_FALSE(result.versionFlag);
    EXPECT_TRUE(result.messages.empty());

    // An empty text is not looked at: the flag keeps whatever it was.
    const CheckResult empty = Check("", false, true);
    EXPECT_TRUE(empty.versionFlag);
    EXPECT_TRUE(empty.messages.empty());
}

// The old header stays as the second line. Since the first header decides, the text now counts as
// current.
TEST(VersionHeader, HeaderGoesInFrontOfAnOlderHeader)
{
    CPlainEditBuffer buffer("Tolvane:0.9\r\n& LA_4 !I");
    InsertVersionHeader(buffer);
    EXPECT_EQ(buffer.Text(), "Tolvane:1.0\r\nTolvane:0.9\r\n& LA_4 !I");
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(buffer.ScrolledTo(), 0u);
}

// The appended text begins with a line end of its own and stops right after the sharps, without
// one.
TEST(VersionHeader, DefaultTuneIsAppendedAtTheEnd)
{
    CPlainEditBuffer buffer("\r\nTuneFormat,(1,0,M,L,500,500,500,500,P,0,0)\r\n");
    AppendDefaultTune(buffer);
    EXPECT_EQ(buffer.Text(),
              "\r\nTuneFormat,(1,0,M,L,500,500,500,500,P,0,0)\r\n\r\n"
              "\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n\r\n"
              "\"Type\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n\r\n"
              "\"Composer/Arranger\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n\r\n"
              "\"Footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)\r\n\r\n"
              "& sharpf sharpc");
    EXPECT_TRUE(buffer.IsModified());
}

}  // namespace
