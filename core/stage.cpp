/*
 * Keeps every window's element table and stands between the game's handlers and the backend. The
 * constructor fills each form from the designed factory, and unloading a form resets it from the
 * same factory, so a window only ever starts from its designed state. Boxes raise a counter and
 * repaint before the backend blocks for the answer. The listener set by Listen, when there is one,
 * hears of loads, unload requests, unloads and every repaint. Clicked response-table rows are kept
 * as one 64-bit set per table.
 */
#include "core/stage.hpp"

#include <algorithm>

namespace rv {

Stage::Stage(Backend& backend, Form (*designed)(FormId)) : backend_(backend), designed_(designed) {
    // Every id from 0 to kFormCount - 1 is built here, so forms_ has a table for each window
    // before any handler runs.
    for (int i = 0; i < kFormCount; ++i) forms_[static_cast<FormId>(i)] = designed_(static_cast<FormId>(i));
}

// ---------------------------------------------------------------- elements

void Stage::Show(E e) {
    El(e).enabled = true;
    El(e).visible = true;
}

void Stage::Hide(E e) {
    El(e).enabled = false;
    El(e).visible = false;
}

void Stage::SetCaption(E e, const std::string& text) { El(e).caption = text.empty() ? " " : text; }

void Stage::EnableTimer(Form& form, int timer, bool on) {
    Timer& t = form.timers[timer];
    // The generation goes up only on an off-to-on switch, so enabling a running timer keeps its
    // interval and its queued ticks valid.
    if (on && !t.enabled) ++t.generation;
    t.enabled = on;
}

bool Stage::TickStillDue(FormId form, int timer, unsigned generation) const {
    const Form& f = F(form);
    // A tick for a window that is not loaded, or for a timer index outside its list, is dropped
    // rather than used to index the list.
    if (!f.loaded || timer < 0 || timer >= static_cast<int>(f.timers.size())) return false;
    const Timer& t = f.timers[timer];
    return t.enabled && t.generation == generation;
}

void Stage::SelectVerb(int verb) {
    s.CurrentVerb = static_cast<std::int16_t>(verb);
    // Only buttons listed in kVerbButtons change colour, so a verb without a button leaves every
    // one of them light grey.
    for (const VerbButton& b : kVerbButtons) SetBack(b.button, b.verb == verb ? kCyan : kLightGrey);
}

// ---------------------------------------------------------------- the machine

void Stage::LoadBackground(const std::string& file) { El(Background).picture = backend_.LoadPictureFile(file); }

BoxAnswer Stage::ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) {
    ++boxesOpen_;
    // Repainting before the backend blocks draws everything the handler changed behind the box.
    Refresh();
    const BoxAnswer answer = backend_.ShowMessageBox(text, title, kind);
    --boxesOpen_;
    // BeforeRefresh runs again once the answer is in and the count is back down, so BoxOpen is
    // already false when it runs.
    if (events_) events_->BeforeRefresh();
    return answer;
}

std::optional<std::string> Stage::AskText(const std::string& text, const std::string& title,
                                          const std::string& initial, int maxLength) {
    ++boxesOpen_;
    Refresh();
    auto answer = backend_.AskText(text, title, initial, maxLength);
    --boxesOpen_;
    if (events_) events_->BeforeRefresh();
    return answer;
}

void Stage::Refresh() {
    if (events_) events_->BeforeRefresh();
    backend_.Refresh(forms_);
}

// ---------------------------------------------------------------- windows

void Stage::OpenWindow(FormId id, bool modal) {
    Form& f = F(id);
    if (!f.loaded) {
        f.loaded = true;
        if (events_) events_->FormLoad(id);
    }
    f.modal = modal;
    backend_.ShowWindow(id, modal);
}

void Stage::UnloadWindow(FormId id) {
    Form& f = F(id);
    // Unloading a window that is not loaded does nothing and raises no events.
    if (!f.loaded) return;
    if (events_ && !events_->FormQueryUnload(id)) return;
    backend_.CloseWindow(id);
    // An unloaded window comes back in its designed state if it is loaded again.
    f = designed_(id);
    if (events_) events_->FormUnloaded(id);
    // The program ends when the last loaded window goes, for example when the only open window
    // closes.
    const bool anyLoaded = std::any_of(forms_.begin(), forms_.end(), [](const Form& x) { return x.loaded; });
    if (!anyLoaded) EndProgram();
}

void Stage::EndProgram() {
    ended_ = true;
    backend_.EndProgram();
}

// ---------------------------------------------------------------- coverage

void Stage::NoteRow(int table, int row) {
    // Rows outside 0..63 are ignored because each table's set is a single 64-bit word. A new table
    // index grows the list with empty sets.
    if (table < 0 || row < 0 || row >= 64) return;
    if (static_cast<int>(rowsAnswered_.size()) <= table) rowsAnswered_.resize(table + 1, 0);
    rowsAnswered_[table] |= std::uint64_t{1} << row;
}

std::vector<std::pair<int, int>> Stage::RowsAnswered() const {
    std::vector<std::pair<int, int>> out;
    // The output is sorted by table, then by row. For example, table 1 with bits 0 and 5 set gives
    // (1,0) then (1,5).
    for (int t = 0; t < static_cast<int>(rowsAnswered_.size()); ++t)
        for (int r = 0; r < 64; ++r)
            if (rowsAnswered_[t] & (std::uint64_t{1} << r)) out.emplace_back(t, r);
    return out;
}

}  // namespace rv
