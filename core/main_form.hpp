// The main window's element table: every named element in front-to-back order
// (buttons first), its two timers and its menu bar.
#pragma once

#include "core/game_state.hpp"
#include "core/ui_model.hpp"

namespace rv {

// Indices into the main window's element list, front to back.
enum E : int {
    // Buttons lie in front of everything else. CmdNext lies in front of CmdOK.
    CmdNext, CmdOK, CmdLook, CmdTake, CmdUse, CmdTalk, CmdInv, CmdExamine, CmdSelf,
    // Images, labels and the shape, front to back.
    Loading, DFgirl2, DFgirl1, CloseGirl1, CloseGirl2, Dialog2, Dialog1, DFfloorRed,
    Ldoorman, StrMan, StrDoor, Lgirl, CloseGirl3, DSdoor, Ldoor, RoseMan, DSsign, Mints,
    DScounter, DSClerk, BarFront, BarBartender, creditcard, CloseBargirl, ticket, LobbyCan,
    Ring, BarPool, DFfloorGreen, DFfloorBlue, DFLights3, DFLights1, DFLights2, BarGirl,
    CSdoor, DSrack, BarAshtray, Inv6, Inv5, Inv4, Inv3, Inv2, Inv1, LblInfo, LblInv,
    InvBorder, DownButton2, DownButton, Comments, RightButton, LeftButton, Background,
    kMainElementCount
};

// The inventory label array, Inv(1) .. Inv(6).
constexpr E Inv(int index) { return static_cast<E>(Inv1 - (index - 1)); }
// The slot index 1..6 of an inventory label, 0 for any other element.
constexpr int InvIndex(int element) {
    return (element >= Inv6 && element <= Inv1) ? Inv1 - element + 1 : 0;
}

// The verb buttons and the verbs they choose, in the order their colours are set.
struct VerbButton {
    E button;
    int verb;
};
inline constexpr VerbButton kVerbButtons[] = {
    {CmdLook, VerbLook}, {CmdTake, VerbTake}, {CmdUse, VerbUse}, {CmdTalk, VerbTalk}, {CmdInv, VerbInventory},
};
// The verb a button chooses; 0 for any other element.
constexpr int VerbOfButton(int element) {
    for (const VerbButton& b : kVerbButtons)
        if (b.button == element) return b.verb;
    return 0;
}
// The button of a verb; -1 for no verb.
constexpr int ButtonOfVerb(int verb) {
    for (const VerbButton& b : kVerbButtons)
        if (b.verb == verb) return b.button;
    return -1;
}

enum MainTimer : int { ResetTimer, DFTimer };

enum MainMenuItem : int {
    menuSave, menuLoad, menuRestart, menuExit, menuMusicOn, menuMusicOff, menuRef, menuCredits, menuAbout
};

// Where the two objects that move stand once moved, in twips from the window's
// left: the trash can pushed off the ring, the doorman stepped aside. Their
// home is their designed place (DesignedLeft).
inline constexpr int kLobbyCanMovedLeft = 4700;
inline constexpr int kLdoormanMovedLeft = 5320;
struct MovedPlace {
    E element;
    int left;
    bool GameState::*moved;  // the flag that says it stands moved
};
inline constexpr MovedPlace kMovedPlaces[] = {
    {LobbyCan, kLobbyCanMovedLeft, &GameState::TrashCanMoved},
    {Ldoorman, kLdoormanMovedLeft, &GameState::DoormanAdmits},
};

// Designed state of the main window; Load has not run.
Form MakeMainForm();
// An element's left edge as designed, before the story moves anything.
int DesignedLeft(E e);

}  // namespace rv
