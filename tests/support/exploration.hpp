// Breadth-first exploration of every state a player can reach from a new game,
// by every click on everything clickable (under whatever verb is current, the
// verb buttons included), the light-show tick, the music menu and a confirmed
// restart, and the set of those states from which the ending can still be
// reached without a restart. A state is its key (shell/state_description.hpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/game.hpp"

namespace rv::test {

struct Harness;

// One move of the exploration: a click on something clickable, the light-show
// tick, Music ON or OFF, or a confirmed restart. Small, because the walks keep
// one for every move between two states.
struct Move {
    enum Kind : std::uint8_t { Click, LightTick, MusicOn, MusicOff, Restart };
    Kind kind;
    std::int16_t x = 0, y = 0;  // client pixel of a click
    std::string Describe(const Game& g) const;
};

// Every move a player can make in this state: one click on each element a
// click can reach, at a point where it can, then the tick (while the lights
// run), the music menu and a restart.
std::vector<Move> MovesFrom(const Game& g);
void Apply(Harness& h, const Move& m);

struct Exploration {
    std::vector<std::string> keys;  // every reachable state; keys[0] is the new game
    std::vector<char> winnable;     // per state: the ending is reachable without restart or exit
    size_t moves = 0;               // moves between different states
    size_t endings = 0;             // states with the ending window open
    int failures = 0;               // rules broken, dead ends, story never reached
};

// Runs the whole exploration, writing one line per failure (with the way to
// the state) to `log`. Takes about a minute.
Exploration Explore(std::FILE* log);

// The states from which the game can still be won without a restart, to look
// states up in while something else drives the game (a random walk, say).
class WinnableStates {
public:
    WinnableStates() = default;
    explicit WinnableStates(const Exploration& e);

    // A plain file: a header line, then the keys back to back (all keys have
    // the same length). False if it cannot be written or read, or the file is
    // not one Write made for this build's state description.
    bool Write(const std::string& path) const;
    bool Read(const std::string& path);

    bool Contains(const Game& g) const;
    bool Contains(const std::string& key) const { return keys_.count(key) != 0; }
    size_t size() const { return keys_.size(); }

private:
    std::unordered_set<std::string> keys_;
};

}  // namespace rv::test
