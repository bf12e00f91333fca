/*
 * Works out, from the game as it stands, the single next press, tick or close that moves a player
 * toward the ending. Next first handles whatever sits in front of the main window: open
 * information and ending windows, modal boxes, the start window and a pending restart, in that
 * order. Only after those does MainWindowStep choose a story goal from the game state's flags.
 * Helpers turn a goal into one step: WalkStep moves one room toward a place, Under picks the verb
 * before the object, and Give and UseItem get an item into hand first. Variant bits fixed at
 * construction order the goals and pick detours, and the visited flags keep each detour to once
 * per guide.
 */
#include "tests/support/guide.hpp"

#include <map>
#include <string>

#include "interaction/items.hpp"
#include "shell/windows.hpp"

namespace rv::test {

namespace {

GuideStep PressMain(int e) { return {GuideStep::Press, FormId::MainForm, e}; }

// Slots are numbered from 1; 0 means the item is not held, which callers treat as false.
int SlotOf(const Game& g, const char* name) {
    for (int i = 1; i <= g.s.ItemCount; ++i)
        if (g.Caption(Inv(i)) == name) return i;
    return 0;
}

std::string HeldName(const Game& g) {
    // Empty when nothing is in hand, so it matches no item name.
    return g.s.SelectedSlot > 0 ? g.Caption(Inv(g.s.SelectedSlot)) : std::string();
}

E VerbButton(int verb) { return static_cast<E>(ButtonOfVerb(verb)); }

// The verb first, then the object.
GuideStep Under(const Game& g, int verb, E target) {
    // Returns one step only: when the verb is not current, the verb button is pressed and the
    // target waits for a later call.
    return PressMain(g.s.CurrentVerb == verb ? target : VerbButton(verb));
}

// Puts the item in hand under the inventory verb, then clicks the target.
bool Give(const Game& g, const char* item, E target, GuideStep* step) {
    // Getting an item to a target can take three calls: pick the slot, switch to the inventory
    // verb, click the target. Each call returns the first step still missing.
    const bool held = HeldName(g) == item;
    if (held && g.s.CurrentVerb == VerbInventory) { *step = PressMain(target); return true; }
    if (held) { *step = PressMain(CmdInv); return true; }
    const int slot = SlotOf(g, item);
    // False when the item is not held, so the caller sees no way on.
    if (slot == 0) return false;
    // A click on a slot under ACTION / USE would use the item, not pick it up.
    *step = PressMain(g.s.CurrentVerb == VerbUse ? CmdTake : Inv(slot));
    return true;
}

bool UseItem(const Game& g, const char* item, GuideStep* step) {
    const int slot = SlotOf(g, item);
    if (slot == 0) return false;
    *step = PressMain(g.s.CurrentVerb == VerbUse ? Inv(slot) : CmdUse);
    return true;
}

bool IsCloseUp(int room) { return room >= RoomGirl1 && room <= RoomBargirl; }

// One step of the walk to a place that is not a close-up: arrows along the
// club and the street, the club door from the street, the store and lounge
// doors from their fronts.
GuideStep WalkStep(const Game& g, int room) {
    // West-to-east positions, compared to choose between the left and right arrows.
    static const std::map<int, int> kClubX{{RoomBar, 0}, {RoomLobby, 1}, {RoomDance, 2}};
    static const std::map<int, int> kStreetX{
        {RoomDrugstoreA, 0}, {RoomStreet, 1}, {RoomClothing, 2}, {RoomLounge, 3}};
    const int here = g.s.CurrentRoom;
    const bool wantClub = kClubX.count(room) > 0;
    // front is the room on the walk line outside the target; for the store and lounge interiors it
    // is the room where their door is used.
    int front = room;
    if (room == RoomDrugstoreB) front = RoomDrugstoreA;
    if (room == RoomLoungeB) front = RoomLounge;
    // A close-up is left by its return arrow, and an interior by the down arrow, before any
    // walking.
    if (IsCloseUp(here)) return PressMain(DownButton2);
    if (here == RoomDrugstoreB || here == RoomLoungeB) return PressMain(DownButton);
    // From the club the street is reached through the lobby's down arrow, so from the bar or dance
    // floor the step heads toward the lobby.
    if (kClubX.count(here) && !wantClub) {
        if (here == RoomLobby) return PressMain(DownButton);
        return PressMain(here == RoomBar ? RightButton : LeftButton);
    }
    if (kStreetX.count(here) && wantClub) {
        if (here == RoomStreet) return Under(g, VerbUse, StrDoor);
        // The club door is in the street room at position 1, so only the store front (position 0)
        // steps right and every other street room steps left.
        return PressMain(kStreetX.at(here) < 1 ? RightButton : LeftButton);
    }
    if (here == front) return Under(g, VerbUse, room == RoomDrugstoreB ? DSdoor : Ldoor);
    const auto& xs = wantClub ? kClubX : kStreetX;
    // For example, from the bar (0) toward the dance floor (2) the step is the right arrow.
    return PressMain(xs.at(here) < xs.at(front) ? RightButton : LeftButton);
}

// Something done in a place: walk there first.
bool At(const Game& g, int room, int verb, E target, GuideStep* step) {
    *step = g.s.CurrentRoom == room ? Under(g, verb, target) : WalkStep(g, room);
    return true;
}

// A girl's close-up: ACTION / USE on her figure in her place opens it; there,
// TALK until she knows him, then the item she wants.
bool WithGirl(const Game& g, int place, E figure, int closeUp, E picture, bool introduced, const char* item,
              GuideStep* step) {
    // Outside the close-up only the walk or the USE on her figure is returned; inside, introduced
    // chooses between TALK and the item.
    if (g.s.CurrentRoom != closeUp) return At(g, place, VerbUse, figure, step);
    if (!introduced) { *step = Under(g, VerbTalk, picture); return true; }
    // Every caller that passes no item also passes introduced false, so Give is never reached with
    // a null name.
    return Give(g, item, picture, step);
}

}  // namespace

// Each bit turns on one choice; bit 0 is inverted, so variant 0 fetches the ring first and takes
// no detours. For example, variant 6 (bits 1 and 2) takes the card early and meets the bar girl
// first, with the ring still first.
Guide::Guide(unsigned v)
    : ringFirst_(!(v & 1)), cardEarly_(v & 2), barGirlFirst_(v & 4), dawnEarly_(v & 8), juliaEarly_(v & 16),
      couponToBarGirl_(v & 32), ticketToClerk_(v & 64), itemOnRing_(v & 128), roseEarly_(v & 256) {}

bool Guide::MainWindowStep(const Game& g, GuideStep* step) {
    const GameState& s = g.s;
    // Paging a running conversation comes before any goal, with Next before OK.
    if (g.El(CmdNext).visible && g.El(CmdNext).enabled) { *step = PressMain(CmdNext); return true; }
    if (g.El(CmdOK).visible && g.El(CmdOK).enabled) { *step = PressMain(CmdOK); return true; }
    // A detour ends with a press on its target; it counts as taken then.
    auto detour = [&](bool& taken, E target) {
        if (step->kind == GuideStep::Press && step->form == FormId::MainForm && step->index == target) taken = true;
        return true;
    };

    if (cardEarly_ && !s.HasCreditCard) return At(g, RoomClothing, VerbTake, creditcard, step);
    if (dawnEarly_ && !dawnVisited_ && !s.BreathFresh && s.Girl1OnFloor) {
        WithGirl(g, RoomDance, DFgirl1, RoomGirl1, CloseGirl1, false, nullptr, step);
        return detour(dawnVisited_, CloseGirl1);
    }
    if (juliaEarly_ && !juliaVisited_ && !s.WearingNewSuit && s.Girl2OnFloor) {
        WithGirl(g, RoomDance, DFgirl2, RoomGirl2, CloseGirl2, false, nullptr, step);
        return detour(juliaVisited_, CloseGirl2);
    }
    // Without ringFirst_, the ring waits until the coupon is held.
    const bool wantRing = !s.HasRing && (ringFirst_ || s.HasDrinkCoupon);
    if (wantRing) {
        // The offer uses the last held item, and only in the lobby once the can has been moved.
        if (itemOnRing_ && !ringOffered_ && s.TrashCanMoved && s.ItemCount > 0 && s.CurrentRoom == RoomLobby) {
            Give(g, g.Caption(Inv(s.ItemCount)).c_str(), Ring, step);
            return detour(ringOffered_, Ring);
        }
        // The can is moved with USE first, and the ring behind it is then taken.
        return At(g, RoomLobby, s.TrashCanMoved ? VerbTake : VerbUse, s.TrashCanMoved ? Ring : LobbyCan, step);
    }
    if (!s.HasDrinkCoupon) return At(g, RoomStreet, VerbUse, StrMan, step);
    // While the bar girl is present, the goals come in this order: her introduction, the coupon
    // detour, the wine order, then the wine for her.
    if (s.BarGirlPresent) {
        if (barGirlFirst_ && !s.BarGirlIntroduced)
            return WithGirl(g, RoomBar, BarGirl, RoomBargirl, CloseBargirl, false, nullptr, step);
        if (couponToBarGirl_ && !couponOffered_ && s.BarGirlIntroduced && SlotOf(g, item::Coupon)) {
            WithGirl(g, RoomBar, BarGirl, RoomBargirl, CloseBargirl, true, item::Coupon, step);
            return detour(couponOffered_, CloseBargirl);
        }
        if (!s.WineOrdered) {
            // Give does not walk, so the bar is reached first.
            if (s.CurrentRoom != RoomBar) { *step = WalkStep(g, RoomBar); return true; }
            return Give(g, item::Coupon, BarBartender, step);
        }
        return WithGirl(g, RoomBar, BarGirl, RoomBargirl, CloseBargirl, s.BarGirlIntroduced, item::Wine, step);
    }
    if (!s.HasLotteryTicket) return At(g, RoomBar, VerbTake, ticket, step);
    // A plain ticket still held is scratched with USE, unless the clerk detour comes first.
    if (SlotOf(g, item::Ticket)) {
        if (ticketToClerk_ && !ticketOffered_) {
            if (s.CurrentRoom != RoomDrugstoreB) { *step = WalkStep(g, RoomDrugstoreB); return true; }
            Give(g, item::Ticket, DSClerk, step);
            return detour(ticketOffered_, DSClerk);
        }
        return UseItem(g, item::Ticket, step);
    }
    if (!s.HasMints) {
        if (s.CurrentRoom != RoomDrugstoreB) { *step = WalkStep(g, RoomDrugstoreB); return true; }
        return Give(g, item::WinTicket, DSClerk, step);
    }
    if (!s.BreathFresh) return UseItem(g, item::Mints, step);
    if (!s.HasCreditCard) return At(g, RoomClothing, VerbTake, creditcard, step);
    if (s.Girl1OnFloor)
        return WithGirl(g, RoomDance, DFgirl1, RoomGirl1, CloseGirl1, s.Girl1Introduced, item::CreditCard, step);
    if (roseEarly_ && s.WearingNewSuit && !s.HasRose) return At(g, RoomDrugstoreA, VerbUse, RoseMan, step);
    // This detour is offered only inside the second girl's close-up, after she has been
    // introduced.
    if (s.Girl2OnFloor && roseEarly_ && !roseOffered_ && s.Girl2Introduced && s.CurrentRoom == RoomGirl2 &&
        SlotOf(g, item::Rose)) {
        Give(g, item::Rose, CloseGirl2, step);
        return detour(roseOffered_, CloseGirl2);
    }
    if (s.Girl2OnFloor)
        return WithGirl(g, RoomDance, DFgirl2, RoomGirl2, CloseGirl2, s.Girl2Introduced, item::Ring, step);
    if (!s.HasRose) return At(g, RoomDrugstoreA, VerbUse, RoseMan, step);
    if (!s.DoormanAdmits) {
        if (s.CurrentRoom != RoomLounge) { *step = WalkStep(g, RoomLounge); return true; }
        return Give(g, item::LoungePass, Ldoorman, step);
    }
    if (s.GameWon) return false;  // the last conversation has been had, yet no ending window
    return WithGirl(g, RoomLoungeB, Lgirl, RoomGirl3, CloseGirl3, s.Girl3Introduced, item::Rose, step);
}

bool Guide::Next(const Game& g, GuideStep* step) {
    // Windows are checked in a fixed order and the first loaded one decides the step.
    if (g.Ended()) return false;
    // A window in front takes the input: the ending, slot and information
    // windows close by their own button, any other by its close box.
    for (FormId f : {FormId::FrmEnd, FormId::FrmSlots, FormId::FrmHelp, FormId::FrmCredits, FormId::FrmAbout})
        if (g.F(f).loaded) {
            *step = {GuideStep::Press, f, ReturnButtonOf(g.F(f))};
            return true;
        }
    // Any other loaded modal window is shut through its close box; index is unused for Close.
    for (int i = 0; i < kFormCount; ++i) {
        const Form& f = g.F(static_cast<FormId>(i));
        if (f.loaded && f.modal) {
            *step = {GuideStep::Close, f.id, 0};
            return true;
        }
    }
    // Before the main window loads, the start button is pressed when shown; otherwise the leaving
    // timer is ticked if it runs, or else the title timer.
    if (!g.F(FormId::MainForm).loaded) {
        const Form& start = g.F(FormId::FrmStart);
        if (!start.loaded) return false;
        if (start.elements[cmdStart].visible) *step = {GuideStep::Press, FormId::FrmStart, cmdStart};
        else if (start.timers[Timer2].enabled) *step = {GuideStep::Tick, FormId::FrmStart, Timer2};
        else *step = {GuideStep::Tick, FormId::FrmStart, EventTimer};
        return true;
    }
    // A confirmed restart finishes before anything else.
    if (g.Main().timers[ResetTimer].enabled) {
        *step = {GuideStep::Tick, FormId::MainForm, ResetTimer};
        return true;
    }
    return MainWindowStep(g, step);
}

}  // namespace rv::test
