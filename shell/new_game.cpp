// A fresh game: the main window's Load, and the end of every restart.
#include "shell/shell.hpp"

namespace rv {

// NewGame does the whole reset in place: it serves both the program's first start and the last
// step of a restart, after the scene on show has been unloaded.
void Shell::NewGame() {
    SelectVerb(VerbLook);

    s.DoormanAdmits = false;
    s.HasCreditCard = false;
    s.HasLotteryTicket = false;
    s.HasDrinkCoupon = false;
    s.HasMints = false;
    s.HasRing = false;
    s.HasRose = false;

    // All three girls start in their places; the scene rows read these flags to show DFgirl1,
    // DFgirl2 and BarGirl on Load.
    s.BarGirlPresent = true;
    s.Girl1OnFloor = true;
    s.Girl2OnFloor = true;

    s.GameWon = false;
    s.MusicOn = true;

    s.BreathFresh = false;
    s.WearingNewSuit = false;
    s.Girl1Introduced = false;
    s.Girl2Introduced = false;
    s.Girl3Introduced = false;
    s.BarGirlIntroduced = false;
    s.TrashCanMoved = false;
    s.WineOrdered = false;

    // The things that puzzles move go back to their places.
    for (const MovedPlace& m : kMovedPlaces) MoveLeft(m.element, DesignedLeft(m.element));

    s.ItemCount = 0;
    s.SelectedSlot = 0;
    s.CurrentVerb = VerbLook;
    s.CurrentRoom = RoomLobby;

    // Each of the six pocket slots is blanked to a single space, the caption the save checks treat
    // as empty, then disabled and unframed; a border of 1 marks the slot in hand.
    for (int slot = 1; slot <= 6; ++slot) {
        SetCaption(Inv(slot), " ");
        SetEnabled(Inv(slot), false);
        SetBorder(Inv(slot), 0);
    }
    SetCaption(CmdInv, " ");

    SetEnabled(CmdInv, false);
    SetEnabled(CmdLook, true);
    SetEnabled(CmdTake, true);
    SetEnabled(CmdUse, true);
    Hide(CmdNext);
    Hide(CmdOK);
    SetCaption(Dialog1, " ");
    SetCaption(Dialog2, " ");
    SetMenuChecked(menuMusicOn, true);
    SetMenuChecked(menuMusicOff, false);

    // LoadScene, not ChangeScene: there is no scene to unload yet, and ChangeScene starts music
    // only when the area changes, so the lobby's track is started here directly.
    world_.LoadScene(RoomLobby);
    world_.PlayAreaMusic(World::AreaTrack(RoomLobby));
}

}  // namespace rv
