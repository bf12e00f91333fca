/*
 * Resolves clicks on Game's scene objects and close-ups. Each click finds its table by element,
 * and Answer takes the first row matching the current verb whose condition holds, notes it, then
 * writes its text and runs its action.
 */
#include "interaction/responses.hpp"

namespace rv {

bool Answer(Game& g, int tableId, const ResponseTable& table) {
    const int verb = g.s.CurrentVerb;
    int index = 0;
    for (const Response& row : table.rows) {
        if (row.verb == verb && (!row.when || row.when(g))) {
            g.NoteRow(tableId, index);
            if (row.text) g.SetCaption(Comments, row.text);
            if (row.action) row.action(g);
            return true;
        }
        ++index;
    }
    return false;
}

void Game::Hotspot_Click(E hotspot) {
    const auto tables = HotspotTables();
    for (int i = 0; i < static_cast<int>(tables.size()); ++i)
        if (tables[i].element == hotspot) {
            Answer(*this, i, tables[i]);
            return;
        }
}

void Game::CloseUp_Click(E closeup) {
    const auto tables = CloseUpTables();
    // Close-up tables are numbered after every hotspot table, so one NoteRow id range covers both.
    const int first = static_cast<int>(HotspotTables().size());
    for (int i = 0; i < static_cast<int>(tables.size()); ++i)
        if (tables[i].element == closeup) {
            Answer(*this, first + i, tables[i]);
            return;
        }
}

}  // namespace rv
