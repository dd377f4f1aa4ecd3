/*
 * Writes the whole tune model as one JSON text without white space. ModelToJson walks tunes,
 * sections, staves, bars and symbols in nested loops, and the helpers write the fields of each
 * object into a shared CJsonWriter. The writer places the commas but does not check the nesting:
 * each Open needs its Close, and each Key must be followed by one value.
 */
#include "model/model_json.h"

#include <charconv>

#include "model/tune.h"

namespace {

// Needs no stack of open containers, only m_first, which says that the next item takes no comma.
// For {"a":1,"b":2}, Open sets it, key a leaves it set for its value, the number 1 clears it, and
// key b therefore gets a comma in front.
class CJsonWriter {
public:
    void Open(char c)
    {
        Separate();
        m_out += c;
        m_first = true;
    }
    void Close(char c)
    {
        m_out += c;
        // The container just closed is itself an item of the one around it, so whatever follows
        // there needs a comma, even if this one was empty.
        m_first = false;
    }
    // Keys are our own plain names: nothing in them needs escaping.
    void Key(const char* key)
    {
        Separate();
        m_out += '"';
        m_out += key;
        m_out += "\":";
        // The value after the colon must not get a comma.
        m_first = true;
    }
    void Number(long long value)
    {
        Separate();
        // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run
        // out of room.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out.append(digits, end);
    }
    void Bool(bool value)
    {
        Separate();
        m_out += value ? "true" : "false";
    }
    void Text(std::string_view text)
    {
        Separate();
        String(text);
    }
    void Field(const char* key, long long value)
    {
        Key(key);
        Number(value);
    }
    void Field(const char* key, int value) { Field(key, static_cast<long long>(value)); }
    // A bool passed to Field would be written as 0 or 1, so true and false have to go through
    // here.
    void Flag(const char* key, bool value)
    {
        Key(key);
        Bool(value);
    }
    void Field(const char* key, std::string_view value)
    {
        Key(key);
        Text(value);
    }
    // A char passed to Field would be written as its numeric code. The view has length 1 whatever
    // the character, so a zero character is written too, as an escape.
    void Letter(const char* key, char value)
    {
        Key(key);
        Text(std::string_view(&value, 1));
    }
    // Moves the text out, so call it once, after the last Close.
    std::string Take() { return std::move(m_out); }

private:
    void Separate()
    {
        if (!m_first) {
            m_out += ',';
        }
        m_first = false;
    }
    // Score text is 8-bit: each byte of 0x80 and above stands for the Latin-1 character.
    void String(std::string_view text)
    {
        static const char* hex = "0123456789abcdef";
        m_out += '"';
        // Runs of plain characters go in whole.
        std::size_t plain = 0;
        while (plain < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[plain]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7f) {
                break;
            }
            ++plain;
        }
        m_out.append(text.data(), plain);
        text.remove_prefix(plain);
        // From the first special byte on, the rest goes byte by byte.
        for (const unsigned char c : text) {
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += static_cast<char>(c);
            } else if (c < 0x20 || c >= 0x7f) {
                m_out += "\\u00";
                m_out += hex[c >> 4];
                m_out += hex[c & 0xf];
            } else {
                m_out += static_cast<char>(c);
            }
        }
        m_out += '"';
    }

    std::string m_out;
    bool m_first = true;
};

void WriteTextItem(CJsonWriter& w, const CTextItem& item)
{
    const CFontDesc& font = item.GetFontDesc();
    w.Open('{');
    w.Letter("type", item.GetType());
    w.Letter("align", item.GetAlignment());
    w.Field("text", item.GetText());
    w.Field("font", font.faceName);
    w.Field("size", item.GetPointSize());
    w.Field("weight", font.weight);
    w.Flag("italic", font.italic);
    w.Flag("underline", font.underline);
    w.Field("pitchAndFamily", font.pitchAndFamily);
    w.Field("charset", font.charSet);
    w.Flag("strikeOut", font.strikeOut);
    w.Field("colour", item.GetColour());
    w.Field("x", item.GetX());
    w.Field("y", item.GetY());
    w.Field("left", item.GetLeft());
    w.Field("top", item.GetTop());
    w.Field("right", item.GetRight());
    w.Field("bottom", item.GetBottom());
    w.Close('}');
}

