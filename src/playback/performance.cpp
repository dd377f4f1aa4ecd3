#include "playback/performance.h"

namespace {
// A score of ordinary length fits without growing.
constexpr std::size_t INITIAL_EVENT_ROOM = 2300;
}  // namespace

CPerformance::CPerformance() { m_events.reserve(INITIAL_EVENT_ROOM); }

std::uint64_t CPerformance::TotalDuration() const
{
    std::uint64_t total = 0;
    for (const CSoundEvent& event : m_events) {
        total += event.duration;
    }
    return total;
}
