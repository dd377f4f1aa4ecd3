#pragma once

#include <cstddef>

// How the player's timer callbacks hand their reports over to the view's thread. Posting must not
// block on that thread, must not allocate and must not touch any window: the report is delivered
// later, in order, to a CPlayerListener on the view's thread.
class CPlayerPoster {
public:
    virtual ~CPlayerPoster() = default;
    virtual void PostProgress(std::size_t index) = 0;
    virtual void PostEnd() = 0;
    // Called on the view's thread once no callback can post any more (after a stop): reports still
    // waiting belong to the play that has ended and are dropped.
    virtual void DiscardPending() = 0;
};