void WriteSymbol(CJsonWriter& w, const CMusicSymbol& s)
{
    w.Open('{');
    w.Field("name", s.GetName());
    w.Field("category", s.GetCategory());
    w.Field("pitch", s.GetPitch());
    w.Field("tail", s.GetTail());
    w.Field("value", s.GetValue());
    // 0 stands for a symbol without a glyph font, such as the start marks of runs and ties, whose
    // font BuildSymbol clears.
    w.Field("font", s.GetGlyphFont() ? s.GetGlyphFontNumber() : 0);
    w.Field("glyph", static_cast<long long>(s.GetGlyphCode()));
    w.Field("x", s.GetX());
    w.Field("y", s.GetY());
    w.Field("width", s.GetWidth());
    w.Field("height", s.GetHeight());
    w.Field("spaceBefore", s.GetSpaceBefore());
    w.Field("spaceAfter", s.GetSpaceAfter());
    w.Field("inkX", s.GetInkX());
    w.Field("anchorX", s.GetAnchorX());
    w.Field("cellWidth", s.GetCellWidth());
    w.Field("cellHeight", s.GetCellHeight());
    w.Field("inkLeft", s.GetInkLeft());
    w.Field("inkTop", s.GetInkTop());
    w.Field("inkWidth", s.GetInkWidth());
    w.Field("inkHeight", s.GetInkHeight());
    w.Field("timeLineFlags", static_cast<long long>(s.GetTimeLineFlags()));
    w.Flag("tieEnd", s.IsTieEnd());
    w.Flag("runMember", s.IsRunMember());
    w.Field("fineOrCoda", s.GetFineOrCoda());
    w.Field("playKind", s.GetPlayKind());
    w.Field("playData", s.GetPlayData());
    w.Close('}');
}

// Works for any type with these four getters. It writes fields only, so the caller must already
// have opened the object and can add more fields after it.
template <typename T>
void Box(CJsonWriter& w, const T& item)
{
    w.Field("x", item.GetX());
    w.Field("y", item.GetY());
    w.Field("width", item.GetWidth());
    w.Field("height", item.GetHeight());
}

}  // namespace

// Expects no null pointers at any level, as each is dereferenced unchecked. An empty list gives
// {"tunes":[]}.
std::string ModelToJson(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    CJsonWriter w;
    w.Open('{');
    w.Key("tunes");
    w.Open('[');
    for (const auto& tune : tunes) {
        w.Open('{');
        Box(w, *tune);
        w.Field("headerHeight", tune->GetHeaderHeight());
        w.Field("tempo", tune->GetTempo());
        w.Field("variation", tune->GetVariationValue());
        w.Flag("daCapo", tune->IsDaCapo());
        w.Key("textItems");
        w.Open('[');
        for (const auto& item : tune->GetTextItems()) {
            WriteTextItem(w, *item);
        }
        w.Close(']');
        w.Key("sections");
        w.Open('[');
        for (const auto& section : tune->GetSections()) {
            w.Open('{');
            Box(w, *section);
            w.Key("staves");
            w.Open('[');
            for (const auto& staff : section->GetStaves()) {
                w.Open('{');
                Box(w, *staff);
                w.Key("lines");
                w.Open('[');
                // Plain numbers, with commas from the writer: lines at 10 and 18 give [10,18].
                for (const int line : staff->GetStaffLines()) {
                    w.Number(line);
                }
                w.Close(']');
                w.Key("bars");
                w.Open('[');
                for (const auto& bar : staff->GetBars()) {
                    w.Open('{');
                    Box(w, *bar);
                    w.Key("symbols");
                    w.Open('[');
                    for (const auto& s : bar->GetSymbols()) {
                        WriteSymbol(w, *s);
                    }
                    w.Close(']');
                    w.Close('}');
                }
                w.Close(']');
                w.Close('}');
            }
            w.Close(']');
            w.Close('}');
        }
        w.Close(']');
        w.Close('}');
    }
    w.Close(']');
    w.Close('}');
    return w.Take();
}
