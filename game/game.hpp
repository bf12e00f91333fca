// The game: the stage its parts play on, the parts themselves, and the event
// entry points. Each event runs one handler to its end and then the windows
// are drawn; a tick that arrives while a handler (or a modal box inside it)
// runs waits until that handler has returned.
//
// The parts, each reached through the few calls the others need:
//   World      scenes, moving between them, Examine Room, the light show, music
//   Inventory  the pockets and the items, Examine Self, the scene objects' answers
//   Dialogue   the close-ups, the conversations and their outcomes
//   Shell      new game, start window, restart and exit, information and ending windows, saves
#pragma once

#include <deque>
#include <tuple>

#include "core/port.hpp"
#include "core/stage.hpp"
#include "dialogue/dialogue.hpp"
#include "interaction/inventory.hpp"
#include "scenes/world.hpp"
#include "shell/shell.hpp"

namespace rv {

class Game final : public GameInput, public Stage, private Stage::Events {
public:
    explicit Game(Backend& backend);

    // ---- Events from a backend.
    void Start() override;
    void ClickAt(FormId form, int xPixel, int yPixel) override;
    void MoveAt(FormId form, int xPixel, int yPixel) override;
    void Click(FormId form, int element) override;
    void Tick(FormId form, int timer) override;
    void MenuClick(int item) override;
    void CloseBox(FormId form) override;
    bool Ended() const override { return Stage::Ended(); }
    bool TakesInput(FormId form) const override;
    const Forms& Windows() const override { return AllForms(); }
    int SceneShown() const override { return s.CurrentRoom; }

    // ---- The parts.
    World& world() { return world_; }
    Inventory& inventory() { return inventory_; }
    Dialogue& dialogue() { return dialogue_; }
    Shell& shell() { return shell_; }
    const Shell& shell() const { return shell_; }

private:
    void Dispatch(FormId form, int element);      // a click on an element, by its role
    void DispatchMove(FormId form, int element);
    void RunTick(FormId form, int timer, unsigned generation);
    template <class Fn> void RunHandler(Fn&& handler);

    // Stage::Events: what the windows' Load and Unload mean in this game.
    void FormLoad(FormId form) override;
    bool FormQueryUnload(FormId form) override;
    void FormUnloaded(FormId form) override;
    void BeforeRefresh() override;

    World world_;
    Inventory inventory_;
    Dialogue dialogue_;
    Shell shell_;
    int depth_ = 0;   // handlers running (a modal box nests events)
    // Ticks that arrived inside a handler, with the generation their timer had then.
    std::deque<std::tuple<FormId, int, unsigned>> pendingTicks_;
};

}  // namespace rv
