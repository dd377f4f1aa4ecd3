/*
 * Forwards each player timer call unchanged to a CMmTimer, so that the player depends only on the
 * CPlayerTimer interface.
 */
#pragma once

#include "platform/mm_timer.h"
#include "playback/player_timer.h"

// The player's timer on the process's multimedia timer.
class CMmPlayerTimer : public CPlayerTimer {
public:
    explicit CMmPlayerTimer(CMmTimer& timer = CMmTimer::Shared()) : m_timer(timer) {}

    std::uint32_t BeginPeriod(std::uint32_t periodMs) override { return m_timer.BeginPeriod(periodMs); }
    std::uint32_t EndPeriod(std::uint32_t periodMs) override { return m_timer.EndPeriod(periodMs); }
    std::uint32_t SetEvent(std::uint32_t delayMs, MmTimerCallback callback, void* user) override
    {
        return m_timer.SetEvent(delayMs, callback, user);
    }
    std::uint32_t KillEvent(std::uint32_t timerId) override { return m_timer.KillEvent(timerId); }

private:
    // Not owned: the timer must outlive this object, and by default it is the one shared by the
    // process.
    CMmTimer& m_timer;
};
