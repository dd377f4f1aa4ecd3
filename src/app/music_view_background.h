#pragma once

#include <atomic>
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

// The check and the performance of a live layout, built on a thread of their own so that no key
// waits for them. The thread only reads the screen tunes, which stay as they are until it is joined,
// and copies of the settings and playback values; it writes nothing the program shows or plays. The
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
    }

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
    std::thread thread;
};
