#pragma once

// The text item lines the program writes itself: a new score's header and the palette's Text items.
inline constexpr const char* STANDARD_TITLE_LINE = "\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_TYPE_LINE = "\"Type\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_COMPOSER_LINE =
    "\"Composer/Arranger\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_FOOTER_LINE = "\"Footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_INLINE_LINE = "\"In-Line\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)";
inline constexpr const char* STANDARD_FIXED_LINE = "\"Fixed\",(X,L,1000,1000,Times New Roman,12,400,0,0,0,0,0,0)";
// A quoted text without attributes is read as a comment.
inline constexpr const char* STANDARD_COMMENT_TEXT = "\"Comment\"";
