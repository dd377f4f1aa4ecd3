// Any text of the largest size lays out quickly and without fault, and its model is valid JSON.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "model/model_json.h"
#include "model/tune_settings.h"
#include "model/version_header.h"
#include "platform/edit_buffer.h"
#include "model_test_support.h"

namespace {

constexpr std::size_t MAX_SCORE = 1048575;

std::string Repeat(const std::string& prefix, const std::string& unit, const std::string& suffix)
{
    std::string text = prefix;
    while (text.size() + unit.size() + suffix.size() <= MAX_SCORE) {
        text += unit;
    }
    return text + suffix;
}

// A strict reader of the JSON grammar, enough to tell valid output from broken output.
class CJsonChecker {
public:
    explicit CJsonChecker(const std::string& text) : m_text(text) {}
    bool Valid() { return Value() && m_pos == m_text.size(); }

private:
    bool Value()
    {
        if (m_pos >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            return Sequence('}', true);
        }
        if (c == '[') {
            return Sequence(']', false);
        }
        if (c == '"') {
            return String();
        }
        if (m_text.compare(m_pos, 4, "true") == 0 || m_text.compare(m_pos, 4, "null") == 0) {
            m_pos += 4;
            return true;
        }
        if (m_text.compare(m_pos, 5, "false") == 0) {
            m_pos += 5;
            return true;
        }
        const std::size_t start = m_pos;
        if (m_text[m_pos] == '-') {
            ++m_pos;
        }
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start && m_text[m_pos - 1] != '-';
    }
    bool Sequence(char close, bool object)
    {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == close) {
            ++m_pos;
            return true;
        }
        for (;;) {
            if (object && (!String() || m_pos >= m_text.size() || m_text[m_pos++] != ':')) {
                return false;
            }
            if (!Value() || m_pos >= m_text.size()) {
                return false;
            }
            const char c = m_text[m_pos++];
            if (c == close) {
                return true;
            }
            if (c != ',') {
                return false;
            }
        }
    }
    bool String()
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
            return false;
        }
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20 || c >= 0x80) {
                return false;
            }
            if (c == '\\') {
                ++m_pos;
                if (m_pos < m_text.size() && m_text[m_pos] == 'u') {
                    m_pos += 4;
                }
            }
        }
        return false;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

struct HardCase {
    const char* what;
    std::string text;
    bool checkJson = false;
};

std::vector<HardCase> MakeHardCases()
{
    std::mt19937 random(1968);
    std::string noise(MAX_SCORE, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() & 0xFF);
    }
    // Mostly score words, shuffled: exercises the rules far more than raw bytes.
    const char* const words[] = {"LA_4",
                                 "Bl_8",
                                 "LAr_8",
                                 "^t",
                                 "^ts",
                                 "^te",
                                 "^3s",
                                 "^3e",
                                 "^3",
                                 "fine",
                                 "gg",
                                 "dbhg",
                                 "'la",
                                 "fermat",
                                 "pbu",
                                 "pbo",
                                 "sgn",
                                 "'1",
                                 "'bis",
                                 "_'",
                                 "_bis",
                                 "!",
                                 "!t",
                                 "!I",
                                 "''!I",
                                 "I!''",
                                 "&",
                                 "\t",
                                 "\"x\",(I,C,0,0,Arial,9,400,0,0,0,0,0,0)",
                                 "\"T\",(T",
                                 "\r\n",
                                 "Tolvane:1.0",
                                 "HAr_8",
                                 "rest_4",
                                 "codasection",
                                 "dacapoalfine",
                                 "\""};
    std::string shuffled;
    while (shuffled.size() < MAX_SCORE - 20) {
        shuffled += words[random() % std::size(words)];
        shuffled += ' ';
    }
    const std::string bars = Repeat("", "LA_4 ! ", "");
    return {
        {"random bytes", noise, true},
        {"shuffled score words", shuffled, true},
        {"ties after beat separators behind a long bar without notes at its end",
         Repeat("& LA_4 " + Repeat("", "gg ", "").substr(0, 300000) + "! ", "\t^t", " !t")},
        {"run ends over one long span", Repeat("& ^3s ", "LAr_8 ^3e ", " !t")},
        {"tie ends reaching into a long bar before",
         Repeat("& ^ts " + Repeat("", "LA_4 ", "").substr(0, 300000) + "! ", "^te gg ", " !t")},
        {"many fine signs", Repeat("& LA_4 ", "fine ", " !t")},
        {"many clefs in one bar", Repeat("", "& ", " !t")},
        {"many tunes without quotes", Repeat("", "Tolvane:1.0\r\n& LA_4 !t\r\n", "")},
        {"many header items without attributes", Repeat("", "\"a\",", "\r\n& LA_4 !t")},
        {"an unterminated quote", "\"" + bars},
        {"unterminated in-line text", Repeat("& ", "\"x\",(I,L,0 ", " !t")},
        {"only section ends", Repeat("& ", "!I", "")},
        {"white space before repeat words", "& LA_4 !I" + std::string(MAX_SCORE - 30, ' ') + "dalsegno"},
        {"absurd numbers",
         Repeat("Tolvane:1.0\r\nTuneTempo,99999999999999999999\r\nVariationTempo,(-99999999999,99999999999)\r\n"
                "\"T\",(X,C,2147483647,-2147483648,Arial,99999999999,-5,7,7,999,999,9,-1)\r\n",
                "& LA_4 !t ", "")},
    };
}

