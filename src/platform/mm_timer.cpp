#include "platform/mm_timer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <system_error>

namespace {

constexpr int TIMER_THREAD_PRIORITY = 10;

}  // namespace

CMmTimer::CMmTimer()
{
    try {
        m_thread = std::thread([this] { Run(); });
        m_threadStarted = true;
    } catch (const std::system_error&) {
        m_threadStarted = false;
    }
}

CMmTimer::~CMmTimer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

CMmTimer& CMmTimer::Shared()
{
    static CMmTimer timer;
    return timer;
}

std::uint32_t CMmTimer::GetDevCaps(CTimeCaps& caps) const
{
    caps.periodMin = MMTIMER_PERIOD_MIN;
    caps.periodMax = MMTIMER_PERIOD_MAX;
    return MMTIMER_NOERROR;
}

std::uint32_t CMmTimer::BeginPeriod(std::uint32_t periodMs)
{
    if (periodMs < MMTIMER_PERIOD_MIN || periodMs > MMTIMER_PERIOD_MAX) {
        return MMTIMER_NOCANDO;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_periodRequests;
    return MMTIMER_NOERROR;
}

std::uint32_t CMmTimer::EndPeriod(std::uint32_t periodMs)
{
    if (periodMs < MMTIMER_PERIOD_MIN || periodMs > MMTIMER_PERIOD_MAX) {
        return MMTIMER_NOCANDO;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_periodRequests == 0) {
        return MMTIMER_NOCANDO;
    }
    --m_periodRequests;
    return MMTIMER_NOERROR;
}

bool CMmTimer::IsTimerThread() const { return m_threadStarted && std::this_thread::get_id() == m_thread.get_id(); }

int CMmTimer::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const CSlot& slot : m_slots) {
        if (slot.state == SlotState::Pending) {
            ++count;
        }
    }
    return count;
}

std::uint32_t CMmTimer::NextId()
{
    // Ids are never 0 and are not reused until the counter wraps, so a stale id cannot hit a newer timer.
    do {
        ++m_lastId;
    } while (m_lastId == 0);
    return m_lastId;
}

std::uint32_t CMmTimer::SetEvent(std::uint32_t delayMs, MmTimerCallback callback, void* user)
{
    if (callback == nullptr || delayMs < MMTIMER_PERIOD_MIN || delayMs > MMTIMER_PERIOD_MAX) {
        return 0;
    }
    const Clock::time_point now = Clock::now();
    const bool fromCallback = IsTimerThread();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_threadStarted || m_quit) {
        return 0;
    }
    CSlot* slot = nullptr;
    for (CSlot& candidate : m_slots) {
        if (candidate.state == SlotState::Free) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        return 0;
    }
    const std::uint32_t id = NextId();
    Clock::time_point base = now;
    std::uint32_t chain = id;
    if (fromCallback && m_running >= 0) {
        chain = m_slots[m_running].chain;
        if (now - m_runningDue <= std::chrono::milliseconds(MMTIMER_MAX_CATCH_UP_MS)) {
            base = m_runningDue;
        }
    }
    slot->state = SlotState::Pending;
    slot->id = id;
    slot->chain = chain;
    slot->sequence = ++m_sequence;
    slot->due = base + std::chrono::milliseconds(delayMs);
    slot->callback = callback;
    slot->user = user;
    lock.unlock();
    if (!fromCallback) {
        // The timer thread re-reads the earliest due time whenever it wakes; from a callback it
        // will do so anyway once the callback returns.
        m_wake.notify_one();
    }
    return id;
}

std::uint32_t CMmTimer::ChainOf(std::uint32_t timerId) const
{
    for (const CSlot& slot : m_slots) {
        if (slot.state != SlotState::Free && slot.id == timerId) {
            return slot.chain;
        }
    }
    for (const CFired& fired : m_fired) {
        if (fired.id == timerId) {
            return fired.chain;
        }
    }
    return 0;
}

std::uint32_t CMmTimer::KillEvent(std::uint32_t timerId)
{
    if (timerId == 0) {
        return MMTIMER_NOCANDO;
    }
    const bool fromCallback = IsTimerThread();
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint32_t chain = ChainOf(timerId);
    if (chain == 0) {
        return MMTIMER_NOCANDO;
    }
    bool found = false;
    for (;;) {
        for (CSlot& slot : m_slots) {
            if (slot.state == SlotState::Pending && slot.chain == chain) {
                slot.state = SlotState::Free;
                found = true;
            }
        }
        const bool chainRunning = m_running >= 0 && m_slots[m_running].chain == chain;
        if (!chainRunning) {
            break;
        }
        found = true;
        if (fromCallback) {
            break;
        }
        // Whatever the running callback arms before it returns is cancelled on the next round.
        m_finished.wait(lock);
    }
    lock.unlock();
    m_wake.notify_one();
    return found ? MMTIMER_NOERROR : MMTIMER_NOCANDO;
}

int CMmTimer::EarliestPending() const
{
    int best = -1;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const CSlot& slot = m_slots[i];
        if (slot.state != SlotState::Pending) {
            continue;
        }
        if (best < 0 || slot.due < m_slots[best].due ||
            (slot.due == m_slots[best].due && slot.sequence < m_slots[best].sequence)) {
            best = i;
        }
    }
    return best;
}

void CMmTimer::Run()
{
    // The kernel may otherwise defer our wake-up by its default slack (50 us) to batch timers.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    pthread_setname_np(pthread_self(), "tlv-timer");
    // With every core busy an ordinary thread may wait milliseconds for a core; a real-time one
    // does not. Callbacks are short, so a low real-time priority costs the rest of the system
    // little. Where the system refuses (no permission), the thread stays an ordinary one.
    sched_param param{};
    param.sched_priority = TIMER_THREAD_PRIORITY;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        const int next = EarliestPending();
        if (next < 0) {
            m_wake.wait(lock);
            continue;
        }
        const Clock::time_point due = m_slots[next].due;
        if (Clock::now() < due) {
            // Woken early (a new timer, a cancel, spuriously): look again at what is due first.
            m_wake.wait_until(lock, due);
            continue;
        }
        CSlot& slot = m_slots[next];
        slot.state = SlotState::Running;
        m_running = next;
        m_runningDue = due;
        const MmTimerCallback callback = slot.callback;
        void* const user = slot.user;
        const std::uint32_t id = slot.id;
        lock.unlock();
        callback(id, user);
        lock.lock();
        m_fired[m_firedNext] = CFired{slot.id, slot.chain};
        m_firedNext = (m_firedNext + 1) % FIRED_COUNT;
        slot.state = SlotState::Free;
        m_running = -1;
        m_finished.notify_all();
    }
}
