#pragma once

#include <cstdint>

// The time-line (ending) bits every symbol carries: a bar under a time line sounds only in the
// passes or parts the line names, and the line's bracket is drawn from them.
inline constexpr std::uint16_t TL_FIRST = 0x0002;          // '1
inline constexpr std::uint16_t TL_SECOND = 0x0004;         // '2
inline constexpr std::uint16_t TL_PART_2 = 0x0008;         // '22: second ending of part 2
inline constexpr std::uint16_t TL_PART_3 = 0x0010;         // '23
inline constexpr std::uint16_t TL_PART_4 = 0x0020;         // '24
inline constexpr std::uint16_t TL_PARTS_2_AND_4 = 0x0040;  // '224
inline constexpr std::uint16_t TL_PART_5 = 0x0080;         // '25
inline constexpr std::uint16_t TL_PART_6 = 0x0100;         // '26
inline constexpr std::uint16_t TL_PART_7 = 0x0200;         // '27
inline constexpr std::uint16_t TL_PART_8 = 0x0400;         // '28
inline constexpr std::uint16_t TL_SEGNO_FIRST = 0x0800;    // 'si
inline constexpr std::uint16_t TL_SEGNO_SECOND = 0x1000;   // 'do
inline constexpr std::uint16_t TL_INTRO = 0x2000;          // 'intro
inline constexpr std::uint16_t TL_BIS = 0x4000;            // 'bis

// The endings written for another part ('22 .. '28 and '224).
inline constexpr std::uint16_t TL_OTHER_PARTS =
    TL_PART_2 | TL_PART_3 | TL_PART_4 | TL_PARTS_2_AND_4 | TL_PART_5 | TL_PART_6 | TL_PART_7 | TL_PART_8;
static_assert(TL_OTHER_PARTS == 0x07F8);
