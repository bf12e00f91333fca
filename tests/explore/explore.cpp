// Every state a player can reach from a new game (tests/support/exploration):
// fails loudly when a reachable state breaks a standing rule, when the ending
// cannot be reached from some state without a restart, or when a conversation,
// an outcome or a response row is never reached. Prints the number of states
// and the time taken.
//
//   explore [--write-winnable FILE]
// also writes the states from which the game can still be won, for a random
// walk to look its states up in (WinnableStates::Read).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/exploration.hpp"

using namespace rv::test;

int main(int argc, char** argv) {
    std::string winnablePath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-winnable") == 0 && i + 1 < argc) {
            winnablePath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: explore [--write-winnable FILE]\n");
            return 2;
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    const Exploration e = Explore(stdout);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%zu reachable states, %zu moves between them, %zu ending states, %.1f s\n", e.keys.size(),
                e.moves, e.endings, secs);
    if (!winnablePath.empty()) {
        const WinnableStates winnable(e);
        if (!winnable.Write(winnablePath)) {
            std::printf("FAIL: cannot write %s\n", winnablePath.c_str());
            return 1;
        }
        std::printf("%zu winnable states written to %s\n", winnable.size(), winnablePath.c_str());
    }
    const bool ok = e.failures == 0;
    std::printf("%s\n", ok ? "exploration: every rule held, no dead end, everything reached"
                           : "exploration FAILED");
    return ok ? 0 : 1;
}
