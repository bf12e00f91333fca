// The one boundary between the game and the machine, in both directions.
//
// Out of the game: a `Backend` plays sounds, reads scene pictures, asks the
// player in message boxes, shows and closes windows, keeps saves, and after
// every handler is handed the windows' element tables to draw (`Refresh`).
//
// Into the game: a backend delivers the player's clicks, moves, menu choices,
// close boxes and its timers' ticks through `GameInput`, and reads the tables
// of the windows it draws from there. It never reaches further into the game.
//
// Two backends exist: the real one (Qt widgets + SDL2_mixer) and a headless one
// for tests. Nothing in here names a toolkit type.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/ui_model.hpp"

namespace rv {

enum class BoxKind { Ok, YesNo };        // OK without icon; Yes/No with the question icon
enum class BoxAnswer { Ok, Yes, No };

// Every window's element table, one per FormId, whether the window is open or not.
class Forms {
public:
    Form& operator[](FormId id) { return forms_[static_cast<int>(id)]; }
    const Form& operator[](FormId id) const { return forms_[static_cast<int>(id)]; }
    auto begin() { return forms_.begin(); }
    auto end() { return forms_.end(); }
    auto begin() const { return forms_.begin(); }
    auto end() const { return forms_.end(); }

private:
    std::array<Form, kFormCount> forms_;
};

// What the store found in a save slot.
struct SlotRead {
    enum class State { Empty, Ok, Unreadable } state = State::Empty;
    std::string text;     // Ok: the slot's bytes (a store may stop reading past savefile::kMaxBytes)
    std::string problem;  // Unreadable: what the system said, for the player
};

// The game as a backend sees it: the event entry points and the windows' tables.
// Each entry point runs one handler to its end and then calls Backend::Refresh;
// a tick that arrives while a handler (or a box inside it) runs waits until
// that handler has returned.
class GameInput {
public:
    virtual ~GameInput() = default;

    virtual void Start() = 0;                                   // program start: the start window
    virtual void ClickAt(FormId form, int xPixel, int yPixel) = 0;
    virtual void MoveAt(FormId form, int xPixel, int yPixel) = 0;
    // A press by keyboard or screen reader: a mouse click at a point of the
    // element that a click can reach (ReachablePoint); nothing if there is none.
    virtual void Click(FormId form, int element) = 0;
    virtual void Tick(FormId form, int timer) = 0;
    virtual void MenuClick(int item) = 0;
    virtual void CloseBox(FormId form) = 0;                     // the title bar's close box
    virtual bool TakesInput(FormId form) const = 0;             // false while another window is modal
    virtual bool Ended() const = 0;

    // The windows as they stand; a window is on screen while its `loaded` is set.
    virtual const Forms& Windows() const = 0;
    // The room id of the scene on display (0 before the first), for a backend
    // that keeps the pictures of the places nearby at hand.
    virtual int SceneShown() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Starts a WAV file and returns at once. Any new sound stops the one playing.
    // Once: plays to its end. Looped: repeats until another sound starts.
    // Failures are silent: the game ignores sound results by design.
    virtual void PlaySound(const std::string& file, bool looped) = 0;

    // Reads a scene picture (BMP, JPEG) named relative to the working directory
    // and returns the key to store in an image's Picture. A picture that cannot be
    // read still returns its key; the backend then draws nothing for it.
    virtual std::string LoadPictureFile(const std::string& file) = 0;

    // A modal box; returns the player's answer. The handler that asked is
    // suspended meanwhile and goes on with the answer: the desktop waits in its
    // dialog's own loop, a browser suspends the whole call stack and returns to
    // the page's event loop (docs/architecture.md says why).
    virtual BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) = 0;

    // A window has been loaded and is to be shown (modal: the other windows take
    // no input until it is closed), or has been unloaded and is to disappear.
    // Its table is GameInput::Windows()[form].
    virtual void ShowWindow(FormId form, bool modal) = 0;
    virtual void CloseWindow(FormId form) = 0;

    // After every handler: draw every open window from its element table and
    // bring the toolkit's timers in line with the tables' timers.
    virtual void Refresh(const Forms& forms) = 0;

    // The program ends at once; no Unload handler runs. Also called when the
    // last window has been unloaded.
    virtual void EndProgram() = 0;

    // ---- Saved games: one text per slot, 1..8. The store only keeps texts;
    // what they mean and whether they can be trusted is the game's business.
    // A backend without a place for saves reports every slot empty and every
    // write as failed.
    virtual SlotRead ReadSlot(int slot);
    // Replaces the slot's text as a whole or not at all (a crash or a full
    // disk never leaves half a save). False, with a reason, if it failed.
    virtual bool WriteSlot(int slot, const std::string& text, std::string* problem);
    // The local date and time for a save's label, as "2026-12-13 21:45".
    virtual std::string LocalTime();

    // A modal box with a one-line text field, filled with `initial`, that takes
    // at most `maxLength` characters; returns the text, or nothing when the
    // player cancels. Suspends like ShowMessageBox.
    virtual std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                               const std::string& initial, int maxLength);
};

}  // namespace rv
