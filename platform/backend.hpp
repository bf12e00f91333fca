// The one boundary between the game and the machine: sound, pictures, message
// boxes, windows and the end of the program. Two implementations exist: the
// real one (Qt widgets + SDL2_mixer) and a headless one for tests. Nothing in
// here names a toolkit type.
#pragma once

#include <string>

#include "core/ui_model.hpp"

namespace rv {

enum class BoxKind { Ok, YesNo };        // OK without icon; Yes/No with the question icon
enum class BoxAnswer { Ok, Yes, No };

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
};

}  // namespace rv
