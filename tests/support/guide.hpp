// The way through the game, one press at a time, from wherever a game stands:
// the start window, a box or an information window, a conversation, a pending
// restart, or any place and any point of the story. A random walk follows it
// for a stretch to get deep into the story, so that everything the story holds
// (every conversation, the ending) is reached in the long run.
#pragma once

#include "core/game.hpp"

namespace rv::test {

struct GuideStep {
    enum Kind { Press, Tick } kind = Press;
    FormId form = FormId::MainForm;
    int index = 0;  // the element to press, or the timer to tick
};

// The next step toward the ending window (and, once it is open, "GOOD BYE!").
// False when the guide sees no way on, which for a game that can still be won
// is a fault of the game or of the guide.
bool NextStepToEnding(const Game& g, GuideStep* step);

}  // namespace rv::test
