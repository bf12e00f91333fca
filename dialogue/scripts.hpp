// The fourteen conversation scripts as data: per conversation id its lines in
// order, each a speaker label (written into Dialog1) and a text (Dialog2).
#pragma once

#include <span>

namespace rv {

struct ScriptLine {
    const char* speaker;  // "YOU:", "GIRL:", "CHASTITY:", ..., "YOU", or "" for the narrator
    const char* text;
};

// The lines of conversation `id` (1..14); empty for any other id.
std::span<const ScriptLine> ScriptFor(int id);

}  // namespace rv
