// A game on the headless backend, driven the way a player drives the real one:
// clicks and moves by pixel place (so every click goes through the hit test),
// menu commands, and timer ticks delivered by hand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/headless/headless_backend.hpp"

namespace rv::test {

struct Harness {
    HeadlessBackend be;
    Game g{be};

    // Runs the start window to its end: four title ticks, "START GAME", two
    // ticks of the leaving timer. The main window is then open in the lobby.
    void Boot();

    // A click / a move at the centre of an element of the main window.
    void ClickEl(E e);
    void MoveOver(E e);
    void MoveOverScene();                // a corner of the scene picture no object covers
    void Verb(int verb);                 // clicks the verb's button
    void Use(E hotspot) { Verb(VerbUse); ClickEl(hotspot); }
    void Look(E hotspot) { Verb(VerbLook); ClickEl(hotspot); }
    void Take(E hotspot) { Verb(VerbTake); ClickEl(hotspot); }
    void Talk(E hotspot) { Verb(VerbTalk); ClickEl(hotspot); }
    // Puts the named item in hand (TAKE on its slot) and clicks the target.
    void Give(const std::string& itemName, E target);
    int SlotOf(const std::string& itemName) const;   // 0 if not held
    void PageToEnd();                    // "Next >>" until "OK!" shows, then "OK!"
    void Menu(int item) { g.MenuClick(item); }
    void TickMain(int timer) { g.Tick(FormId::MainForm, timer); }
    void Restart();                      // "Restart Game", Yes, both timer ticks

    // Saved games, through the menu and the slot window as a player does it.
    // The store is the backend's: in memory, or the folder in be.saveDir.
    // SaveTo answers Yes to an overwrite question and names the save `name`
    // (empty: the name offered); LoadFrom answers Yes to the question.
    void SaveTo(int slot, const std::string& name = "");
    void LoadFrom(int slot);
    void ClickSlotsElement(int element);  // a click on the slot window

    // With `item` in the pocket (and the doorman's leave), opens Jennifer's
    // close-up in the lounge and hears her first talk to its end.
    void MeetJennifer(const char* item);

    // Walks by arrows and doors to a place (not a close-up) from wherever the
    // hero stands outside a close-up.
    void GoTo(int room);

    const std::string& Comments() const { return g.Caption(rv::Comments); }
    bool Shown(E e) const { return g.El(e).visible && g.El(e).enabled; }
    std::vector<E> VisibleHotspots() const;
};

// The game's standing rules, checked after every event by the long-running
// tests. Returns one line per broken rule; empty when all hold.
std::vector<std::string> InvariantViolations(const Game& g);

// Every scene object and close-up picture of the main window.
const std::vector<E>& AllHotspots();

// The shortest way through the whole game, from a fresh boot to the ending
// window. Returns false (with a reason) if a step did not do what it should.
// `between`, if given, runs after each stage of the way (it may, for example,
// save, restart and load) with the stage's name.
bool PlayShortestPath(Harness& h, std::string* why,
                      const std::function<void(Harness&, const char* stage)>& between = {});

}  // namespace rv::test
