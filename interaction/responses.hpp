// The common response model of every clickable object: a table of rows, one
// per verb and condition. The current verb is read once; the first row of that
// verb whose condition holds answers, with a text for the message area or an
// action. A verb without a row does nothing.
//
// `Context` is the part of the game whose objects the table answers for: the
// conditions and actions are handed it, and reach the rest of the game from
// there (the scene objects: Inventory; the close-ups: Dialogue).
#pragma once

#include <initializer_list>
#include <span>

#include "core/stage.hpp"

namespace rv {

template <class Context>
struct Response {
    int verb;
    bool (*when)(const Context&);   // nullptr: always
    const char* text;               // a text for Comments, or nullptr
    void (*action)(Context&);       // an action, or nullptr
};

template <class Context>
struct ResponseTable {
    E element;
    std::initializer_list<Response<Context>> rows;
};

// Answers a click on `table` (its id for Stage::NoteRow: `tableId`) under the
// current verb; false if no row answered.
template <class Context>
bool Answer(Context& context, Stage& stage, int tableId, const ResponseTable<Context>& table) {
    const int verb = stage.s.CurrentVerb;
    int index = 0;
    for (const Response<Context>& row : table.rows) {
        if (row.verb == verb && (!row.when || row.when(context))) {
            stage.NoteRow(tableId, index);
            if (row.text) stage.SetCaption(Comments, row.text);
            if (row.action) row.action(context);
            return true;
        }
        ++index;
    }
    return false;
}

}  // namespace rv