constexpr std::size_t HARD_CASE_COUNT = 14;

const std::vector<HardCase>& HardCases()
{
    static const std::vector<HardCase> cases = MakeHardCases();
    return cases;
}

class LayoutRobustness : public testing::TestWithParam<std::size_t> {};

TEST_P(LayoutRobustness, LargestTextLaysOutQuicklyAndGivesValidJson)
{
    ASSERT_EQ(HardCases().size(), HARD_CASE_COUNT);
    const HardCase& c = HardCases()[GetParam()];
    ASSERT_LE(c.text.size(), MAX_SCORE) << c.what;
    CModelFixture f;
    const auto start = std::chrono::steady_clock::now();
    const auto tunes = f.Layout(c.text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linear work takes a second or two (ten times that under the address sanitizer, more when the
    // tests share the machine); anything quadratic takes minutes.
#ifdef __SANITIZE_ADDRESS__
    constexpr double LIMIT_SECONDS = 90.0;
#else
    constexpr double LIMIT_SECONDS = 30.0;
#endif
    EXPECT_LT(seconds, LIMIT_SECONDS) << c.what;
    if (c.checkJson) {
        EXPECT_TRUE(CJsonChecker(ModelToJson(tunes)).Valid()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(HardTexts, LayoutRobustness, testing::Range<std::size_t>(0, HARD_CASE_COUNT));

// Counts the replacements that reach the buffer: each one moves the text after it.
class CCountingBuffer : public CPlainEditBuffer {
public:
    using CPlainEditBuffer::CPlainEditBuffer;
    void ReplaceSel(const std::string& text) override
    {
        ++replacements;
        CPlainEditBuffer::ReplaceSel(text);
    }
    int replacements = 0;
};

// An older score of nothing but bare texts: every one is rewritten with its default attributes, and
// the rewrites reach the edit buffer at once, not as one buffer-wide move per line (which took 4 s
// for this text in a release build, and froze the desktop program). Counted, not timed: a
// sanitizer build takes seconds for the linear work alone.
TEST(LayoutRobustness, LargestOlderScoreOfBareTextsConvertsInOneEdit)
{
    CModelFixture f;
    CCountingBuffer buffer(Repeat("", "\"x\"\r\n", ""));
    const std::size_t lines = buffer.Text().size() / 5;
    ConvertOlderScore(buffer);
    InsertVersionHeader(buffer);
    buffer.replacements = 0;
    CLayoutParams params = f.Params();
    params.scriptView = &buffer;
    params.rewrite = true;
    const auto tunes = BuildScore(buffer.GetText(), params);
    EXPECT_EQ(buffer.replacements, 1);
    const std::string& text = buffer.Text();
    EXPECT_EQ(text.rfind(VersionHeaderLine(), 0), 0U);
    std::size_t rewritten = 0;
    for (std::size_t at = text.find("\"x\",("); at != std::string::npos; at = text.find("\"x\",(", at + 1)) {
        ++rewritten;
    }
    EXPECT_EQ(rewritten, lines);
    EXPECT_FALSE(tunes.empty());
}

// What opening does to an older score of bare texts (settings lines, conversion, header, the rewrite
// of every text, the tempo line), timed at the largest size and at an eighth of it. Linear work takes
// eight times as long for eight times the text, one buffer-wide move per text sixty-four times; the
// ratio holds whatever the machine, its load or a sanitizer, and the best of three runs keeps a
// stall out of it.
TEST(LayoutRobustness, OlderScoreOfBareTextsConvertsInLinearTime)
{
    const auto convert = [](const std::string& text) {
        CModelFixture f;
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            CPlainEditBuffer buffer(text);
            const auto start = std::chrono::steady_clock::now();
            CTuneSettings settings;
            settings.ReadAllAtOpen(buffer);
            ConvertOlderScore(buffer);
            InsertVersionHeader(buffer);
            CLayoutParams params = f.Params();
            params.scriptView = &buffer;
            params.rewrite = true;
            const auto tunes = BuildScore(buffer.GetText(), params);
            settings.WriteLine(buffer, TuneSetting::TuneTempo);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            EXPECT_EQ(tunes.size(), 1U);
            EXPECT_GT(buffer.Text().size(), text.size() * 10);
        }
        return best;
    };
    const std::string largest = Repeat("", "\"x\"\r\n", "");
    const double eighth = convert(largest.substr(0, largest.size() / 8));
    const double whole = convert(largest);
    EXPECT_LT(whole, 24 * eighth) << whole << " s for the whole text, " << eighth << " s for an eighth";
}

// A settings line may give any spacing percentage; the layout takes it within bounds, as the zoom,
// so the symbols still run left to right (an unbounded one overflowed the bar's x).
TEST(LayoutRobustness, AnyPercentageSpacesTheSymbolsInOrder)
{
    for (const int percentage : {999999999, -999999999, 2147483647}) {
        CModelFixture f;
        CLayoutParams params = f.Params();
        params.spacingPercentage = percentage;
        const auto tunes = BuildScore("& LA_4 gg Bl_8 LAr_8 ! ^ts C_4 ^te !t", params);
        const auto symbols = CModelFixture::Symbols(tunes);
        ASSERT_GE(symbols.size(), 6U);
        int previous = -1;
        for (const CMusicSymbol* symbol : symbols) {
            EXPECT_GE(symbol->GetX(), previous) << percentage << " " << symbol->GetName();
            previous = symbol->GetX();
        }
        EXPECT_LT(previous, 1000000) << percentage;
    }
}

TEST(ModelJson, EscapesEveryByte)
{
    CModelFixture f;
    std::string text = "Tolvane:1.0\r\n\"";
    for (int c = 1; c < 256; ++c) {
        // A quote would end the text and an & would start the staff.
        if (c != '"' && c != '&') {
            text += static_cast<char>(c);
        }
    }
    text += "\",(T,L,0,0,Arial,12,700,0,0,18,0,0,0)\r\n";
    text += "\"N\",(X,C,2147483647,-2147483648,Arial,99999999999,-5,7,7,999,999,9,-1)\r\n& LA_4 !t";
    const std::string json = ModelToJson(f.Layout(text));
    EXPECT_TRUE(CJsonChecker(json).Valid());
    EXPECT_NE(json.find("\"colour\":-1,\"x\":2147483647,\"y\":-2147483648,"), std::string::npos);
    EXPECT_NE(json.find("\\u0001"), std::string::npos);
    EXPECT_NE(json.find("\\u00e9"), std::string::npos);
    EXPECT_NE(json.find("\\\\"), std::string::npos);
    EXPECT_NE(json.find("\"lines\":["), std::string::npos);
    EXPECT_NE(json.find("\"name\":\"LA_4\",\"category\":0,\"pitch\":1,\"tail\":0,\"value\":4,\"font\":3,\"glyph\":41,"),
              std::string::npos);
}

}  // namespace
