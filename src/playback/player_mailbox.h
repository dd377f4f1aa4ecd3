#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "playback/player_poster.h"

class CPlayerListener;

// A poster that keeps the reports in a fixed ring until the view's thread drains them into its
// listener. One thread posts at a time (the timer thread while playing); one thread drains.
//
// A wake function, when set, is called after a post whenever no earlier wake is still unanswered,
// so that an event loop is asked to drain once for a burst of reports (a window toolkit posts one
// event of its own there). A thread without an event loop waits with WaitForMail instead.
class CPlayerMailbox : public CPlayerPoster {
public:
    using WakeFn = void (*)(void* user);

    static constexpr std::size_t DEFAULT_CAPACITY = 1024;

    explicit CPlayerMailbox(std::size_t capacity = DEFAULT_CAPACITY);

    // Set before playing starts.
    void SetWake(WakeFn wake, void* user);

    void PostProgress(std::size_t index) override;
    void PostEnd() override;
    void DiscardPending() override;

    // Delivers every report waiting, in the order posted: an end after the progress posted before it.
    // The listener may stop or start the player from inside. Returns the number delivered.
    std::size_t Drain(CPlayerListener& listener);
    bool HasMail() const;
    // True when mail is waiting, at once or within the timeout.
    bool WaitForMail(std::chrono::milliseconds timeout);

    // Progress reports dropped because the ring was full (the view's thread fell far behind). An end
    // is never dropped.
    std::uint64_t DroppedCount() const { return m_dropped.load(); }

private:
    void Wake();

    std::vector<std::size_t> m_ring;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_read{0};
    std::atomic<std::uint64_t> m_endsPosted{0};
    std::uint64_t m_endsDelivered = 0;  // the draining thread's own count
    std::atomic<std::uint64_t> m_dropped{0};

    std::atomic<bool> m_wakePending{false};
    WakeFn m_wake = nullptr;
    void* m_wakeUser = nullptr;

    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
};
