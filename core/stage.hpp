// The stage every part of the game plays on: the windows' element tables, the
// game state, and the machine behind the port. The handlers only change
// element properties and call the machine through here; they never draw.
//
// What a window's Load and Unload mean, and what has to be brought up to date
// before the windows are drawn, is decided above the stage (Stage::Events),
// so nothing here knows the game's features.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.hpp"
#include "core/main_form.hpp"
#include "core/port.hpp"
#include "core/ui_model.hpp"

namespace rv {

class Stage {
public:
    class Events {
    public:
        virtual ~Events() = default;
        virtual void FormLoad(FormId form) = 0;         // a window's Load, once it counts as loaded
        virtual bool FormQueryUnload(FormId form) = 0;  // false: the window refuses to close
        virtual void FormUnloaded(FormId form) = 0;     // after it is gone
        virtual void BeforeRefresh() = 0;               // every repaint, boxes included
    };

    // `designed` makes a window's table as designed; an unloaded window comes
    // back in that state.
    Stage(Backend& backend, Form (*designed)(FormId));
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    void Listen(Events& events) { events_ = &events; }

    // ---- Windows.
    Form& F(FormId id) { return forms_[id]; }
    const Form& F(FormId id) const { return forms_[id]; }
    Form& Main() { return F(FormId::MainForm); }
    const Form& Main() const { return F(FormId::MainForm); }
    Element& El(E e) { return Main().elements[e]; }
    const Element& El(E e) const { return Main().elements[e]; }
    const Forms& AllForms() const { return forms_; }

    GameState s;  // the game state, read and written directly

    // ---- Element operations (the only way the logic changes the window).
    void Show(E e);                       // Enabled, then Visible
    void Hide(E e);                       // Enabled false, then Visible false
    void SetVisible(E e, bool v) { El(e).visible = v; }
    void SetEnabled(E e, bool v) { El(e).enabled = v; }
    void SetCaption(E e, const std::string& text);   // "" becomes " "
    void SetBack(E e, Rgb c) { El(e).backColor = c; }
    void SetBorder(E e, int style) { El(e).borderStyle = style; }
    void MoveLeft(E e, int left) { El(e).left = left; }
    void SetMenuChecked(int item, bool checked) { Main().menuItems[item].checked = checked; }
    bool MenuChecked(int item) const { return Main().menuItems[item].checked; }
    // Switching a timer on starts its interval anew; a tick queued before that,
    // or for a timer now off, does not run (see TickStillDue).
    void EnableTimer(Form& form, int timer, bool on);
    bool TickStillDue(FormId form, int timer, unsigned generation) const;
    const std::string& Caption(E e) const { return El(e).caption; }

    // The current verb: stored, and its button cyan, the others light grey.
    void SelectVerb(int verb);

    // ---- The machine.
    void PlaySound(const std::string& file, bool looped) { backend_.PlaySound(file, looped); }
    void LoadBackground(const std::string& file);   // LoadPictureFile into Background
    std::string LoadPictureFile(const std::string& file) { return backend_.LoadPictureFile(file); }
    // A box ends an action: everything the handler did before it is drawn
    // behind it. The handler waits for the answer.
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind = BoxKind::Ok);
    std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                       const std::string& initial, int maxLength);
    bool BoxOpen() const { return boxesOpen_ > 0; }
    Backend& Machine() { return backend_; }

    // ---- Windows' lifecycle.
    void OpenWindow(FormId form, bool modal);
    void UnloadWindow(FormId form);
    void EndProgram();
    bool Ended() const { return ended_; }
    void Refresh();   // everything brought up to date, then drawn

    // Every response-table row that has answered a click, by table and row, so
    // tests can tell which rows a walk through the game never reached.
    std::vector<std::pair<int, int>> RowsAnswered() const;
    void NoteRow(int table, int row);

private:
    Backend& backend_;
    Form (*designed_)(FormId);
    Events* events_ = nullptr;
    Forms forms_;
    bool ended_ = false;
    int boxesOpen_ = 0;                        // message boxes waiting for an answer
    std::vector<std::uint64_t> rowsAnswered_;  // bit sets, one per table
};

// A part of the game that plays on the stage: its handlers read and change the
// windows and the state as if they were its own.
class OnStage {
public:
    explicit OnStage(Stage& stage) : stage_(stage), s(stage.s) {}
    Stage& stage() { return stage_; }
    const Stage& stage() const { return stage_; }

protected:
    Stage& stage_;
    GameState& s;

    Form& F(FormId id) { return stage_.F(id); }
    const Form& F(FormId id) const { return stage_.F(id); }
    Form& Main() { return stage_.Main(); }
    const Form& Main() const { return stage_.Main(); }
    Element& El(E e) { return stage_.El(e); }
    const Element& El(E e) const { return stage_.El(e); }
    void Show(E e) { stage_.Show(e); }
    void Hide(E e) { stage_.Hide(e); }
    void SetVisible(E e, bool v) { stage_.SetVisible(e, v); }
    void SetEnabled(E e, bool v) { stage_.SetEnabled(e, v); }
    void SetCaption(E e, const std::string& text) { stage_.SetCaption(e, text); }
    void SetBack(E e, Rgb c) { stage_.SetBack(e, c); }
    void SetBorder(E e, int style) { stage_.SetBorder(e, style); }
    void MoveLeft(E e, int left) { stage_.MoveLeft(e, left); }
    void SetMenuChecked(int item, bool checked) { stage_.SetMenuChecked(item, checked); }
    bool MenuChecked(int item) const { return stage_.MenuChecked(item); }
    void EnableTimer(Form& form, int timer, bool on) { stage_.EnableTimer(form, timer, on); }
    const std::string& Caption(E e) const { return stage_.Caption(e); }
    void SelectVerb(int verb) { stage_.SelectVerb(verb); }
    void PlaySound(const std::string& file, bool looped) { stage_.PlaySound(file, looped); }
    void LoadBackground(const std::string& file) { stage_.LoadBackground(file); }
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind = BoxKind::Ok) {
        return stage_.ShowMessageBox(text, title, kind);
    }
    void OpenWindow(FormId form, bool modal) { stage_.OpenWindow(form, modal); }
    void UnloadWindow(FormId form) { stage_.UnloadWindow(form); }
    void EndProgram() { stage_.EndProgram(); }
};

}  // namespace rv
