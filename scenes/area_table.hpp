// The areas of the town, each with its looped theme. A move between two
// scenes of one area keeps the theme playing; a move into another area
// silences the old theme first (unless the area says otherwise) and starts the
// new one.
#pragma once

#include <initializer_list>
#include <span>

namespace rv {

struct AreaRow {
    std::initializer_list<int> rooms;
    const char* theme;
    bool silencedOnEntry;  // StopSound before the move
};

std::span<const AreaRow> AreaTable();
// The row of a room; the street's for a room no row lists.
const AreaRow& AreaOf(int room);

}  // namespace rv
