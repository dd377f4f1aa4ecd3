#pragma once

#include <cstddef>

// Receives what the player reports, on the thread that owns the view (never the timer thread).
class CPlayerListener {
public:
    virtual ~CPlayerListener() = default;
    // The element at index (of the message list, or of the performance on the speaker) now sounds.
    virtual void OnProgress(std::size_t index) = 0;
    // The end of the list was reached.
    virtual void OnEnd() = 0;
};
