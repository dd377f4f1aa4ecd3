#include "platform/mm_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void SleepMs(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

void BusyFor(std::chrono::microseconds span)
{
    const Clock::time_point until = Clock::now() + span;
    while (Clock::now() < until) {
    }
}

struct CFiring {
    std::uint32_t id = 0;
    Clock::time_point at;
};

struct CRecorder {
    std::atomic<int> reserved{0};
    std::atomic<int> count{0};  // firings written in full
    CFiring firings[64];
};

void Record(std::uint32_t id, void* user)
{
    CRecorder* recorder = static_cast<CRecorder*>(user);
    const int index = recorder->reserved.fetch_add(1);
    if (index < 64) {
        recorder->firings[index] = CFiring{id, Clock::now()};
    }
    recorder->count.fetch_add(1);
}

TEST(MmTimerTest, CapsAndPeriodRequestsAreChecked)
{
    CMmTimer timer;
    CTimeCaps caps;
    EXPECT_EQ(timer.GetDevCaps(caps), MMTIMER_NOERROR);
    EXPECT_EQ(caps.periodMin, 1u);
    EXPECT_EQ(caps.periodMax, 1000000u);

    EXPECT_EQ(timer.EndPeriod(5), MMTIMER_NOCANDO);  // nothing begun
    EXPECT_EQ(timer.BeginPeriod(0), MMTIMER_NOCANDO);
    EXPECT_EQ(timer.BeginPeriod(1000001), MMTIMER_NOCANDO);
    EXPECT_EQ(timer.BeginPeriod(5), MMTIMER_NOERROR);
    EXPECT_EQ(timer.EndPeriod(5), MMTIMER_NOERROR);
    EXPECT_EQ(timer.EndPeriod(5), MMTIMER_NOCANDO);

    CRecorder recorder;
    EXPECT_EQ(timer.SetEvent(0, &Record, &recorder), 0u);
    EXPECT_EQ(timer.SetEvent(1000001, &Record, &recorder), 0u);
    EXPECT_EQ(timer.SetEvent(10, nullptr, &recorder), 0u);
    EXPECT_EQ(timer.KillEvent(0), MMTIMER_NOCANDO);
    EXPECT_EQ(timer.KillEvent(12345), MMTIMER_NOCANDO);
}

TEST(MmTimerTest, OneShotsFireOnceInDueOrderAndNeverEarly)
{
    CMmTimer timer;
    CRecorder recorder;
    const int delays[] = {40, 10, 25, 10, 5, 60, 25, 15, 1, 33};
    struct CArmed {
        std::uint32_t id;
        Clock::time_point earliest;
    };
    std::vector<CArmed> armed;
    for (int delay : delays) {
        const Clock::time_point before = Clock::now();
        const std::uint32_t id = timer.SetEvent(static_cast<std::uint32_t>(delay), &Record, &recorder);
        ASSERT_NE(id, 0u);
        armed.push_back(CArmed{id, before + milliseconds(delay)});
    }
    SleepMs(150);
    ASSERT_EQ(recorder.count.load(), static_cast<int>(armed.size()));
    EXPECT_EQ(timer.PendingCount(), 0);

    // Each fired once, not before its time, and in the order of the times they were due
    // (the two 10 ms and the two 25 ms timers in the order they were armed).
    std::vector<CArmed> expected = armed;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const CArmed& a, const CArmed& b) { return a.earliest < b.earliest; });
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CFiring& firing = recorder.firings[i];
        const auto it = std::find_if(armed.begin(), armed.end(), [&](const CArmed& a) { return a.id == firing.id; });
        ASSERT_NE(it, armed.end());
        EXPECT_GE(firing.at, it->earliest) << "timer " << firing.id << " fired early";
        EXPECT_EQ(firing.id, expected[i].id) << "at place " << i;
    }
    SleepMs(20);
    EXPECT_EQ(recorder.count.load(), static_cast<int>(armed.size()));
}

TEST(MmTimerTest, KillBeforeFiringCancelsOnlyThatTimer)
{
    CMmTimer timer;
    CRecorder recorder;
    const std::uint32_t killed = timer.SetEvent(30, &Record, &recorder);
    const std::uint32_t kept = timer.SetEvent(40, &Record, &recorder);
    ASSERT_NE(killed, 0u);
    ASSERT_NE(kept, 0u);
    EXPECT_EQ(timer.KillEvent(killed), MMTIMER_NOERROR);
    EXPECT_EQ(timer.KillEvent(killed), MMTIMER_NOCANDO);
    SleepMs(80);
    ASSERT_EQ(recorder.count.load(), 1);
    EXPECT_EQ(recorder.firings[0].id, kept);
    // A timer that has fired and finished is no longer there to kill.
    EXPECT_EQ(timer.KillEvent(kept), MMTIMER_NOCANDO);
}

