/*
 * Checks how a score's text is completed and how its zoom sizes the screen layout. The first tests
 * pass text through NormalizeScoreText and compare the result with literal lines or golden files,
 * along with the conversion notices caught by the fixture's sink. The later ones run a whole view
 * over an edit buffer: FirstUpdate must come first, since it fills in the text and builds the
 * layout that the zoom and refresh steps then change. Most expectations are exact to the
 * character, line ends included, because the text belongs to the user and may change only where a
 * line is missing or a zoom is chosen.
 */
#include "render/music_view_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/symbol_dictionary.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "support/paths.h"
#include "unit/render/view_test_dictionary.h"

namespace {

// The text items a new score must hold, in this order, compared character for character.
const std::string kTitle = "\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)";
const std::string kType = "\"Type\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
const std::string kComposer = "\"Composer/Arranger\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
const std::string kFooter = "\"Footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)";

// Puts line ends between the lines but none after the last, as a new score ends right after its
// opening staff symbols.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\r\n") + lines[i];
    }
    return text;
}

// Loading the dictionary may itself leave messages, so SetUp clears the sink and each test starts
// from an empty list.
class MusicViewCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultMusicMetrics(m_surface);
        CScopedMessageSink scope(&m_messages);
        m_dictionary.LoadFromText(ViewTestDictionaryIni());
        m_messages.Clear();
    }

    // The sink is in place only during the call, but its messages pile up over calls until Clear.
    // The title is the name that a conversion notice shows.
    std::string Normalize(const std::string& text, bool newScore = false, const std::string& title = "reel.tvs")
    {
        CScopedMessageSink scope(&m_messages);
        return NormalizeScoreText(text, newScore, m_surface, title, &m_dictionary);
    }

    // Picks the notices out by their wording, so other messages raised by the same call don't
    // disturb the comparison.
    std::vector<std::string> ConversionNotices() const
    {
        std::vector<std::string> notices;
        for (const CMessage& message : m_messages.Messages()) {
            if (message.text.find("will be converted") != std::string::npos) {
                notices.push_back(message.caption + ": " + message.text);
            }
        }
        return notices;
    }

    CFakeSurface m_surface;
    CSymbolDictionary m_dictionary;
    CCapturingMessageSink m_messages;
};

// Both sizes start from 130 * zoom / 100; the height then takes the second scale and the width the
// first. The left edge is 20 * zoom / 100.
TEST(ScreenFontSize, FollowsZoomAndSymbolScaling)
{
    struct Case {
        CFontSizes sizes;
        int H;
        int Hx;
        int leftX;
    };
    // With {80, 120, 150} the zoomed size is 195, so H = 195 * 120 / 100 = 234 and Hx = 195 * 80 /
    // 100 = 156; the width isn't taken from the scaled height. At zoom 110, 143 * 90 / 100 is cut
    // to 128. Results are held to 1..2000 for H and 0..2000 for the other two; two negative
    // factors cancel out, which is why {90, -100, -100} still gives 130.
    const std::vector<Case> cases = {
        {{90, 100, 100, 80, 250}, 130, 117, 20},
        {{90, 100, 110, 80, 250}, 143, 128, 22},
        {{80, 120, 150, 80, 250}, 234, 156, 30},
        {{-90, 100, 300, 80, 250}, 390, 0, 60},
        // Numbers no engraving can use stay within what a layout can hold.
        {{90, 100, 0, 80, 250}, 1, 0, 0},
        {{90, -100, -100, 80, 250}, 130, 0, 0},
        {{90, 2000000000, 2000000000, 80, 250}, 2000, 2000, 2000},
    };
    for (const auto& c : cases) {
        const CScreenFontSize size = ScreenFontSize(c.sizes);
        EXPECT_EQ(size.H, c.H) << c.sizes.viewZoom;
        EXPECT_EQ(size.Hx, c.Hx) << c.sizes.viewZoom;
        EXPECT_EQ(ScreenLeftX(c.sizes.viewZoom), c.leftX) << c.sizes.viewZoom;
    }
}

