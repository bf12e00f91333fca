// The application around the night out: a new game, the start window and its
// title sequence, restart and exit, the information and ending windows, and
// saved games.
#pragma once

#include "core/stage.hpp"
#include "scenes/world.hpp"

namespace rv {

class Shell : public OnStage {
public:
    Shell(Stage& stage, World& world) : OnStage(stage), world_(world) {}

    // A fresh game: the main window's Load, and the end of every restart.
    void NewGame();

    int TitlePhase = 0;    // the start window's own step counter
    void StartForm_Load();
    void StartWindowTick(int timer);
    void StartWindowClick();
    void InfoWindowClick(FormId form);   // "RETURN TO GAME"
    void EndWindowClick();               // "GOOD BYE!"

    void menuRestart_Click();
    void menuExit_Click();
    void ResetTimer_Timer();
    bool MainForm_QueryUnload();   // true: the close may go ahead

    // Whether the player is free to act, so that a save or a load makes sense:
    // not while a conversation pages, a box or another window waits for an
    // answer, a restart runs, or the game has been won.
    bool SavingAllowed() const;
    void UpdateSaveMenu();         // the menu items follow SavingAllowed
    void menuSave_Click();
    void menuLoad_Click();
    void SaveToSlot(int slot);
    void LoadFromSlot(int slot);
    void SlotsWindowClick(int element);
    void LeaveSlots();
    bool SlotsForSaving() const { return slotsSaving_; }

private:
    void OpenSlotsWindow(bool saving);
    void FillSlotsWindow();

    World& world_;
    bool slotsSaving_ = true;       // the slot window saves (else it loads)
};

}  // namespace rv
