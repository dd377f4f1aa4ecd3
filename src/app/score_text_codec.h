#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

// The score text is 8-bit and every byte is kept. The editor shows each CR LF as a line break and
// every other byte as the Latin-1 character of that code, except the few the text component would
// turn into line breaks or drop: a CR or LF that is not part of a CR LF, and NUL, which it shows as
// their control pictures.
namespace ScoreTextCodec {

inline constexpr char16_t LONE_CR = 0x240D;
inline constexpr char16_t LONE_LF = 0x240A;
inline constexpr char16_t NUL_CHAR = 0x2400;

// The editor's text for the bytes, with '\n' for each CR LF (what the text component splits into
// blocks).
QString ToEditor(std::string_view bytes);
// The bytes of the editor's raw text: block separators (U+2029) and '\n' become CR LF. A character
// the 8-bit text cannot hold becomes '?'.
std::string FromEditor(const QString& text);
// Text arriving from outside (the clipboard): every kind of line end is a line break; characters
// beyond 8 bits other than the control pictures above become '?'.
QString FromOutside(const QString& text);

}  // namespace ScoreTextCodec

// Where the editor's lines start in the bytes. Each CR LF is one position in the editor and two
// bytes, so byte offset b of line L is editor position b - L.
class CLineTable {
public:
    void Build(std::string_view bytes);
    std::size_t ByteToPosition(std::size_t byte) const;
    std::size_t PositionToByte(std::size_t position) const;
    std::size_t LineCount() const { return m_starts.size(); }

private:
    std::vector<std::size_t> m_starts{0};
};
