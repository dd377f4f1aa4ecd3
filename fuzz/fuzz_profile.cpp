// Settings-file parsing and editing over arbitrary bytes: reads never fail, and a write changes
// its own line only (or adds one key line, or one section at the end) and reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/profile.h"

namespace {

const char* const kAbsent = "\001absent";

struct CTextLine {
    std::string content;
    std::string eol;
};

std::vector<CTextLine> SplitLines(const std::string& text)
{
    std::vector<CTextLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back({text.substr(start), std::string()});
            break;
        }
        const bool crlf = lf > start && text[lf - 1] == '\r';
        const std::size_t end = crlf ? lf - 1 : lf;
        lines.push_back({text.substr(start, end - start), crlf ? "\r\n" : "\n"});
        start = lf + 1;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

std::string Folded(std::string_view s)
{
    std::string out = Trimmed(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

// Whether the write can be stored so that it reads back: no line breaks anywhere, no ']' in the
// section name, no '=' in the key, and a key that does not look like a section or a comment.
bool Representable(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string s = Trimmed(section);
    const std::string k = Trimmed(key);
    if (s.find_first_of("\r\n]") != std::string::npos || k.find_first_of("\r\n=") != std::string::npos) {
        return false;
    }
    if (!k.empty() && (k[0] == '[' || k[0] == ';')) {
        return false;
    }
    return value.find_first_of("\r\n") == std::string::npos;
}

// Old line i and new line j are the same line; an unterminated last line may gain a line end (which
// turns a lone CR at its end into a CR LF).
bool SameLine(const std::vector<CTextLine>& before, std::size_t i, const std::vector<CTextLine>& after, std::size_t j)
{
    if (before[i].content == after[j].content && before[i].eol == after[j].eol) {
        return true;
    }
    if (i + 1 != before.size() || !before[i].eol.empty()) {
        return false;
    }
    const std::string now = after[j].content + after[j].eol;
    return now == before[i].content + "\n" || now == before[i].content + "\r\n";
}

void CheckOnlyOwnLineChanged(const std::string& beforeText, const std::string& afterText)
{
    const std::vector<CTextLine> before = SplitLines(beforeText);
    const std::vector<CTextLine> after = SplitLines(afterText);
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && SameLine(before, prefix, after, prefix)) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix].content == after[after.size() - 1 - suffix].content &&
           before[before.size() - 1 - suffix].eol == after[after.size() - 1 - suffix].eol) {
        ++suffix;
    }
    const std::size_t removed = before.size() - prefix - suffix;
    const std::size_t added = after.size() - prefix - suffix;
    const bool replaced = removed == 1 && added == 1 && before[prefix].eol == after[prefix].eol;
    const bool inserted = removed == 0 && added == 1;
    const bool appendedSection = removed == 0 && added == 2 && suffix == 0;
    if (!(replaced || inserted || appendedSection || (removed == 0 && added == 0))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CProfile profile = CProfile::FromText(text);

    // Names as they stand in the input, so that reads meet real sections and keys.
    std::vector<std::string> sections;
    std::vector<std::string> keys;
    for (const CTextLine& line : SplitLines(text)) {
        const std::size_t open = line.content.find('[');
        const std::size_t close = line.content.find(']');
        if (open != std::string::npos && close != std::string::npos && open < close && sections.size() < 16) {
            sections.push_back(line.content.substr(open + 1, close - open - 1));
        }
        const std::size_t equals = line.content.find('=');
        if (equals != std::string::npos && keys.size() < 32) {
            keys.push_back(line.content.substr(0, equals));
        }
    }
    sections.push_back("Fresh");
    keys.push_back("fresh");

    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> reads;
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            reads.push_back({{section, key}, profile.GetProfileString(section, key, kAbsent)});
            profile.GetProfileInt(section, key, -1);
        }
    }

    // The write takes its names and its value from the input as well.
    const std::size_t pick = size == 0 ? 0 : data[0] | (size > 1 ? data[size - 1] << 8 : 0);
    const std::string section = sections[pick % sections.size()];
    const std::string key = keys[(pick / 7) % keys.size()];
    const std::size_t from = size == 0 ? 0 : (pick / 3) % size;
    const std::string value = text.substr(from, (pick / 11) % 24);

    const bool ok = profile.WriteProfileString(section, key, value);
    const std::string afterText = profile.Text();
    if (ok != Representable(section, key, value)) {
        std::abort();
    }
    if (!ok) {
        if (afterText != text) {
            std::abort();
        }
        return 0;
    }
    if (profile.GetProfileString(section, key) != value) {
        std::abort();
    }
    CheckOnlyOwnLineChanged(text, afterText);
    // Every other key reads as before, and the text reads the same when parsed afresh.
    const CProfile reparsed = CProfile::FromText(afterText);
    for (const auto& [where, before] : reads) {
        const bool same = Folded(where.first) == Folded(section) && Folded(where.second) == Folded(key);
        const std::string now = reparsed.GetProfileString(where.first, where.second, kAbsent);
        if ((same && now != value) || (!same && now != before)) {
            std::abort();
        }
    }
    // Writing the same value again changes nothing.
    if (!profile.WriteProfileString(section, key, value) || profile.Text() != afterText) {
        std::abort();
    }
    return 0;
}
