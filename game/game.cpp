/*
 * Turns backend events into game handlers. Clicks and moves are hit-tested into elements and sent,
 * by each element's click or move role, to World, Inventory, Dialogue or Shell. Menu items and
 * close boxes go straight to their handlers, and timer ticks go to the part that owns the timer.
 * Every event runs through RunHandler, which counts nesting in depth_ and repaints only when the
 * outermost handler returns. While a handler runs, input is refused and ticks are queued with
 * their timer's generation, then run one by one afterwards.
 */
#include "game/game.hpp"

#include <algorithm>

#include "shell/windows.hpp"

namespace rv {

// Members are built in declaration order, so world_ exists before inventory_, dialogue_ and shell_
// take it, and inventory_ exists before dialogue_.
Game::Game(Backend& backend)
    : Stage(backend, MakeForm),
      world_(*this),
      inventory_(*this, world_),
      dialogue_(*this, world_, inventory_),
      shell_(*this, world_) {
    // Runs in the body, so all four parts are fully built before this object is handed on as the
    // Stage::Events listener.
    Listen(*this);
}

// ---------------------------------------------------------------- handlers

template <class Fn>
void Game::RunHandler(Fn&& handler) {
    // Once the stage has ended, no handler runs at all, including nested ones.
    if (Stage::Ended()) return;
    // depth_ stays raised for the whole handler, so TakesInput refuses clicks and Tick queues
    // ticks that arrive inside it, for example while a modal box is open.
    ++depth_;
    handler();
    --depth_;
    // A nested handler returns here without painting; the outermost call does the single repaint
    // and drains the queue.
    if (depth_ > 0 || Stage::Ended()) return;
    Refresh();
    // Ticks that fell inside the handler (or inside a modal box it showed) run
    // now, each as a handler of its own with a repaint after it.
    while (!pendingTicks_.empty() && !Stage::Ended()) {
        // Taken off the front before running, so a tick queued by this tick's own handler goes to
        // the back and still runs in this loop.
        const auto [form, timer, generation] = pendingTicks_.front();
        pendingTicks_.pop_front();
        ++depth_;
        RunTick(form, timer, generation);
        --depth_;
        if (Stage::Ended()) break;
        Refresh();
    }
}

void Game::Start() {
    RunHandler([&] { OpenWindow(FormId::FrmStart, false); });
}

bool Game::TakesInput(FormId form) const {
    // Refused while any handler runs, so a click during a modal box cannot start a second handler
    // inside the first.
    if (Stage::Ended() || depth_ > 0) return false;
    const Form& f = F(form);
    if (!f.loaded) return false;
    // Any other loaded modal window blocks this one. With the help window open modally, a click on
    // the main window is dropped here.
    for (const Form& other : AllForms())
        if (other.loaded && other.modal && other.id != form) return false;
    return true;
}

void Game::ClickAt(FormId form, int x, int y) {
    if (!TakesInput(form)) return;
    // The backend reports pixels and elements are laid out in twips, so the point is converted
    // before the hit test.
    const int hit = HitTest(F(form), PixelToTwips(x), PixelToTwips(y));
    // A click outside every element does nothing, unlike a move, which still counts as one over
    // the blank area.
    if (hit < 0) return;
    RunHandler([&] { Dispatch(form, hit); });
}

void Game::Click(FormId form, int element) {
    if (!TakesInput(form)) return;
    // A press that does not come from the mouse is a mouse click at a point of
    // the element that a click can reach, so it can do nothing a click could not.
    const auto at = ReachablePoint(F(form), element);
    if (!at) return;
    ClickAt(form, at->x, at->y);
}

void Game::MoveAt(FormId form, int x, int y) {
    if (!TakesInput(form)) return;
    const int hit = HitTest(F(form), PixelToTwips(x), PixelToTwips(y));
    // hit may be -1 here; DispatchMove treats that as a move over the blank area.
    RunHandler([&] { DispatchMove(form, hit); });
}

void Game::Tick(FormId form, int timer) {
    if (Stage::Ended()) return;
    const Form& f = F(form);
    // A timer index the form does not have is dropped before anything is queued.
    if (timer < 0 || timer >= static_cast<int>(f.timers.size())) return;
    // The generation is read at arrival; RunTick later compares it through TickStillDue, so a
    // timer reset in between skips this tick.
    const unsigned generation = f.timers[timer].generation;
    if (depth_ > 0) {
        const std::tuple<FormId, int, unsigned> key{form, timer, generation};
        // Repeats of the same form, timer and generation collapse. A timer that fires three times
        // during one modal box ticks once afterwards.
        if (std::find(pendingTicks_.begin(), pendingTicks_.end(), key) == pendingTicks_.end())
            pendingTicks_.push_back(key);
        return;
    }
    RunHandler([&] { RunTick(form, timer, generation); });
}

void Game::RunTick(FormId form, int timer, unsigned generation) {
    // A timer switched off (or off and on again) since the toolkit queued its tick does not tick.
    if (!TickStillDue(form, timer, generation)) return;
    switch (form) {
        case FormId::MainForm:
            // Any other MainForm timer index reaches no handler.
            if (timer == ResetTimer) shell_.ResetTimer_Timer();
            else if (timer == DFTimer) world_.DFTimer_Timer();
            break;
        case FormId::FrmStart:
            shell_.StartWindowTick(timer);
            break;
        default:
            break;
    }
}

void Game::MenuClick(int item) {
    if (!TakesInput(FormId::MainForm)) return;
    // An index outside the menu, or a disabled item, is ignored before any handler runs.
    if (item < 0 || item >= static_cast<int>(Main().menuItems.size())) return;
    if (!Main().menuItems[item].enabled) return;
    RunHandler([&] {
        switch (item) {
            case menuSave: shell_.menuSave_Click(); break;
            case menuLoad: shell_.menuLoad_Click(); break;
            case menuRestart: shell_.menuRestart_Click(); break;
            case menuExit: shell_.menuExit_Click(); break;
            case menuMusicOn: world_.menuMusicOn_Click(); break;
            case menuMusicOff: world_.menuMusicOff_Click(); break;
            case menuRef: OpenWindow(FormId::FrmHelp, true); break;
            case menuCredits: OpenWindow(FormId::FrmCredits, true); break;
            case menuAbout: OpenWindow(FormId::FrmAbout, true); break;
            default: break;
        }
    });
}

void Game::CloseBox(FormId form) {
    if (!TakesInput(form)) return;
    // The information and ending windows have no close box: only their own
    // button closes them, so a close request from the window manager is ignored.
    if (F(form).border == Border::FixedDialog) return;
    RunHandler([&] { UnloadWindow(form); });
}

void Game::Dispatch(FormId form, int element) {
    const E e = static_cast<E>(element);
    // The element's click role, not its id, chooses the part. The id is passed on as an E or an
    // inventory index where the handler needs to know which element was clicked.
    switch (F(form).elements[element].click) {
        case ClickTo::Nothing: break;  // labels, light show, loading picture, scene picture
        case ClickTo::Verb: SelectVerb(VerbOfButton(element)); break;
        case ClickTo::ExamineRoom: world_.CmdExamine_Click(); break;
        case ClickTo::ExamineSelf: inventory_.CmdSelf_Click(); break;
        case ClickTo::NextLine: dialogue_.CmdNext_Click(); break;
        case ClickTo::EndConversation: dialogue_.CmdOK_Click(); break;
        case ClickTo::Arrow: world_.Arrow_Click(e); break;
        case ClickTo::Hotspot: inventory_.Hotspot_Click(e); break;
        case ClickTo::CloseUp: dialogue_.CloseUp_Click(e); break;
        case ClickTo::InventorySlot: inventory_.Inv_Click(InvIndex(element)); break;
        case ClickTo::StartGame: shell_.StartWindowClick(); break;
        case ClickTo::ReturnToGame: shell_.InfoWindowClick(form); break;
        case ClickTo::GoodBye: shell_.EndWindowClick(); break;
        case ClickTo::SaveSlot: shell_.SlotsWindowClick(element); break;
        case ClickTo::LeaveSlots: shell_.LeaveSlots(); break;
    }
}

void Game::DispatchMove(FormId form, int element) {
    if (form != FormId::MainForm) return;
    // Only the main window reacts to moves. Being over no element (-1) counts as Blank, regardless
    // of the element table.
    const MoveTo to = element < 0 ? MoveTo::Blank : Main().elements[element].move;
    switch (to) {
        case MoveTo::Nothing: break;
        case MoveTo::ArrowHint: world_.Arrow_MouseMove(static_cast<E>(element)); break;
        case MoveTo::Blank: world_.Blank_MouseMove(); break;
    }
}

// ---------------------------------------------------------------- windows

void Game::FormLoad(FormId form) {
    // Loading the main window is what starts a new game; other windows apart from the start window
    // need nothing on load.
    if (form == FormId::MainForm) shell_.NewGame();
    else if (form == FormId::FrmStart) shell_.StartForm_Load();
}

// Only the main window asks the shell before closing; every other window agrees to unload.
bool Game::FormQueryUnload(FormId form) { return form != FormId::MainForm || shell_.MainForm_QueryUnload(); }

void Game::FormUnloaded(FormId form) {
    // Queued ticks for the unloaded window are dropped, so none of them runs later against a
    // window that is gone.
    pendingTicks_.erase(std::remove_if(pendingTicks_.begin(), pendingTicks_.end(),
                                       [&](const auto& t) { return std::get<0>(t) == form; }),
                        pendingTicks_.end());
}

// The shell brings the save menu up to date each time this hook is called.
void Game::BeforeRefresh() { shell_.UpdateSaveMenu(); }

}  // namespace rv
