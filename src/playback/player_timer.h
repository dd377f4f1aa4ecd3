#pragma once

#include <cstdint>

#include "platform/mm_timer.h"

// The one-shot timer the player runs on (the process's timer service; a hand-driven one in tests).
// KillEvent must end the whole chain of the timer, as CMmTimer does: when it returns from another
// thread than the timer's, no callback of the chain runs or will run.
class CPlayerTimer {
public:
    virtual ~CPlayerTimer() = default;
    virtual std::uint32_t BeginPeriod(std::uint32_t periodMs) = 0;
    virtual std::uint32_t EndPeriod(std::uint32_t periodMs) = 0;
    // 0 when no timer could be armed.
    virtual std::uint32_t SetEvent(std::uint32_t delayMs, MmTimerCallback callback, void* user) = 0;
    virtual std::uint32_t KillEvent(std::uint32_t timerId) = 0;
};
