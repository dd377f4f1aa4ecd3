#pragma once

// Program-wide switches of the writing aids, kept in section Settings of the settings file:
// EngraveWhileTyping (0 or 1, default 0) and SymbolErrorBoxes (1 or 0, default 1).
class CEditorOptions {
public:
    static CEditorOptions& Instance();

    // Read from the settings file the first time they are asked for after a load.
    void Load();

    bool EngraveWhileTyping();
    // Written to the settings file at once, as it changes.
    void SetEngraveWhileTyping(bool on);
    // The "Symbol Error" box for each unknown symbol of a layout the user asks for; the marks in the
    // text show the same problems.
    bool SymbolErrorBoxes();

private:
    void EnsureLoaded();

    bool m_loaded = false;
    bool m_engraveWhileTyping = false;
    bool m_symbolErrorBoxes = true;
};