TEST(MmTimerTest, EverySlotTakenRefusesTheNextTimer)
{
    CMmTimer timer;
    CRecorder recorder;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = timer.SetEvent(10000, &Record, &recorder); id != 0;
         id = timer.SetEvent(10000, &Record, &recorder)) {
        ids.push_back(id);
        ASSERT_LT(ids.size(), 1000u);
    }
    EXPECT_EQ(ids.size(), 64u);
    for (std::uint32_t id : ids) {
        EXPECT_EQ(timer.KillEvent(id), MMTIMER_NOERROR);
    }
    EXPECT_NE(timer.SetEvent(10000, &Record, &recorder), 0u);
}

struct CSlowCallback {
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
};

void SlowCallback(std::uint32_t, void* user)
{
    CSlowCallback* state = static_cast<CSlowCallback*>(user);
    state->entered = true;
    SleepMs(60);
    state->finished = true;
}

TEST(MmTimerTest, KillFromAnotherThreadWaitsForTheRunningCallback)
{
    CMmTimer timer;
    CSlowCallback state;
    const std::uint32_t id = timer.SetEvent(2, &SlowCallback, &state);
    ASSERT_NE(id, 0u);
    while (!state.entered) {
        std::this_thread::yield();
    }
    EXPECT_EQ(timer.KillEvent(id), MMTIMER_NOERROR);
    EXPECT_TRUE(state.finished);
}

// A chain that re-arms itself from every callback and never looks at any flag: one KillEvent of
// whatever id the stopping thread last saw must end it, and nothing may run once KillEvent returns.
struct CChain {
    CMmTimer* timer = nullptr;
    std::atomic<std::uint32_t> timerId{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> calls{0};
    std::atomic<int> callsAfterStop{0};
};

void ChainStep(std::uint32_t, void* user)
{
    CChain* chain = static_cast<CChain*>(user);
    if (chain->stopped) {
        ++chain->callsAfterStop;
    }
    ++chain->calls;
    BusyFor(std::chrono::microseconds(300));
    chain->timerId = chain->timer->SetEvent(1, &ChainStep, chain);
    BusyFor(std::chrono::microseconds(200));
}

TEST(MmTimerTest, StopEndsASelfArmingChainWhateverTheMoment)
{
    CMmTimer timer;
    std::mt19937 random(1968);
    std::uniform_int_distribution<int> runFor(0, 4000);
    std::uniform_int_distribution<int> staleFor(0, 3000);
    for (int round = 0; round < 300; ++round) {
        CChain chain;
        chain.timer = &timer;
        chain.timerId = timer.SetEvent(1, &ChainStep, &chain);
        ASSERT_NE(chain.timerId.load(), 0u);
        std::this_thread::sleep_for(std::chrono::microseconds(runFor(random)));
        // The id may be a few steps stale by the time it is killed.
        const std::uint32_t seen = chain.timerId;
        if (round % 2 == 1) {
            std::this_thread::sleep_for(std::chrono::microseconds(staleFor(random)));
        }
        timer.KillEvent(seen);
        chain.stopped = true;
        SleepMs(4);
        ASSERT_EQ(chain.callsAfterStop.load(), 0) << "round " << round;
        ASSERT_EQ(timer.PendingCount(), 0) << "round " << round;
    }
}

struct CTimeLine {
    static constexpr int STEPS = 21;
    CMmTimer* timer = nullptr;
    int step = 0;
    Clock::time_point fired[STEPS];
    std::atomic<bool> done{false};
};

void LateStep(std::uint32_t, void* user)
{
    CTimeLine* line = static_cast<CTimeLine*>(user);
    line->fired[line->step] = Clock::now();
    if (++line->step == CTimeLine::STEPS) {
        line->done = true;
        return;
    }
    // Each callback takes 3 ms before it arms the next, as if the thread had woken late.
    BusyFor(std::chrono::microseconds(3000));
    line->timer->SetEvent(10, &LateStep, line);
}

TEST(MmTimerTest, AChainKeepsToItsTimeLineDespiteLateCallbacks)
{
    CMmTimer timer;
    CTimeLine line;
    line.timer = &timer;
    const Clock::time_point start = Clock::now();
    ASSERT_NE(timer.SetEvent(10, &LateStep, &line), 0u);
    while (!line.done) {
        SleepMs(5);
    }
    std::vector<double> gaps;
    for (int i = 0; i < CTimeLine::STEPS; ++i) {
        EXPECT_GE(line.fired[i], start + milliseconds(10 * (i + 1))) << "step " << i << " early";
        if (i > 0) {
            gaps.push_back(std::chrono::duration<double, std::milli>(line.fired[i] - line.fired[i - 1]).count());
        }
    }
    // On the time-line the callbacks start 10 ms apart, less when one catches up on a late one.
    // Counting each wait from the moment it was armed would put every two at least 13 ms apart.
    // A busy machine may still delay some of them, so only a quarter need to show it.
    const auto onTime = std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap < 12.0; });
    EXPECT_GE(onTime, 5) << "gaps under 12 ms";
}

}  // namespace
