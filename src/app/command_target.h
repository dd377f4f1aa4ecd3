#pragma once

// The state a command's update handler gives its menu item, button or list.
struct CCmdUI {
    int id = 0;
    bool handled = false;
    bool enabled = false;
    bool checked = false;

    void Enable(bool on = true)
    {
        handled = true;
        enabled = on;
    }
    void SetCheck(bool on) { checked = on; }
};

// Anything a command is routed through: the active view, then its document, its frame, the main frame
// and the application. A command no target handles is disabled.
class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    // True when the command was carried out here.
    virtual bool OnCommand(int id) = 0;
    // True when this target decides the command's state.
    virtual bool OnUpdateCommand(CCmdUI& ui) = 0;
};
