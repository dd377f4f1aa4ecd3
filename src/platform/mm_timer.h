#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// One-shot timers with millisecond delays, fired on one timer thread of their own.
//
// Callbacks run on the timer thread, one at a time, in the order of their due times (equal due
// times in the order they were armed), and never before they are due. The thread asks for a low
// real-time priority, so that busy cores do not delay it; where that is not allowed it runs as an
// ordinary thread, a little later under load. Callbacks must therefore be short. Arming a timer takes a
// preallocated slot and a plain function pointer, so a callback may arm the next timer without
// allocating anything.
//
// Chains. A timer armed from inside a callback belongs to the chain of the timer whose callback
// armed it; any other timer starts a chain of its own. Within a chain the delay counts from the
// moment the firing timer was due, not from the moment its callback happened to run, so a chain
// of notes keeps to its time-line however late the thread wakes: the lateness of one step is not
// added to the next. Only when a callback runs more than MMTIMER_MAX_CATCH_UP_MS late (the machine
// stalled) does the chain start counting afresh from the present, instead of rushing the notes it
// missed.
//
// Cancelling. KillEvent(id) ends the whole chain that id belongs to: it cancels every pending
// timer of the chain and, when called from any thread but the timer thread, waits until a callback
// of the chain that is running right now has returned, cancelling whatever that callback armed in
// the meantime. So when KillEvent returns, no callback of that chain is running and none will run:
// a stop that clears its playing flag and then kills the timer id it last saw (even one that has
// just fired and armed its successor) can be sure nothing re-arms behind its back. From the timer
// thread itself KillEvent cannot wait for the running callback (that would be itself); it cancels
// the pending timers of the chain and returns.
//
// A callback must not block on a thread that may be inside KillEvent, or the two wait for each other.

using MmTimerCallback = void (*)(std::uint32_t timerId, void* user);

inline constexpr std::uint32_t MMTIMER_NOERROR = 0;
inline constexpr std::uint32_t MMTIMER_NOCANDO = 1;

inline constexpr std::uint32_t MMTIMER_PERIOD_MIN = 1;
inline constexpr std::uint32_t MMTIMER_PERIOD_MAX = 1000000;
inline constexpr std::uint32_t MMTIMER_MAX_CATCH_UP_MS = 10;

struct CTimeCaps {
    std::uint32_t periodMin = 0;  // smallest delay and period, in ms
    std::uint32_t periodMax = 0;  // largest delay and period, in ms
};

class CMmTimer {
public:
    CMmTimer();
    ~CMmTimer();
    CMmTimer(const CMmTimer&) = delete;
    CMmTimer& operator=(const CMmTimer&) = delete;

    // The process's timer service.
    static CMmTimer& Shared();

    std::uint32_t GetDevCaps(CTimeCaps& caps) const;
    // Requests of a timer resolution. The wait is always as fine as the monotonic clock allows, so
    // a request changes nothing; the calls are checked (range, balance) so that callers stay correct.
    std::uint32_t BeginPeriod(std::uint32_t periodMs);
    std::uint32_t EndPeriod(std::uint32_t periodMs);
    // Arms a one-shot timer; returns its id, or 0 when the delay is outside the caps, the callback
    // is missing, every slot is taken or the timer thread could not be started.
    std::uint32_t SetEvent(std::uint32_t delayMs, MmTimerCallback callback, void* user);
    // Ends the chain of the timer (see above). MMTIMER_NOCANDO when nothing of it was pending or running.
    std::uint32_t KillEvent(std::uint32_t timerId);

    bool IsTimerThread() const;
    int PendingCount() const;

private:
    using Clock = std::chrono::steady_clock;

    enum class SlotState : std::uint8_t { Free, Pending, Running };

    struct CSlot {
        SlotState state = SlotState::Free;
        std::uint32_t id = 0;
        std::uint32_t chain = 0;
        std::uint64_t sequence = 0;  // arm order, breaks ties between equal due times
        Clock::time_point due;
        MmTimerCallback callback = nullptr;
        void* user = nullptr;
    };

    // Timers that fired lately and the chain each belonged to, so that an id whose callback has
    // already finished still names its chain.
    struct CFired {
        std::uint32_t id = 0;
        std::uint32_t chain = 0;
    };

    static constexpr int SLOT_COUNT = 64;
    static constexpr int FIRED_COUNT = 64;

    void Run();
    int EarliestPending() const;
    std::uint32_t ChainOf(std::uint32_t timerId) const;
    std::uint32_t NextId();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // the timer thread: a new timer, a cancel, quit
    std::condition_variable m_finished;  // KillEvent: a callback returned
    std::array<CSlot, SLOT_COUNT> m_slots{};
    std::array<CFired, FIRED_COUNT> m_fired{};
    int m_firedNext = 0;
    int m_running = -1;  // slot whose callback runs now
    Clock::time_point m_runningDue;
    std::uint32_t m_lastId = 0;
    std::uint64_t m_sequence = 0;
    std::uint32_t m_periodRequests = 0;
    bool m_quit = false;
    bool m_threadStarted = false;
    std::thread m_thread;
};
