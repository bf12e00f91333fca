// The way through the game, one press at a time, from wherever a game stands:
// the start window, a box or an information window, a conversation, a pending
// restart, or any place and any point of the story. A random walk follows it
// for a stretch to get deep into the story, so that everything the story holds
// (every conversation, the ending) is reached in the long run.
#pragma once

#include "game/game.hpp"

namespace rv::test {

struct GuideStep {
    enum Kind { Press, Tick, Close } kind = Press;
    FormId form = FormId::MainForm;
    int index = 0;  // the element to press, or the timer to tick (Close: the window's close box)
};

// The way has some freedom: the ring and the coupon in either order, the
// credit card early or late, the bar girl met before or after the wine is
// ordered, the rose fetched before or after Julia is met, and a few detours a
// curious player takes (Dawn before the mints, Julia before the suit, the
// wrong thing offered to the bar girl, the clerk, the ring and Julia). A guide
// follows one such way, chosen by `variant`; each detour is taken once per game.
class Guide {
public:
    explicit Guide(unsigned variant = 0);

    // The next step toward the ending window (and, once it is open, "GOOD
    // BYE!"). False when the guide sees no way on, which for a game that can
    // still be won is a fault of the game or of the guide.
    bool Next(const Game& g, GuideStep* step);

private:
    bool MainWindowStep(const Game& g, GuideStep* step);

    bool ringFirst_, cardEarly_, barGirlFirst_, dawnEarly_, juliaEarly_, couponToBarGirl_, ticketToClerk_,
        itemOnRing_, roseEarly_;
    bool dawnVisited_ = false, juliaVisited_ = false, couponOffered_ = false, ticketOffered_ = false,
         ringOffered_ = false, roseOffered_ = false;
};

}  // namespace rv::test
