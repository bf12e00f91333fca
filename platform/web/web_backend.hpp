// The browser platform: the page draws every open window from its element
// table as positioned DOM elements, Web Audio plays the sounds, and message
// boxes are dialogs of the page. The game logic is the same library the desktop
// runs; a box suspends the running handler (Asyncify) until the player answers.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/port.hpp"


namespace rv::web {

class WebBackend : public Backend {
public:
    void Attach(GameInput& game) { game_ = &game; }

    void PlaySound(const std::string& file, bool looped) override;
    std::string LoadPictureFile(const std::string& file) override;
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) override;
    void ShowWindow(FormId form, bool modal) override;
    void CloseWindow(FormId form) override;
    void Refresh(const Forms& forms) override;
    void EndProgram() override;
    SlotRead ReadSlot(int slot) override;
    bool WriteSlot(int slot, const std::string& text, std::string* problem) override;
    std::string LocalTime() override;
    std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                       const std::string& initial, int maxLength) override;

    bool Ended() const { return ended_; }

private:
    // What the page was last given of each window, so that a repaint hands
    // over only the elements that changed (the light show changes a few). The
    // elements are compared as they stand in the table, which is far cheaper
    // than writing each one out as JSON on every tick of a timer.
    struct Sent {
        bool valid = false;
        std::vector<int> tabStops;       // fixed for a window
        std::vector<bool> isStop;        // by element: is it a tab stop
        Form head;                       // caption, colours, menus, timers (no elements)
        std::vector<Element> elements;   // as last handed over
        std::vector<bool> reach;         // by element: keyboard-reachable when last handed over
    };
    void Sync(const Form& form);
    void SendWhole(const Form& form, Sent& sent);
    void SendChanges(const Form& form, Sent& sent);
    static void KeepHead(const Form& form, Sent& sent);

    GameInput* game_ = nullptr;
    bool ended_ = false;
    std::array<Sent, kFormCount> sent_{};
};

// The page's view of a window, as JSON: the window's own properties, its
// timers and menu items (the head), and each element by itself.
std::string FormHeadJson(const Form& form, const std::vector<int>& tabStops);
// `reach`: whether the keyboard can reach it (KeyboardReachable), which the caller
// works out once for all the tab stops.
std::string ElementJson(const Form& form, int element, bool tabStop, bool reach);

// Where the page fetches a picture of the tables from: "el/LeftButton.bmp" for
// a picture carried with the game, "data/lobby.jpg" for a scene picture; ""
// for none.
std::string PictureUrl(const std::string& key);

}  // namespace rv::web
