/*
 * Carries play reports from the posting thread to the draining one. Progress indices go through a
 * ring addressed by two counters that only grow, while ends are merely counted, so a full ring
 * cannot lose one. Each post then wakes the reader, and Drain hands the reports to the listener.
 */
#include "playback/player_mailbox.h"

#include <algorithm>

#include "playback/player_listener.h"

// At least one slot, because the slot number is taken modulo the ring's size.
CPlayerMailbox::CPlayerMailbox(std::size_t capacity) : m_ring(std::max<std::size_t>(capacity, 1)) {}

void CPlayerMailbox::SetWake(WakeFn wake, void* user)
{
    m_wake = wake;
    m_wakeUser = user;
}

void CPlayerMailbox::PostProgress(std::size_t index)
{
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    // The difference is the number of unread entries: with 4 slots, written 6 and read 2 the
    // report is dropped, with read 3 it goes into slot 2.
    if (written - read >= m_ring.size()) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
    } else {
        m_ring[written % m_ring.size()] = index;
        m_written.store(written + 1, std::memory_order_release);
    }
    Wake();
}

void CPlayerMailbox::PostEnd()
{
    m_endsPosted.fetch_add(1, std::memory_order_release);
    Wake();
}

void CPlayerMailbox::Wake()
{
    if (!m_wakePending.exchange(true) && m_wake != nullptr) {
        m_wake(m_wakeUser);
    }
    // Taking the lock orders this post against a waiter that is about to sleep.
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
    }
    m_waitCondition.notify_all();
}

void CPlayerMailbox::DiscardPending()
{
    m_read.store(m_written.load(std::memory_order_acquire), std::memory_order_release);
    m_endsDelivered = m_endsPosted.load(std::memory_order_acquire);
    m_wakePending.store(false);
}

std::size_t CPlayerMailbox::Drain(CPlayerListener& listener)
{
    // Cleared before the counters are read, so a post that arrives during the drain raises a fresh
    // wake instead of going unnoticed.
    m_wakePending.store(false);
    // The ends are counted first: every progress posted before one of them is then visible below.
    const std::uint64_t ends = m_endsPosted.load(std::memory_order_acquire);
    const std::uint64_t written = m_written.load(std::memory_order_acquire);
    std::size_t delivered = 0;
    for (;;) {
        // Read again each time: the listener may have discarded what was left.
        const std::uint64_t read = m_read.load(std::memory_order_relaxed);
        if (read >= written) {
            break;
        }
        const std::size_t index = m_ring[read % m_ring.size()];
        // Advanced before the call, so that a listener calling DiscardPending does not have its
        // new read position overwritten afterwards.
        m_read.store(read + 1, std::memory_order_release);
        listener.OnProgress(index);
        ++delivered;
    }
    while (m_endsDelivered < ends) {
        ++m_endsDelivered;
        listener.OnEnd();
        ++delivered;
    }
    return delivered;
}

bool CPlayerMailbox::HasMail() const
{
    return m_read.load(std::memory_order_acquire) < m_written.load(std::memory_order_acquire) ||
           m_endsDelivered < m_endsPosted.load(std::memory_order_acquire);
}

bool CPlayerMailbox::WaitForMail(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    return m_waitCondition.wait_for(lock, timeout, [this] { return HasMail(); });
}
