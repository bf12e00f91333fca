// The browser platform: the page draws every open window from its element
// table as positioned DOM elements, Web Audio plays the sounds, and message
// boxes are dialogs of the page. The game logic is the same library the desktop
// runs; a box suspends the running handler (Asyncify) until the player answers.
#pragma once

#include <optional>
#include <string>

#include "platform/backend.hpp"

namespace rv {
class Game;
}

namespace rv::web {

class WebBackend : public Backend {
public:
    void Attach(Game& game) { game_ = &game; }

    void PlaySound(const std::string& file, bool looped) override;
    std::string LoadPictureFile(const std::string& file) override;
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) override;
    void ShowWindow(FormId form, bool modal) override;
    void CloseWindow(FormId form) override;
    void Refresh() override;
    void EndProgram() override;
    SlotRead ReadSlot(int slot) override;
    bool WriteSlot(int slot, const std::string& text, std::string* problem) override;
    std::string LocalTime() override;
    std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                       const std::string& initial) override;

    bool Ended() const { return ended_; }

private:
    Game* game_ = nullptr;
    bool ended_ = false;
};

// The page's view of a window: every element, timer and menu item, as JSON.
std::string FormJson(const Form& form);

// Where the page fetches a picture of the tables from: "el/LeftButton.bmp" for
// a picture carried with the game, "data/lobby.jpg" for a scene picture; ""
// for none.
std::string PictureUrl(const std::string& key);

}  // namespace rv::web
