#pragma once

#include <string>

class CProfile;
class QFont;

// A logical font as the settings file keeps it. A height of 0 means no font is set.
struct CViewFontDesc {
    int height = 0;
    int weight = 0;
    int italic = 0;
    int underline = 0;
    int pitchAndFamily = 0;
    int charSet = 1;
    std::string faceName = "System";

    bool IsSet() const { return height != 0; }
    bool operator==(const CViewFontDesc&) const = default;
};

inline constexpr int DEFAULT_TAB_STOPS = 32;
inline constexpr int MAX_FACE_NAME = 31;

// The settings every script view shares, each held as now and as read at start-up, so that only
// what changed is written back at exit.
class CScriptViewSettings {
public:
    static CScriptViewSettings& Instance();

    void Load(const CProfile& profile);
    void Save(CProfile& profile);

    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on) { m_wordWrap = on; }
    // In quarter average character widths.
    int TabStops() const { return m_tabStops; }
    void SetTabStops(int tabStops) { m_tabStops = tabStops; }
    const CViewFontDesc& DisplayFont() const { return m_displayFont; }
    void SetDisplayFont(const CViewFontDesc& desc) { m_displayFont = desc; }
    const CViewFontDesc& PrintFont() const { return m_printFont; }

private:
    static CViewFontDesc ReadFont(const CProfile& profile, const char* section);
    static void WriteFont(CProfile& profile, const char* section, const CViewFontDesc& now, const CViewFontDesc& read);

    bool m_wordWrap = false;
    bool m_wordWrapRead = false;
    int m_tabStops = DEFAULT_TAB_STOPS;
    int m_tabStopsRead = DEFAULT_TAB_STOPS;
    CViewFontDesc m_displayFont;
    CViewFontDesc m_displayFontRead;
    CViewFontDesc m_printFont;
    CViewFontDesc m_printFontRead;
};

// The screen font a description asks for (height in pixels: negative the character height, positive
// the cell height), and the description of a font the user chose.
QFont FontFromDesc(const CViewFontDesc& desc);
CViewFontDesc DescFromFont(const QFont& font, int pixelsPerInchY);
