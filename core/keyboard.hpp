// Keyboard play, worked out on the element tables alone so every backend offers
// the same thing: which elements Tab visits and in what order, which objects
// the keyboard marker walks through, and which verb a digit key chooses.
//
// Nothing here may offer what a mouse could not click: every list is filtered
// through the one reachability rule of the hit test.
#pragma once

#include <optional>
#include <vector>

#include "core/ui_model.hpp"

namespace rv {

// Elements in reading order: rows from top to bottom, left to right within a
// row. Two elements share a row when their vertical centres lie closer than
// half the smaller one's height, so a short button beside a tall arrow reads
// as one line, as the eye reads it.
std::vector<int> ReadingOrder(const Form& form, std::vector<int> elements);

// Every element Tab may ever visit (buttons and the pictures that act as
// buttons), in reading order. Fixed for a window: the backend builds its focus
// chain from it once and lets only the reachable ones take focus.
std::vector<int> TabStops(const Form& form);

// Whether the keyboard may give focus to (or press) this element now: the
// game's reach rule (Reachable), the same as for a click.
bool KeyboardReachable(const Form& form, int element);

// The clickable objects the marker walks through (arrow keys, Page Up/Down)
// and the hotspot reveal frames: every reachable element with the hand, the
// pictures in reading order first, then the inventory slots in their order.
std::vector<int> PointerTargets(const Form& form);

// The next (step +1) or previous (step -1) target after `current`; wraps
// round. With no current target (or one that is gone), the first or the last.
std::optional<int> StepTarget(const Form& form, std::optional<int> current, int step);

// The element a digit key chooses in this window: 1 to 5 are the verbs, left
// to right as they stand. -1 for any other key or window.
int VerbKeyElement(const Form& form, int digit);

}  // namespace rv
