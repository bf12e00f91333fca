// The common response model of every clickable object: a table of rows, one
// per verb and condition. The current verb is read once; the first row of that
// verb whose condition holds answers, with a text for the message area or an
// action. A verb without a row does nothing.
#pragma once

#include <initializer_list>
#include <span>

#include "core/game.hpp"

namespace rv {

struct Response {
    int verb;
    bool (*when)(const Game&);   // nullptr: always
    const char* text;            // a text for Comments, or nullptr
    void (*action)(Game&);       // an action, or nullptr
};

struct ResponseTable {
    E element;
    std::initializer_list<Response> rows;
};

// Tables of the scene objects; their ids (for Game::NoteRow) are their indices.
std::span<const ResponseTable> HotspotTables();
// Tables of the four close-up pictures; ids follow the hotspot tables.
std::span<const ResponseTable> CloseUpTables();

// Answers a click on `table` under the current verb; false if no row answered.
bool Answer(Game& game, int tableId, const ResponseTable& table);

}  // namespace rv
