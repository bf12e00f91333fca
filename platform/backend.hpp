// The one boundary between the game and the machine: sound, pictures, message
// boxes, windows and the end of the program. Two implementations exist: the
// real one (Qt widgets + SDL2_mixer) and a headless one for tests. Nothing in
// here names a toolkit type.
#pragma once

#include <optional>
#include <string>

#include "core/save_file.hpp"
#include "core/ui_model.hpp"

namespace rv {

enum class BoxKind { Ok, YesNo };        // OK without icon; Yes/No with the question icon
enum class BoxAnswer { Ok, Yes, No };

// What the store found in a save slot.
struct SlotRead {
    enum class State { Empty, Ok, Unreadable } state = State::Empty;
    std::string text;     // Ok: the slot's bytes (a store may stop reading past savefile::kMaxBytes)
    std::string problem;  // Unreadable: what the system said, for the player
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

    // A modal box; returns when the player has answered.
    virtual BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) = 0;

    // A window has been loaded and is to be shown (modal: the other windows take
    // no input until it is closed), or has been unloaded and is to disappear.
    virtual void ShowWindow(FormId form, bool modal) = 0;
    virtual void CloseWindow(FormId form) = 0;

    // After every handler: draw every open window from its element table and
    // bring the toolkit's timers in line with the tables' timers.
    virtual void Refresh() = 0;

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

    // A modal box with a one-line text field, filled with `initial`; returns
    // the text, or nothing when the player cancels.
    virtual std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                               const std::string& initial);
};

}  // namespace rv
