/*
 * Recognises and writes the version header of a score, converts the staves of older scores and
 * supplies the text of a new tune. CheckVersionHeader ties the first parts together: it sets the
 * flag from the header and, for an opened score that fails the test, shows the notice before
 * rewriting the staves. The edits go through ReplaceRange, so each one also marks the buffer
 * modified. Conversion does not add the header; that takes a separate call to InsertVersionHeader.
 */
#include "model/version_header.h"

#include <charconv>
#include <cstdio>

#include "language/standard_text_lines.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"

namespace {

// A leading decimal number in the classic C manner, independent of the locale: white space skipped,
// an optional sign; 0 when there is no number.
double ReadLeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    // std::from_chars takes a minus sign but no plus, so the plus is skipped by hand. The second
    // test keeps "+-1" from being read as -1.
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-') {
            return 0.0;
        }
    }
    double value = 0.0;
    // Parsing stops at the first character that cannot belong to the number, so "1.0" followed by
    // CR LF and the rest of the score gives 1.0.
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

std::string VersionHeaderLine()
{
    char line[32];
    std::snprintf(line, sizeof line, "%s%.1f\r\n", VERSION_HEADER_NAME, FILE_FORMAT_VERSION);
    return line;
}

bool HoldsCurrentVersion(std::string_view text)
{
    const std::string_view name = VERSION_HEADER_NAME;
    const std::size_t found = text.find(name);
    if (found == std::string_view::npos) {
        return false;
    }
    // Comparing doubles exactly works here because "1", "1.0" and "1.00" all parse to exactly 1.0.
    // Only the first occurrence of the name counts, wherever it stands in the text.
    return ReadLeadingNumber(text.substr(found + name.size())) == FILE_FORMAT_VERSION;
}

void CheckVersionHeader(CEditBuffer& buffer, bool newScore, const std::string& title, bool& versionFlag)
{
    const std::string& text = buffer.GetText();
    if (text.empty()) {
        return;
    }
    versionFlag = HoldsCurrentVersion(text);
    if (versionFlag || newScore) {
        return;
    }
    ShowMessage(title + CONVERSION_NOTICE, APP_CAPTION);
    ConvertOlderScore(buffer);
}

// Not repeatable: a second run would add the two sharps to each staff again, as it does not look
// at what follows the "&".
void ConvertOlderScore(CEditBuffer& buffer)
{
    const std::string& text = buffer.GetText();
    const std::size_t first = text.find('&');
    if (first == std::string::npos) {
        return;
    }
    const std::size_t last = text.rfind('&');
    // One replacement from the first "&" to the last keeps the conversion linear in the text.
    std::string converted;
    converted.reserve(last + 1 - first);
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] == '&') {
            converted += CONVERTED_STAFF_START;
        } else {
            converted += text[i];
        }
    }
    // The end is exclusive, hence last + 1. In "x& y& z" the range [1, 5) is replaced. The
    // reference to the buffer's text must not be read after this.
    ReplaceRange(buffer, first, last + 1, converted);
}

void InsertVersionHeader(CEditBuffer& buffer) { ReplaceRange(buffer, 0, 0, VersionHeaderLine()); }

std::string DefaultTuneText()
{
    // The leading line break keeps the title line apart from whatever the buffer ends with when
    // the tune is appended.
    std::string tune = "\r\n";
    for (const char* line : {STANDARD_TITLE_LINE, STANDARD_TYPE_LINE, STANDARD_COMPOSER_LINE, STANDARD_FOOTER_LINE}) {
        tune += line;
        tune += "\r\n\r\n";
    }
    tune += CONVERTED_STAFF_START;
    return tune;
}

void AppendDefaultTune(CEditBuffer& buffer)
{
    const std::size_t end = buffer.GetText().size();
    ReplaceRange(buffer, end, end, DefaultTuneText());
}
