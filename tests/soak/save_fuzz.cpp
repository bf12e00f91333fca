// The save loader against damaged and hand-edited files: real saves from all
// along the way through the game, mutated at random (bits, bytes, cuts, lines
// dropped, doubled and swapped, values changed, lines swapped between saves),
// half of them with the checksum made right again so that the checks behind
// it are reached too. A mutant must be refused with a reason, or, if it is
// accepted, load into a fresh game that keeps every standing rule and saves
// again as a good save. On a failure the seed and the mutant's number are
// printed so the run can be replayed.
//   save_fuzz COUNT [SEED]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/save_file.hpp"
#include "shell/saves.hpp"
#include "tests/support/harness.hpp"

using namespace rv;
using namespace rv::test;

namespace {

std::vector<std::string> RealSaves() {
    std::vector<std::string> saves;
    Harness h;
    std::string why;
    PlayShortestPath(h, &why, [&](Harness& hh, const char* stage) {
        if (!hh.g.shell().SavingAllowed()) return;
        saves.push_back(MakeSaveText(hh.g, stage, "2026-12-13 21:45"));
        // The same place with the music off, and one light-show step on.
        hh.Menu(menuMusicOff);
        if (hh.g.Main().timers[DFTimer].enabled) hh.TickMain(DFTimer);
        saves.push_back(MakeSaveText(hh.g, stage, "2026-12-13 21:46"));
        hh.Menu(menuMusicOn);
    });
    return saves;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size() - 1;
        out.push_back(text.substr(at, nl - at + 1));
        at = nl + 1;
    }
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l;
    return out;
}

std::string Resign(std::string text) {
    const size_t last = text.rfind("checksum: ");
    if (last == std::string::npos) return text;
    text.resize(last);
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(savefile::Crc32(text)));
    return text + "checksum: " + sum + "\n";
}

struct Fuzzer {
    std::mt19937_64 rng;
    const std::vector<std::string>& bases;
    explicit Fuzzer(std::uint64_t seed, const std::vector<std::string>& b) : rng(seed), bases(b) {}
    size_t Pick(size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; }

    // A body line (not the two head lines, not the checksum).
    size_t BodyLine(const std::vector<std::string>& lines) {
        return lines.size() > 3 ? 2 + Pick(lines.size() - 3) : 0;
    }

    void Mutate(std::string& t) {
        static const char* const kValues[] = {"0", "1", "2", "-1", "7", "13", "14", "4700", "3840", "99999",
                                              "\"Rose\"", "\"Lounge Pass\"", "\" \"", "\"dance.bmp\"", "\"\"",
                                              "\"\\n\"", "\"x\\\"\"", "x"};
        std::vector<std::string> lines = Lines(t);
        switch (Pick(12)) {
            case 0:
                if (!t.empty()) t[Pick(t.size())] ^= static_cast<char>(1u << Pick(8));
                break;
            case 1:
                if (!t.empty()) t[Pick(t.size())] = static_cast<char>(rng());
                break;
            case 2:
                if (!t.empty()) {
                    const size_t at = Pick(t.size());
                    t.erase(at, 1 + Pick(20));
                }
                break;
            case 3: {
                std::string junk;
                for (size_t n = 1 + Pick(10); n > 0; --n) junk.push_back(static_cast<char>(rng()));
                t.insert(Pick(t.size() + 1), junk);
                break;
            }
            case 4: t.resize(Pick(t.size() + 1)); break;
            case 5:
                if (lines.size() > 3) {
                    const size_t i = BodyLine(lines);
                    lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
                    t = Join(lines);
                }
                break;
            case 6:
                if (lines.size() > 3) {
                    lines.erase(lines.begin() + static_cast<long>(BodyLine(lines)));
                    t = Join(lines);
                }
                break;
            case 7:
                if (lines.size() > 3) {
                    std::swap(lines[BodyLine(lines)], lines[BodyLine(lines)]);
                    t = Join(lines);
                }
                break;
            case 8:
            case 9:
                // A value changed, as a hand-editor would.
                if (lines.size() > 3) {
                    std::string& l = lines[BodyLine(lines)];
                    const size_t colon = l.find(": ");
                    if (colon != std::string::npos) l = l.substr(0, colon + 2) + kValues[Pick(std::size(kValues))] + "\n";
                    t = Join(lines);
                }
                break;
            default: {
                // Lines taken over from a save made elsewhere in the story.
                const std::vector<std::string> other = Lines(bases[Pick(bases.size())]);
                if (lines.size() > 3 && other.size() == lines.size())
                    for (size_t n = 1 + Pick(8); n > 0; --n) {
                        const size_t i = BodyLine(lines);
                        lines[i] = other[i];
                    }
                t = Join(lines);
                break;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 3000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261213;
    const std::vector<std::string> bases = RealSaves();
    if (bases.size() < 10) {
        std::printf("FAIL: only %zu real saves to start from\n", bases.size());
        return 1;
    }
    for (const std::string& b : bases)
        if (!CheckSave(b).ok()) {
            std::printf("FAIL: a real save is refused: %s\n", CheckSave(b).problem.c_str());
            return 1;
        }
    Fuzzer fz(seed, bases);
    long accepted = 0;
    std::map<int, long> refused;
    for (long i = 1; i <= count; ++i) {
        std::string t = bases[fz.Pick(bases.size())];
        for (size_t n = 1 + fz.Pick(3); n > 0; --n) fz.Mutate(t);
        if (fz.Pick(2)) t = Resign(t);
        const CheckedSave c = CheckSave(t);
        auto fail = [&](const std::string& why) {
            std::printf("FAIL at mutant %ld (seed %llu): %s\n", i, static_cast<unsigned long long>(seed), why.c_str());
            return 1;
        };
        if (!c.ok()) {
            if (c.problem.empty()) return fail("refused without a reason");
            ++refused[static_cast<int>(c.fault)];
            continue;
        }
        ++accepted;
        Harness fresh;
        fresh.Boot();
        if (!ApplySave(fresh.g.world(), c)) return fail("accepted but does not load");
        const auto bad = InvariantViolations(fresh.g);
        if (!bad.empty()) return fail("accepted, and the loaded game breaks a rule: " + bad.front());
        const CheckedSave again = CheckSave(MakeSaveText(fresh.g, c.name, c.when));
        if (!again.ok()) return fail("accepted, but the loaded game saves as a bad save: " + again.problem);
    }
    std::printf("%ld mutants, seed %llu: %ld accepted and loaded cleanly, refused:", count,
                static_cast<unsigned long long>(seed), accepted);
    const char* const kinds[] = {"", "too big", "not a save", "truncated", "newer format", "corrupt", "bad value",
                                 "inconsistent"};
    for (const auto& [k, n] : refused) std::printf(" %ld %s,", n, kinds[k]);
    std::printf(" every rule held\n");
    return 0;
}
