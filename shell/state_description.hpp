// One description of a game in progress: every GameState field and every
// property of the main window that the game's later behaviour depends on,
// each as a named integer with its range. Whatever needs to read a game
// whole or put it back (the exploration's state key and its restore, a save
// file) walks this one list, so a field added here reaches all of them at once
// and a field forgotten here is forgotten everywhere, visibly.
//
// Every field is an integer in [lo, hi]: flags are 0..1, a text property that
// can only take a few values (an inventory caption, the scene picture) is the
// index of its value in `valueNames`. A field whose `live` is false means
// nothing in the present state (the conversation's place once no conversation
// runs); a key may ignore it, a save may still write it.
//
// Reading:
//     ReadStateFields(game, [&](const StateField& f, int value) { ... });
// Writing (the visitor is asked for each value, in the same order):
//     bool ok = WriteStateFields(game, [&](const StateField& f, int& value) { ... });
// WriteStateFields hands the visitor the game's current value (and `live` as
// the game stands before the write), so a visitor that leaves a value alone
// keeps it. Nothing is changed unless every value
// lies in its field's range; then the properties that follow from the fields
// (verb button colours, the dialogue labels, a blank message area, the ending
// window) are brought in line, so the window looks as the state says.
//
// A text save format, for example, writes one line "name = value" per field
// (the value's name from valueNames where there is one), and on loading looks
// each field up by name, rejects an unknown name, a missing field, an unknown
// value name or a number outside [lo, hi], and only then calls
// WriteStateFields with the values it read. The field names are stable: keep
// them when the code around them is renamed, or old saves stop loading. Range
// checks keep a hand-edited file from putting the game where no play could
// lead (slot 9 of six, room 40); rules that tie fields together (SelectedSlot
// <= ItemCount, the held slots enabled) are not checked here. The music is not
// part of the state: after loading, start the area music the room calls for.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/stage.hpp"

namespace rv {

struct StateField {
    std::string name;                        // stable: "HasRing", "CmdNext.visible", "Inv(2).caption"
    int lo = 0, hi = 1;                      // the values a game can hold
    std::span<const char* const> valueNames; // empty, or the name of each value lo..hi
    bool live = true;                        // false: the value does not matter now
};

// The texts an inventory slot or the inventory verb button can show, and the
// scene pictures Background can hold; the index is the field's value.
std::span<const char* const> ItemCaptionValues();
std::span<const char* const> BackgroundPictureValues();

// Every field, in a fixed order, with the game's current values.
void ReadStateFields(const Stage& g, const std::function<void(const StateField&, int)>& visit);

// Asks the visitor for every field's value in the same order and, if all lie in
// range, puts them into the game. Returns false (game untouched) otherwise.
bool WriteStateFields(Stage& g, const std::function<void(const StateField&, int&)>& visit);

// The live fields whose value lies outside their range (a text no value name
// matches, an id past the table), one line each; empty when all fit.
std::vector<std::string> FieldsOutOfRange(const Stage& g);

// The fields as a compact byte string: two games with equal keys behave alike
// under every later event. Fields that are not live count as their `lo`. A
// value out of range is packed as the nearest end of its range, so check
// FieldsOutOfRange where that can happen.
std::string StateKey(const Stage& g);

// Puts a game into the state a key from StateKey describes. False if the key
// is not one StateKey could have made (wrong length or a value out of range).
bool RestoreStateKey(Stage& g, const std::string& key);

}  // namespace rv
