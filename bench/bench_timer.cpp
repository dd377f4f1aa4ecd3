// How punctual the one-shot timer is.
//
//   bench_timer [--count N] [--parallel K] [--chain STEPS] [--load [THREADS]]
//
// First it arms N one-shot timers of 5 to 50 ms from the main thread, K at a time, and measures how
// late each callback runs after the time it was due. Then it plays a chain the way the player does:
// every callback arms the next timer for its wait. A five-minute tune has a few thousand waits;
// the drift of a chain comes from the steps, not from their length, so the chain is STEPS waits
// of 1 to 6 ms (about ten seconds) and its end is compared with the sum of its waits.
// --load keeps THREADS busy loops running (default: one per core) throughout.

#include "platform/mm_timer.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

struct CStats {
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
    double mean = 0.0;
    int early = 0;
};

CStats Summarise(std::vector<double> lateness)
{
    CStats stats;
    if (lateness.empty()) {
        return stats;
    }
    std::sort(lateness.begin(), lateness.end());
    const std::size_t n = lateness.size();
    stats.p50 = lateness[n / 2];
    stats.p99 = lateness[std::min(n - 1, (n * 99 + 99) / 100 - 1)];
    stats.max = lateness.back();
    double sum = 0.0;
    for (double value : lateness) {
        sum += value;
        stats.early += value < 0.0 ? 1 : 0;
    }
    stats.mean = sum / static_cast<double>(n);
    return stats;
}

void PrintStats(const char* what, const CStats& stats)
{
    std::printf("  %s: p50 %.3f ms, p99 %.3f ms, max %.3f ms, mean %.3f ms, early %d\n", what, stats.p50, stats.p99,
                stats.max, stats.mean, stats.early);
}

// Single timers armed from outside the timer thread.
struct COneShot {
    Clock::time_point due;
    double* lateness = nullptr;
    std::atomic<int>* fired = nullptr;
};

void OneShotFired(std::uint32_t, void* user)
{
    const Clock::time_point now = Clock::now();
    COneShot* shot = static_cast<COneShot*>(user);
    *shot->lateness = Milliseconds(now - shot->due);
    shot->fired->fetch_add(1);
}

CStats MeasureOneShots(CMmTimer& timer, int count, int parallel)
{
    std::vector<double> lateness(static_cast<std::size_t>(count));
    std::vector<COneShot> shots(static_cast<std::size_t>(count));
    std::atomic<int> fired{0};
    std::mt19937 random(1968);
    std::uniform_int_distribution<int> delay(5, 50);
    int armed = 0;
    while (armed < count) {
        const int batch = std::min(parallel, count - armed);
        const int target = armed + batch;
        for (; armed < target; ++armed) {
            COneShot& shot = shots[static_cast<std::size_t>(armed)];
            const int ms = delay(random);
            shot.lateness = &lateness[static_cast<std::size_t>(armed)];
            shot.fired = &fired;
            shot.due = Clock::now() + std::chrono::milliseconds(ms);
            if (timer.SetEvent(static_cast<std::uint32_t>(ms), &OneShotFired, &shot) == 0) {
                std::fprintf(stderr, "SetEvent failed\n");
                std::exit(1);
            }
        }
        while (fired.load() < target) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return Summarise(lateness);
}

// A chain, each callback arming the next.
struct CChain {
    CMmTimer* timer = nullptr;
    std::vector<std::uint32_t> waits;
    std::vector<double> lateness;
    std::size_t step = 0;
    Clock::time_point ideal;  // when the step now firing was due on the tune's own time-line
    Clock::time_point end;
    std::atomic<bool> done{false};
};

void ChainFired(std::uint32_t, void* user)
{
    const Clock::time_point now = Clock::now();
    CChain* chain = static_cast<CChain*>(user);
    chain->lateness[chain->step] = Milliseconds(now - chain->ideal);
    if (++chain->step == chain->waits.size()) {
        chain->end = now;
        chain->done = true;
        return;
    }
    const std::uint32_t wait = chain->waits[chain->step];
    chain->ideal += std::chrono::milliseconds(wait);
    chain->timer->SetEvent(wait, &ChainFired, chain);
}

void MeasureChain(CMmTimer& timer, int steps, double oneShotMeanMs)
{
    CChain chain;
    chain.timer = &timer;
    std::mt19937 random(1971);
    std::uniform_int_distribution<int> wait(1, 6);
    std::uint64_t total = 0;
    for (int i = 0; i < steps; ++i) {
        chain.waits.push_back(static_cast<std::uint32_t>(wait(random)));
        total += chain.waits.back();
    }
    chain.lateness.assign(chain.waits.size(), 0.0);
    const Clock::time_point start = Clock::now();
    chain.ideal = start + std::chrono::milliseconds(chain.waits[0]);
    timer.SetEvent(chain.waits[0], &ChainFired, &chain);
    while (!chain.done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const CStats stats = Summarise(chain.lateness);
    std::printf("chain: %d steps of 1..6 ms, %llu ms in all\n", steps, static_cast<unsigned long long>(total));
    PrintStats("lateness against the tune's time-line", stats);
    std::printf("  drift at the end: %.3f ms (took %.3f ms)\n",
                Milliseconds(chain.end - start) - static_cast<double>(total), Milliseconds(chain.end - start));
    if (oneShotMeanMs > 0.0) {
        std::printf(
            "  counting every wait from its late callback would drift by about %.1f ms"
            " (steps x mean one-shot lateness)\n",
            oneShotMeanMs * steps);
    }
}

void ReportPolicy(std::uint32_t, void* user)
{
    int policy = 0;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    static_cast<std::atomic<int>*>(user)->store(policy);
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 2000;
    int parallel = 20;
    int steps = 3000;
    int loadThreads = 0;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (std::strcmp(argv[i], "--count") == 0 && hasValue) {
            count = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--parallel") == 0 && hasValue) {
            parallel = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--chain") == 0 && hasValue) {
            steps = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--load") == 0) {
            loadThreads = hasValue ? std::atoi(argv[++i]) : static_cast<int>(std::thread::hardware_concurrency());
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--parallel K] [--chain STEPS] [--load [THREADS]]\n", argv[0]);
            return 2;
        }
    }

    std::atomic<bool> stopLoad{false};
    std::vector<std::thread> load;
    for (int i = 0; i < loadThreads; ++i) {
        load.emplace_back([&stopLoad] {
            volatile std::uint64_t spin = 0;
            while (!stopLoad.load(std::memory_order_relaxed)) {
                spin = spin + 1;
            }
        });
    }

    CMmTimer timer;
    std::atomic<int> policy{-1};
    timer.SetEvent(1, &ReportPolicy, &policy);
    while (policy.load() < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("load: %d busy threads on %u cores; timer thread %s\n", loadThreads,
                std::thread::hardware_concurrency(), policy.load() == SCHED_FIFO ? "real-time" : "ordinary");
    double oneShotMean = 0.0;
    if (count > 0) {
        std::printf("one-shot timers: %d of 5..50 ms, %d at a time\n", count, parallel);
        const CStats stats = MeasureOneShots(timer, count, parallel);
        PrintStats("lateness", stats);
        oneShotMean = stats.mean;
    }
    if (steps > 0) {
        MeasureChain(timer, steps, oneShotMean);
    }

    stopLoad = true;
    for (std::thread& thread : load) {
        thread.join();
    }
    return 0;
}
