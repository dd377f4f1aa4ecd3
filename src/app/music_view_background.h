#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/score_checker.h"
#include "model/tune_settings.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"

class CTune;

// The check and the performance of a new layout, built on threads of their own so that no key waits
// for them. The threads only read the screen tunes, which stay as they are until they are joined,
// and copies of the settings and playback values; they write nothing the program shows or plays. The
// check after a pause with engraving while typing off reads tunes of its own instead.
struct CBackgroundBuild {
    CBackgroundBuild() = default;
    ~CBackgroundBuild() { Join(); }
    CBackgroundBuild(const CBackgroundBuild&) = delete;
    CBackgroundBuild& operator=(const CBackgroundBuild&) = delete;

    void Join()
    {
        if (thread.joinable()) {
            thread.join();
        }
        if (checkThread.joinable()) {
            checkThread.join();
        }
    }

    // Which build a report of a finished thread is about.
    std::uint64_t serial = 0;
    const std::vector<std::unique_ptr<CTune>>* tunes = nullptr;
    // The tunes of a check alone, laid out for it and freed by the program after it; no performance then.
    std::vector<std::unique_ptr<CTune>> ownTunes;
    bool checkOnly = false;
    std::string text;
    CTuneSettings settings;
    CPlaybackValues values;
    CBuildContext context;

    // The lists of the layout replaced, freed on the thread.
    CPerformance retiredPerformance;
    CMidiMessageList retiredMessages;

    std::vector<CScoreProblem> problems;
    CPerformance performance;
    CMidiMessageList messages;
    std::atomic<bool> done{false};
    // The threads still at work; a check alone has one.
    std::atomic<int> running{1};
    std::thread thread;
    // A full build checks on a thread of its own beside the one building the performance.
    std::thread checkThread;
};
