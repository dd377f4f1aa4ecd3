/*
 * Holds the settings that script views share and moves them between the profile and memory, and
 * turns stored font descriptions into Qt fonts and back. Load fills both the current values and
 * the copies they are later compared with; the setters touch only the current ones, and Save
 * writes the differences and then brings the copies level. Load must therefore run before Save, or
 * the comparison is made against the built-in defaults.
 */
#include "app/script_view_settings.h"

#include <cmath>
#include <cstdlib>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include "platform/profile.h"

namespace {
constexpr const char* SETTINGS_SECTION = "Settings";
constexpr const char* FONT_SECTION = "Font";
constexpr const char* PRINT_FONT_SECTION = "PrintFont";
constexpr int FIXED_PITCH = 1;
constexpr int VARIABLE_PITCH = 2;
}  // namespace

CScriptViewSettings& CScriptViewSettings::Instance()
{
    static CScriptViewSettings settings;
    return settings;
}

// A missing section and a stored height of 0 look the same: the read stops early and the remaining
// fields keep the struct's defaults.
CViewFontDesc CScriptViewSettings::ReadFont(const CProfile& profile, const char* section)
{
    CViewFontDesc desc;
    desc.height = profile.GetProfileInt(section, "Height", 0);
    if (desc.height == 0) {
        return desc;
    }
    desc.weight = profile.GetProfileInt(section, "Weight", 0);
    desc.italic = profile.GetProfileInt(section, "Italic", 0);
    desc.underline = profile.GetProfileInt(section, "Underline", 0);
    desc.pitchAndFamily = profile.GetProfileInt(section, "PitchAndFamily", 0);
    desc.charSet = profile.GetProfileInt(section, "CharSet", 1);
    desc.faceName = profile.GetProfileString(section, "FaceName", "System");
    if (desc.faceName.size() > MAX_FACE_NAME) {
        desc.faceName.resize(MAX_FACE_NAME);
    }
    return desc;
}

void CScriptViewSettings::Load(const CProfile& profile)
{
    m_wordWrap = profile.GetProfileInt(SETTINGS_SECTION, "WordWrap", 0) != 0;
    m_tabStops = profile.GetProfileInt(SETTINGS_SECTION, "TabStops", DEFAULT_TAB_STOPS);
    m_displayFont = ReadFont(profile, FONT_SECTION);
    m_printFont = ReadFont(profile, PRINT_FONT_SECTION);
    // Copied after normalising, so a stored WordWrap of 5 counts as true on both sides and is not
    // rewritten while wrapping stays on.
    m_wordWrapRead = m_wordWrap;
    m_tabStopsRead = m_tabStops;
    m_displayFontRead = m_displayFont;
    m_printFontRead = m_printFont;
}

void CScriptViewSettings::WriteFont(CProfile& profile, const char* section, const CViewFontDesc& now,
                                    const CViewFontDesc& read)
{
    // The height goes out before the early return, so a font changed from -16 to 0 is stored as
    // unset; ReadFont then ignores the section's other keys.
    if (now.height != read.height) {
        profile.WriteProfileInt(section, "Height", now.height);
    }
    if (now.height == 0) {
        return;
    }
    const auto writeInt = [&](const char* key, int value, int readValue) {
        if (value != readValue) {
            profile.WriteProfileInt(section, key, value);
        }
    };
    writeInt("Weight", now.weight, read.weight);
    writeInt("Italic", now.italic, read.italic);
    writeInt("Underline", now.underline, read.underline);
    writeInt("PitchAndFamily", now.pitchAndFamily, read.pitchAndFamily);
    writeInt("CharSet", now.charSet, read.charSet);
    if (now.faceName != read.faceName) {
        profile.WriteProfileString(section, "FaceName", now.faceName);
    }
}

void CScriptViewSettings::Save(CProfile& profile)
{
    if (m_tabStops != m_tabStopsRead) {
        profile.WriteProfileInt(SETTINGS_SECTION, "TabStops", m_tabStops);
    }
    if (m_wordWrap != m_wordWrapRead) {
        profile.WriteProfileInt(SETTINGS_SECTION, "WordWrap", m_wordWrap ? 1 : 0);
    }
    WriteFont(profile, FONT_SECTION, m_displayFont, m_displayFontRead);
    WriteFont(profile, PRINT_FONT_SECTION, m_printFont, m_printFontRead);
    // From here a second Save with no change in between writes nothing.
    m_wordWrapRead = m_wordWrap;
    m_tabStopsRead = m_tabStops;
    m_displayFontRead = m_displayFont;
    m_printFontRead = m_printFont;
}

QFont FontFromDesc(const CViewFontDesc& desc)
{
    QFont font(QString::fromLatin1(desc.faceName.c_str()));
    const int height = std::abs(desc.height);
    // Qt needs a pixel size above 0, so a height of 0 becomes 1.
    font.setPixelSize(std::max(1, height));
    if (desc.height > 0) {
        // A positive height is the whole cell; shrink the character size until the cell fits.
        const int cell = QFontMetrics(font).height();
        // With a height of 20 and a measured cell of 25, the new size is 20 * 20 / 25 = 16 pixels.
        if (cell > height) {
            font.setPixelSize(std::max(1, height * height / cell));
        }
    }
    // Weight 0 leaves Qt's default; other positive weights are held to Qt's range of 1 to 1000.
    if (desc.weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
    }
    font.setItalic(desc.italic != 0);
    font.setUnderline(desc.underline != 0);
    // The low two bits hold the pitch and the higher ones the family, so 49 & 3 gives 1, fixed
    // pitch.
    if ((desc.pitchAndFamily & 3) == FIXED_PITCH) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

CViewFontDesc DescFromFont(const QFont& font, int pixelsPerInchY)
{
    CViewFontDesc desc;
    int pixels = font.pixelSize();
    // Qt returns -1 here for a font sized in points, so the pixels are worked out: 12 points at 96
    // per inch give 12 * 96 / 72 = 16.
    if (pixels <= 0) {
        pixels = static_cast<int>(std::lround(font.pointSizeF() * pixelsPerInchY / 72.0));
    }
    // The minus sign marks a character height, which FontFromDesc uses as it is, without fitting
    // the cell.
    desc.height = -std::max(1, pixels);
    desc.weight = font.weight();
    desc.italic = font.italic() ? 1 : 0;
    desc.underline = font.underline() ? 1 : 0;
    // QFontInfo reports on the font the system really matched, not the one asked for.
    desc.pitchAndFamily = QFontInfo(font).fixedPitch() ? FIXED_PITCH : VARIABLE_PITCH;
    desc.charSet = 0;
    desc.faceName = font.family().toLatin1().toStdString();
    if (desc.faceName.size() > MAX_FACE_NAME) {
        desc.faceName.resize(MAX_FACE_NAME);
    }
    return desc;
}