TEST_F(MusicViewCoreTest, NewScoreReadsLineByLine)
{
    const std::string expected = JoinLines({
        "Tolvane:1.0",
        "",
        "MIDINoteMappings,(54,56,58,59,61,63,64,66,68,56,58,60,61,63,65,66,68,70,55,57,59,60,62,64,65,67,69)",
        "",
        "FrequencyMappings,(370,415,466,494,554,622,659,740,831,415,466,523,554,622,699,740,831,932,392,440,494,523,"
        "587,659,699,784,880)",
        "",
        "InstrumentMappings,(71,71,45,33,1000,60,70)",
        "",
        "GracenoteDurations,(20,40,30,50,100,200,800,1200,250,250,250,500,200)",
        "",
        "FontSizes,(90,100,100,80,250)",
        "",
        "TuneFormat,(1,0,M,L,500,500,500,500,P,0,0)",
        "",
        "TuneTempo,90",
        "",
        kTitle,
        "",
        kType,
        "",
        kComposer,
        "",
        kFooter,
        "",
        "& sharpf sharpc",
    });
    // Whatever the buffer held, a new score starts empty.
    EXPECT_EQ(Normalize("& LA_4 !I", true), expected);
    // The text carries no version line either, but a new score isn't a conversion and must not be
    // announced as one.
    EXPECT_TRUE(ConversionNotices().empty());
    // Ties the literal above to the golden file, so neither can change without the other.
    EXPECT_EQ(CompareWithGolden("normalize/new.tvs", expected), "");
}

TEST_F(MusicViewCoreTest, NormalizedFixturesMatchTheirGoldenFiles)
{
    struct Fixture {
        const char* name;
        bool announced;  // the conversion notice is shown
    };
    const std::vector<Fixture> fixtures = {
        {"old_reel", true},          {"older_version", true}, {"current_partial", false},
        {"current_complete", false}, {"empty", true},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        // Without this, the notices of earlier fixtures would be counted against this one.
        m_messages.Clear();
        const std::string file = std::string(fixture.name) + ".tvs";
        const std::string input = ReadFileBytes(TestDataPath("normalize/" + file));
        const std::string output = Normalize(input, false, file);
        EXPECT_EQ(CompareWithGolden("normalize/" + file, output), "");
        const std::vector<std::string> expected = {"TLV32: " + file + " will be converted to the new file format."};
        EXPECT_EQ(ConversionNotices(), fixture.announced ? expected : std::vector<std::string>());
    }
    // A current score that holds every line is left exactly as it was.
    const std::string complete = ReadFileBytes(TestDataPath("normalize/current_complete.tvs"));
    EXPECT_EQ(Normalize(complete), complete);
}

// A version line at the top decides whether a bare item is completed: with it the item stays as
// written, without it the item gets the default title attributes.
TEST_F(MusicViewCoreTest, BareTextItemsGainAttributesOnlyInAnUnversionedText)
{
    const std::string attributes = ",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)";
    const std::string current = Normalize("Tolvane:1.0\r\n\"Bare\"\r\nTuneTempo,80\r\n& LA_4 !I\r\n");
    // The line ends on both sides are part of the search, so an item that had gained attributes
    // would not match.
    EXPECT_NE(current.find("\r\n\"Bare\"\r\n"), std::string::npos) << current;
    const std::string older = Normalize("\"Bare\"\r\nTuneTempo,80\r\n& LA_4 !I\r\n");
    EXPECT_NE(older.find("\r\n\"Bare\"" + attributes + "\r\n"), std::string::npos) << older;
}

