#pragma once

#include <string>

// The progress window of a long export, as the writers drive it; the program shows a window, the command line
// may show nothing.
class CExportProgress {
public:
    virtual ~CExportProgress() = default;
    virtual void Create(const std::string& title) = 0;
    virtual void SetRange(int lower, int upper, int step) = 0;
    // Shown as it is, never read as a format.
    virtual void SetText(const std::string& text) = 0;
    virtual void StepIt() = 0;
    // Handles the messages waiting; with cancelOnEsc an Esc key cancels.
    virtual void PeekAndPump(bool cancelOnEsc) = 0;
    virtual bool Cancelled() const = 0;
    virtual void Destroy() = 0;
};
