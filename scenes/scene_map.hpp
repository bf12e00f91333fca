// Which places lie one step apart and the picture behind each: what a front
// end needs to keep the right scene pictures at hand and no others.
#pragma once

#include <string>
#include <vector>

namespace rv {

// The places the player can reach from `room` in one step (an arrow, a door,
// a girl's close-up and back), in the order of the walking table, each once.
std::vector<int> RoomsNextTo(int room);

// The picture the main window shows behind `room`; "" for no place.
std::string BackgroundOf(int room);

// The place a close-up is entered from and goes back to; a place is its own.
int HomeOf(int room);

// What the save slots call a place or a close-up; "" for no place.
std::string PlaceName(int room);

}  // namespace rv
