/*
 * Converts score text between its bytes and the editor's string, and maps offsets between the two.
 * FromEditor gives back exactly the bytes that ToEditor was given, because each byte or CR LF has
 * a character of its own. FromOutside reduces foreign text to the characters FromEditor can turn
 * into bytes. CLineTable rests on the same pairing, so it must be built again whenever the bytes
 * change.
 */
#include "app/score_text_codec.h"

#include <algorithm>
#include <cstring>

namespace ScoreTextCodec {

QString ToEditor(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            // In CR CR LF the first CR has no LF next to it and becomes LONE_CR; the second takes
            // the LF with it.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                text += QChar(u'\n');
                ++i;
            } else {
                text += QChar(LONE_CR);
            }
        } else if (c == '\n') {
            text += QChar(LONE_LF);
        } else if (c == 0) {
            text += QChar(NUL_CHAR);
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
    }
    return text;
}

std::string FromEditor(const QString& text)
{
    std::string bytes;
    // Each line break grows from one character to two bytes; the spare room covers 1024 of them
    // before the string has to grow.
    bytes.reserve(static_cast<std::size_t>(text.size()) + 1024);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == QChar::ParagraphSeparator || c == u'\n') {
            bytes += "\r\n";
        } else if (c == LONE_CR) {
            bytes += '\r';
        } else if (c == LONE_LF) {
            bytes += '\n';
        } else if (c == NUL_CHAR) {
            bytes += '\0';
        } else if (c <= 0xFF) {
            bytes += static_cast<char>(c);
        } else {
            bytes += '?';
        }
    }
    return bytes;
}

QString FromOutside(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            result += QChar(u'\n');
        } else if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            result += QChar(u'\n');
        } else if (c <= 0xFF || c == LONE_CR || c == LONE_LF || c == NUL_CHAR) {
            result += QChar(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A surrogate pair is one character, so it gives one '?' and not two.
            ++i;
            result += QChar(u'?');
        } else {
            result += QChar(u'?');
        }
    }
    return result;
}

}  // namespace ScoreTextCodec

void CLineTable::Build(std::string_view bytes)
{
    m_starts.assign(1, 0);
    const char* data = bytes.data();
    std::size_t from = 0;
    // The last byte is not searched: a CR there has no LF after it, and data[cr + 1] stays in
    // range.
    while (from + 1 < bytes.size()) {
        const void* found = std::memchr(data + from, '\r', bytes.size() - from - 1);
        if (!found) {
            break;
        }
        const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        if (data[cr + 1] == '\n') {
            m_starts.push_back(cr + 2);
            from = cr + 2;
        } else {
            from = cr + 1;
        }
    }
}

std::size_t CLineTable::ByteToPosition(std::size_t byte) const
{
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), byte);
    const std::size_t line = static_cast<std::size_t>(next - m_starts.begin()) - 1;
    return byte - line;
}

std::size_t CLineTable::PositionToByte(std::size_t position) const
{
    // Editor positions of the line starts grow with the line number: find the last not after position.
    std::size_t low = 0;
    std::size_t high = m_starts.size();
    while (high - low > 1) {
        const std::size_t mid = (low + high) / 2;
        if (m_starts[mid] - mid <= position) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return position + low;
}
