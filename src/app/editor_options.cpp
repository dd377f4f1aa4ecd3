/*
 * Holds the writing-aid switches in one shared object that fills itself from the profile on first
 * use. The getters and the setter go through EnsureLoaded, while Load may be called again to
 * replace the values held.
 */
#include "app/editor_options.h"

#include "platform/profile.h"

namespace {
constexpr const char* SETTINGS_SECTION = "Settings";
constexpr const char* ENGRAVE_WHILE_TYPING_KEY = "EngraveWhileTyping";
constexpr const char* SYMBOL_ERROR_BOXES_KEY = "SymbolErrorBoxes";
}  // namespace

CEditorOptions& CEditorOptions::Instance()
{
    static CEditorOptions options;
    return options;
}

void CEditorOptions::Load()
{
    m_engraveWhileTyping = GetProfileInt(SETTINGS_SECTION, ENGRAVE_WHILE_TYPING_KEY, 0) != 0;
    m_symbolErrorBoxes = GetProfileInt(SETTINGS_SECTION, SYMBOL_ERROR_BOXES_KEY, 1) != 0;
    m_loaded = true;
}

void CEditorOptions::EnsureLoaded()
{
    if (!m_loaded) {
        Load();
    }
}

bool CEditorOptions::EngraveWhileTyping()
{
    EnsureLoaded();
    return m_engraveWhileTyping;
}

void CEditorOptions::SetEngraveWhileTyping(bool on)
{
    // Without the load, setting false would match the member's initial value, and a stored 1 would
    // be left standing.
    EnsureLoaded();
    if (on != m_engraveWhileTyping) {
        m_engraveWhileTyping = on;
        WriteProfileInt(SETTINGS_SECTION, ENGRAVE_WHILE_TYPING_KEY, on ? 1 : 0);
    }
}

bool CEditorOptions::SymbolErrorBoxes()
{
    EnsureLoaded();
    return m_symbolErrorBoxes;
}