// Each header lacks a TuneFormat line, so the default one is inserted and marks the place where
// the tempo must follow. The tempo comes from the tune type, from the first value of
// VariationTempo, or else is 90.
TEST_F(MusicViewCoreTest, FirstBuildWritesTheTempoOfTheFirstTune)
{
    struct Case {
        const char* header;
        const char* line;  // nullptr: no tempo line is written
    };
    const std::vector<Case> cases = {
        {"\"Hill\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n"
         "\"Strathspey\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n",
         "TuneTempo,130"},
        {"\"Hill\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\nVariationTempo,(72,60)\r\n", "TuneTempo,72"},
        {"\"Hill\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n", "TuneTempo,90"},
        {"TuneTempo,120\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string input = std::string("Tolvane:1.0\r\n") + c.header + "& LA_4 !I\r\n";
        const std::string output = Normalize(input);
        const std::size_t format = output.find("TuneFormat,(1,0,M,L,500,500,500,500,P,0,0)\r\n");
        ASSERT_NE(format, std::string::npos);
        const std::size_t afterFormat = output.find('\n', format) + 1;
        if (c.line) {
            // The 4 extra characters are two line ends: the blank line before the tempo and the
            // tempo's own.
            EXPECT_EQ(output.substr(afterFormat, std::string(c.line).size() + 4),
                      "\r\n" + std::string(c.line) + "\r\n");
        } else {
            // The score's own line stays the only one.
            const std::size_t own = output.find("TuneTempo");
            EXPECT_EQ(output.substr(own, 15), "TuneTempo,120\r\n");
            EXPECT_EQ(output.find("TuneTempo", own + 1), std::string::npos);
        }
    }
}

// FirstUpdate reads the zoom from the score and puts it in the box; from then on Refresh reads the
// box. Only Zoom writes the value back to the text.
TEST_F(MusicViewCoreTest, ZoomOfTheScoreThenOfTheZoomBoxSizesTheLayout)
{
    CPlainEditBuffer buffer(
        "Tolvane:1.0\r\n\r\nFontSizes,(90,100,150)\r\n\r\n\"Hill\",(T,L,0,0,Times New Roman,16,700,0,"
        "0,18,0,0,0)\r\n& LA_4 B_4 !I\r\n");
    CScopedMessageSink scope(&m_messages);
    CMusicViewCore view(buffer, m_surface, m_dictionary);
    view.FirstUpdate(false);
    EXPECT_TRUE(view.VersionFlag());
    EXPECT_EQ(view.ZoomBoxText(), "150");
    // 130 * 150 / 100 = 195, where the glyph of 40 becomes 40 * 195 / 130 = 60, so the search has
    // nothing to step down. The width is 195 * 90 / 100, cut to 175.
    EXPECT_EQ(view.GetH(), 195);  // the staff is 60 units high there, a multiple of 4
    EXPECT_EQ(view.GetHx(), 175);
    ASSERT_EQ(view.ScreenTunes().size(), 1u);
    EXPECT_EQ(view.ScreenTunes()[0]->GetX(), 30);
    EXPECT_EQ(view.ScreenTunes()[0]->GetY(), 0);
    EXPECT_EQ(view.Extent().cx, 30 + view.ScreenTunes()[0]->GetWidth());
    // Taken after opening, since FirstUpdate may add missing lines; the checks below look only for
    // later changes.
    const std::string opened = buffer.Text();

    // A refresh takes the zoom from the box and leaves the text alone.
    view.SetZoomBoxText("75");
    view.Refresh();
    EXPECT_EQ(view.Settings().FontSizes().viewZoom, 75);
    EXPECT_EQ(view.ScreenTunes()[0]->GetX(), 15);
    EXPECT_EQ(buffer.Text(), opened);

    // Choosing a zoom stores it in the score's line, in place.
    view.Zoom("120");
    std::string expected = opened;
    // 22 is the length of the old line. It had three values, and writing it back adds the two
    // defaults it lacked.
    expected.replace(expected.find("FontSizes,(90,100,150)"), 22, "FontSizes,(90,100,120,80,250)");
    EXPECT_EQ(buffer.Text(), expected);
    EXPECT_EQ(view.ScreenTunes()[0]->GetX(), 24);
    // The view scrolls to the line end just before the changed line, two characters ahead of it.
    EXPECT_EQ(buffer.ScrolledTo(), expected.find("FontSizes") - 2);
}

// Completing the text a second time must put back exactly what was removed, in its old place, and
// duplicate nothing.
TEST_F(MusicViewCoreTest, HeaderIsInsertedOnceAndRefreshRestoresDeletedLines)
{
    CPlainEditBuffer buffer("\"Hill\"\r\n& LA_4 !I\r\n");
    CScopedMessageSink scope(&m_messages);
    CMusicViewCore view(buffer, m_surface, m_dictionary);
    view.FirstUpdate(false);
    view.WriteDefaultedTempo();
    const std::string opened = buffer.Text();
    ASSERT_EQ(opened.rfind("Tolvane:1.0\r\n", 0), 0u);

    std::string edited = opened;
    const std::size_t line = edited.find("\r\nGracenoteDurations");
    // The match begins at the line end of the blank line above, so the search for the next '\n'
    // starts past it at line + 2. The blank line and the durations line go together, as they were
    // inserted.
    edited.erase(line, edited.find('\n', line + 2) + 1 - line);
    ReplaceRange(buffer, 0, buffer.Text().size(), edited);
    // Cleared after the edit, so the final IsModified can only come from the restored line.
    buffer.SetModifiedFlag(false);

    view.Refresh();
    view.WriteDefaultedTempo();
    EXPECT_EQ(buffer.Text(), opened);
    EXPECT_TRUE(buffer.IsModified());
}

}  // namespace
