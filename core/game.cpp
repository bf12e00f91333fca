/*
 * Turns backend events into handler runs on the window tables and keeps them in order. Each event
 * is first checked by TakesInput, then run through RunHandler, where depth_ counts nesting: a
 * modal box shown inside a handler lets the backend deliver nested events, which are refused or,
 * for ticks, queued in pendingTicks_. Only when the outermost handler returns are the save menu
 * updated and the windows refreshed; queued ticks then run one at a time the same way. Once ended_
 * is set, no further event runs a handler.
 */
#include "core/game.hpp"

#include <algorithm>

#include "shell/windows.hpp"

namespace rv {

Game::Game(Backend& backend) : backend_(backend) {
    // Builds each window's designed table up front, so every later lookup by id finds one.
    for (int i = 0; i < kFormCount; ++i) forms_[static_cast<FormId>(i)] = MakeForm(static_cast<FormId>(i));
}

// ---------------------------------------------------------------- dispatch

template <class Fn>
void Game::RunHandler(Fn&& handler) {
    if (ended_) return;
    // depth_ stays above zero for the whole handler, including any modal box it opens, which is
    // what makes TakesInput refuse nested input and Tick queue nested ticks.
    ++depth_;
    handler();
    --depth_;
    // A nested run leaves the repaint to the handler it sits in. Once the program has ended,
    // nothing is repainted.
    if (depth_ > 0 || ended_) return;
    UpdateSaveMenu();
    backend_.Refresh(forms_);
    // Ticks that fell inside the handler (or inside a modal box it showed) run
    // now, each as a handler of its own with a repaint after it.
    while (!pendingTicks_.empty() && !ended_) {
        // Queued ticks run in arrival order; a tick arriving during one of them is appended and
        // picked up by this same loop.
        const auto [form, timer] = pendingTicks_.front();
        pendingTicks_.pop_front();
        // Raised so that a tick arriving while this one runs is queued rather than run inside it.
        ++depth_;
        RunTick(form, timer);
        --depth_;
        if (ended_) break;
        UpdateSaveMenu();
        backend_.Refresh(forms_);
    }
}

void Game::Start() {
    RunHandler([&] { OpenWindow(FormId::FrmStart, false); });
}

bool Game::TakesInput(FormId form) const {
    // A nested event from inside a modal box is refused. So is input to any window while another
    // loaded window is modal: with the help window open modally, main window clicks are dropped
    // but the help window's own clicks go through.
    if (ended_ || depth_ > 0) return false;
    const Form& f = F(form);
    if (!f.loaded) return false;
    for (const Form& other : forms_)
        if (other.loaded && other.modal && other.id != form) return false;
    return true;
}

void Game::ClickAt(FormId form, int x, int y) {
    if (!TakesInput(form)) return;
    // The element tables are laid out in twips, so the pixel point is converted first; a negative
    // hit means no element lies under it.
    const int hit = HitTest(F(form), PixelToTwips(x), PixelToTwips(y));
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
    // Unlike a click, a miss (-1) is still dispatched, so moving onto bare window reaches
    // Blank_MouseMove.
    RunHandler([&] { DispatchMove(form, hit); });
}

void Game::Tick(FormId form, int timer) {
    if (ended_) return;
    if (depth_ > 0) {
        // Repeats of one timer collapse into a single pending entry: a timer that ticks three
        // times during a long box runs once afterwards.
        const std::pair<FormId, int> key{form, timer};
        if (std::find(pendingTicks_.begin(), pendingTicks_.end(), key) == pendingTicks_.end())
            pendingTicks_.push_back(key);
        return;
    }
    RunHandler([&] { RunTick(form, timer); });
}

void Game::RunTick(FormId form, int timer) {
    const Form& f = F(form);
    // A timer switched off since the toolkit queued its tick does not tick.
    if (!f.loaded || timer < 0 || timer >= static_cast<int>(f.timers.size()) || !f.timers[timer].enabled)
        return;
    // Only the main window's two timers and the start window's timers have handlers; ticks on any
    // other window do nothing.
    switch (form) {
        case FormId::MainForm:
            if (timer == ResetTimer) ResetTimer_Timer();
            else if (timer == DFTimer) DFTimer_Timer();
            break;
        case FormId::FrmStart:
            StartWindowTick(timer);
            break;
        default:
            break;
    }
}

void Game::MenuClick(int item) {
    if (!TakesInput(FormId::MainForm)) return;
    if (item < 0 || item >= static_cast<int>(Main().menuItems.size())) return;
    if (!Main().menuItems[item].enabled) return;
    RunHandler([&] {
        switch (item) {
            case menuSave: menuSave_Click(); break;
            case menuLoad: menuLoad_Click(); break;
            case menuRestart: menuRestart_Click(); break;
            case menuExit: menuExit_Click(); break;
            case menuMusicOn: menuMusicOn_Click(); break;
            case menuMusicOff: menuMusicOff_Click(); break;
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
    switch (form) {
        // The main window falls through to the element switch below; each other window has its own
        // click routine.
        case FormId::MainForm: break;
        case FormId::FrmStart: StartWindowClick(element); return;
        case FormId::FrmSlots: SlotsWindowClick(element); return;
        default: InfoWindowClick(form, element); return;
    }
    const E e = static_cast<E>(element);
    // A non-zero InvIndex marks an inventory slot and is handed to Inv_Click; zero means the
    // element is not a slot.
    if (const int slot = InvIndex(e)) {
        Inv_Click(slot);
        return;
    }
    switch (e) {
        case CmdLook: SelectVerb(VerbLook); break;
        case CmdTake: SelectVerb(VerbTake); break;
        case CmdUse: SelectVerb(VerbUse); break;
        case CmdTalk: SelectVerb(VerbTalk); break;
        case CmdInv: SelectVerb(VerbInventory); break;
        case CmdExamine: CmdExamine_Click(); break;
        case CmdSelf: CmdSelf_Click(); break;
        case CmdNext: CmdNext_Click(); break;
        case CmdOK: CmdOK_Click(); break;
        // DownButton2 answers clicks here but has no mouse-move response in DispatchMove.
        case LeftButton: case RightButton: case DownButton: case DownButton2: Arrow_Click(e); break;
        case CloseGirl1: case CloseGirl2: case CloseGirl3: case CloseBargirl: CloseUp_Click(e); break;
        case BarBartender: case BarFront: case BarAshtray: case BarPool: case BarGirl: case ticket:
        case LobbyCan: case Ring: case DFgirl1: case DFgirl2: case StrDoor: case StrMan: case CSdoor:
        case creditcard: case RoseMan: case Ldoor: case Ldoorman: case Lgirl: case DSdoor: case DSClerk:
        case DScounter: case DSsign: case DSrack: case Mints:
            Hotspot_Click(e);
            break;
        default:
            break;  // labels, light show, loading picture, scene picture: no click handler
    }
}

void Game::DispatchMove(FormId form, int element) {
    if (form != FormId::MainForm) return;
    // A point over no element and a point over the scene picture both count as bare window.
    if (element < 0 || element == Background) {
        Blank_MouseMove();
        return;
    }
    switch (element) {
        case LeftButton: case RightButton: case DownButton: Arrow_MouseMove(static_cast<E>(element)); break;
        default: break;  // nothing else has mouse-move behaviour
    }
}

// ---------------------------------------------------------------- elements

void Game::Show(E e) {
    El(e).enabled = true;
    El(e).visible = true;
}

void Game::Hide(E e) {
    El(e).enabled = false;
    El(e).visible = false;
}

void Game::SetCaption(E e, const std::string& text) { El(e).caption = text.empty() ? " " : text; }

void Game::EnableTimer(Form& form, int timer, bool on) {
    Timer& t = form.timers[timer];
    // generation counts each switch from off to on; switching on a timer that is already on leaves
    // it unchanged.
    if (on && !t.enabled) ++t.generation;
    t.enabled = on;
    if (!on) {
        // A tick already queued for a timer that is now off must not run.
        const std::pair<FormId, int> key{form.id, timer};
        pendingTicks_.erase(std::remove(pendingTicks_.begin(), pendingTicks_.end(), key), pendingTicks_.end());
    }
}

// ---------------------------------------------------------------- platform

void Game::PlaySound(const std::string& file, bool looped) { backend_.PlaySound(file, looped); }

void Game::LoadBackground(const std::string& file) { El(Background).picture = backend_.LoadPictureFile(file); }

BoxAnswer Game::ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) {
    // The box ends an action: everything the handler did before it is on
    // screen behind it.
    ++boxesOpen_;
    UpdateSaveMenu();
    backend_.Refresh(forms_);
    const BoxAnswer answer = backend_.ShowMessageBox(text, title, kind);
    --boxesOpen_;
    UpdateSaveMenu();
    return answer;
}

std::optional<std::string> Game::AskText(const std::string& text, const std::string& title,
                                         const std::string& initial, int maxLength) {
    // Same bracketing as ShowMessageBox; the backend's answer, empty or not, is returned as is.
    ++boxesOpen_;
    UpdateSaveMenu();
    backend_.Refresh(forms_);
    auto answer = backend_.AskText(text, title, initial, maxLength);
    --boxesOpen_;
    UpdateSaveMenu();
    return answer;
}

void Game::OpenWindow(FormId id, bool modal) {
    Form& f = F(id);
    // Loading happens once: reopening a loaded window only changes its modality and shows it
    // again, so NewGame and StartForm_Load run on first load only.
    if (!f.loaded) {
        f.loaded = true;
        if (id == FormId::MainForm) NewGame();
        else if (id == FormId::FrmStart) StartForm_Load();
    }
    f.modal = modal;
    backend_.ShowWindow(id, modal);
}

void Game::UnloadWindow(FormId id) {
    Form& f = F(id);
    if (!f.loaded) return;
    // Closing the main window can be cancelled: a false answer leaves everything as it was.
    if (id == FormId::MainForm && !MainForm_QueryUnload()) return;
    backend_.CloseWindow(id);
    // An unloaded window comes back in its designed state if it is loaded again.
    f = MakeForm(id);
    // Ticks still pending for the closed window are dropped so they cannot reach its fresh table.
    pendingTicks_.erase(std::remove_if(pendingTicks_.begin(), pendingTicks_.end(),
                                       [&](const auto& p) { return p.first == id; }),
                        pendingTicks_.end());
    const bool anyLoaded = std::any_of(forms_.begin(), forms_.end(), [](const Form& x) { return x.loaded; });
    // Closing the last loaded window ends the program.
    if (!anyLoaded) EndProgram();
}

void Game::EndProgram() {
    // Set before the backend is told, so RunHandler's tick loop and every later event stop.
    ended_ = true;
    pendingTicks_.clear();
    backend_.EndProgram();
}

// ---------------------------------------------------------------- coverage

void Game::NoteRow(int table, int row) {
    // Each table's rows live in one 64-bit mask, so negative values and rows from 64 up are not
    // recorded; the vector grows to reach the table, new tables starting empty.
    if (table < 0 || row < 0 || row >= 64) return;
    if (static_cast<int>(rowsAnswered_.size()) <= table) rowsAnswered_.resize(table + 1, 0);
    rowsAnswered_[table] |= std::uint64_t{1} << row;
}

std::vector<std::pair<int, int>> Game::RowsAnswered() const {
    std::vector<std::pair<int, int>> out;
    for (int t = 0; t < static_cast<int>(rowsAnswered_.size()); ++t)
        for (int r = 0; r < 64; ++r)
            if (rowsAnswered_[t] & (std::uint64_t{1} << r)) out.emplace_back(t, r);
    return out;
}

}  // namespace rv
