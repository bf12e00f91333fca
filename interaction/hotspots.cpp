// What every object of every place does under every verb: one table per
// object, one row per verb and condition, in the order the verbs are tested.
#include "interaction/inventory.hpp"
#include "interaction/items.hpp"
#include "interaction/responses.hpp"
#include "interaction/texts.hpp"

namespace rv {

namespace {

// Short names so the verb column of every table lines up.
constexpr int LOOK = VerbLook, TAKE = VerbTake, USE = VerbUse, INV = VerbInventory, TALK = VerbTalk;

// ---- Conditions.
bool WineOrdered(const Inventory& g) { return g.stage().s.WineOrdered; }
// Each condition sits next to its complement, so when two rows of one verb are guarded by such a
// pair, exactly one of them answers.
bool NoWineYet(const Inventory& g) { return !g.stage().s.WineOrdered; }
// Set by MoveCan; it decides between moving the can and the already-moved line.
bool CanMoved(const Inventory& g) { return g.stage().s.TrashCanMoved; }
bool CanInPlace(const Inventory& g) { return !g.stage().s.TrashCanMoved; }
// Set only by ShowPass; it decides the LOOK, USE and TALK rows of the lounge door and the doorman.
bool Admitted(const Inventory& g) { return g.stage().s.DoormanAdmits; }
bool NotAdmitted(const Inventory& g) { return !g.stage().s.DoormanAdmits; }
// Holding also needs the INVENTORY verb to be current, which an INV row already ensures, and it
// compares the selected slot's caption exactly.
bool HoldingCoupon(const Inventory& g) { return g.Holding(item::Coupon); }
bool HoldingPass(const Inventory& g) { return g.Holding(item::LoungePass); }
// After scratching, the slot's caption is the WinTicket name and no longer matches Ticket. The
// clerk's table tests the winning ticket first and the plain one second.
bool HoldingWinningTicket(const Inventory& g) { return g.Holding(item::WinTicket); }
bool HoldingTicket(const Inventory& g) { return g.Holding(item::Ticket); }

// ---- Actions: their effects in order, ending with the box where there is one.
void TradeCouponForWine(Inventory& g) {
    // Drops the selected coupon slot first. With the coupon in slot 2 of 2, RemoveItem leaves one
    // item selected in slot 1, then AddItem puts the wine in slot 2 and selects it.
    g.RemoveItem();
    // Flips the bartender's USE rows from UseNoMoney to UseEnough.
    g.stage().s.WineOrdered = true;
    g.AddItem(item::Wine);
    // The box comes last, after the inventory and the flag already show the trade.
    g.stage().ShowMessageBox(txt::bartender::TradeBox, "Taken!");
}
// USE on a scene girl opens her close-up by changing scene, with no text of its own.
void OpenBarGirl(Inventory& g) { g.world().ChangeScene(RoomBargirl); }
void TakeTicket(Inventory& g) {
    // Hidden first, so the ticket cannot be clicked and taken a second time.
    g.stage().Hide(ticket);
    g.stage().s.HasLotteryTicket = true;
    // AddItem clicks the new slot itself under the current TAKE verb, which switches the verb to
    // INVENTORY.
    g.AddItem(item::Ticket);
    g.stage().ShowMessageBox(txt::ticket::TakeBox, "Taken!");
}
void MoveCan(Inventory& g) {
    // The can slides left to uncover the ring, and the Ring element is enabled and shown only
    // here.
    g.stage().MoveLeft(LobbyCan, kLobbyCanMovedLeft);
    g.stage().SetEnabled(Ring, true);
    g.stage().SetVisible(Ring, true);
    // Makes the next USE on the can answer can::UseAgain instead of running this action again.
    g.stage().s.TrashCanMoved = true;
    g.stage().ShowMessageBox(txt::can::MoveBox, "What's this??");
}
void TakeRing(Inventory& g) {
    // Hiding the ring is what ends its table; once hidden, it cannot be taken again.
    g.stage().Hide(Ring);
    g.stage().s.HasRing = true;
    g.AddItem(item::Ring);
    g.stage().ShowMessageBox(txt::ring::TakeBox, "Taken!");
}
// These two open the two dance-floor close-ups, one per girl.
void OpenGirl1(Inventory& g) { g.world().ChangeScene(RoomGirl1); }
void OpenGirl2(Inventory& g) { g.world().ChangeScene(RoomGirl2); }
void GetCoupon(Inventory& g) {
    // The man is hidden straight after he hands over the coupon, so there is only one coupon to be
    // had.
    g.stage().s.HasDrinkCoupon = true;
    g.AddItem(item::Coupon);
    g.stage().Hide(StrMan);
    g.stage().ShowMessageBox(txt::strman::UseBox, "Taken!");
}
// USE on the street door goes back into the club through the lobby.
void EnterClub(Inventory& g) { g.world().ChangeScene(RoomLobby); }
void TakeCard(Inventory& g) {
    // Hidden first, like the ticket, so the card cannot be taken twice.
    g.stage().Hide(creditcard);
    g.stage().s.HasCreditCard = true;
    g.AddItem(item::CreditCard);
    g.stage().ShowMessageBox(txt::card::TakeBox, "Taken!");
}
// The street theme plays on until the lounge's own replaces it (the area table says so).
void EnterLounge(Inventory& g) { g.world().ChangeScene(RoomLoungeB); }
void ShowPass(Inventory& g) {
    // The pass stays in its slot: nothing here removes it, only the admission flag changes.
    g.stage().s.DoormanAdmits = true;
    // The doorman steps aside on screen, matching LookAdmitted.
    g.stage().MoveLeft(Ldoorman, kLdoormanMovedLeft);
    g.stage().ShowMessageBox(txt::doorman::PassBox, "Right this way, sir!");
}
// USE on the lounge girl opens her close-up.
void OpenLoungeGirl(Inventory& g) { g.world().ChangeScene(RoomGirl3); }
// USE on the store door moves the hero inside, with no text of its own.
void EnterStore(Inventory& g) { g.world().ChangeScene(RoomDrugstoreB); }
void GetRose(Inventory& g) {
    // As with the coupon man, the rose man is hidden once he has given his rose.
    g.stage().s.HasRose = true;
    g.stage().Hide(RoseMan);
    g.AddItem(item::Rose);
    g.stage().ShowMessageBox(txt::roseman::UseBox, "Taken!");
}
// The clerk's words come after AddItem, so they are what stays behind the box.
void TradeTicketForMints(Inventory& g) {
    // Removes the selected item, which the row's condition has proved to be the winning ticket.
    g.RemoveItem();
    g.stage().s.HasMints = true;
    g.AddItem(item::Mints);
    // The mints on the counter leave the scene once they are in a slot.
    g.stage().Hide(Mints);
    // AddItem's own slot click has just written the inventory hint under the INVENTORY verb; this
    // caption replaces it.
    g.stage().SetCaption(Comments, txt::clerk::TradeText);
    g.stage().ShowMessageBox(txt::clerk::TradeBox, "I couldn't believe it happened to me!!");
}

using namespace txt;

// clang-format off
const ResponseTable<Inventory> kTables[] = {
    // ---------------- the club
    {BarBartender, {
        {LOOK, nullptr,       bartender::Look,       nullptr},
        {TAKE, nullptr,       bartender::Take,       nullptr},
        {USE,  NoWineYet,     bartender::UseNoMoney, nullptr},
        {USE,  WineOrdered,   bartender::UseEnough,  nullptr},
        {INV,  HoldingCoupon, nullptr,               TradeCouponForWine},
        {INV,  nullptr,       bartender::InvOther,   nullptr},
        {TALK, nullptr,       bartender::Talk,       nullptr}}},
    {BarFront, {
        {LOOK, nullptr, barfront::Look, nullptr},
        {TAKE, nullptr, barfront::Take, nullptr},
        {USE,  nullptr, barfront::Use,  nullptr},
        {INV,  nullptr, barfront::Inv,  nullptr},
        {TALK, nullptr, barfront::Talk, nullptr}}},
    {BarAshtray, {
        {LOOK, nullptr, ashtray::Look, nullptr},
        {TAKE, nullptr, ashtray::Take, nullptr},
        {USE,  nullptr, ashtray::Use,  nullptr},
        {INV,  nullptr, ashtray::Inv,  nullptr},
        {TALK, nullptr, ashtray::Talk, nullptr}}},
    {BarPool, {
        {LOOK, nullptr, pool::Look, nullptr},
        {TAKE, nullptr, pool::Take, nullptr},
        {USE,  nullptr, pool::Use,  nullptr},
        {INV,  nullptr, pool::Inv,  nullptr},
        {TALK, nullptr, pool::Talk, nullptr}}},
    {BarGirl, {
        {LOOK, nullptr, bargirl::Look, nullptr},
        {TAKE, nullptr, GirlRefusal,   nullptr},
        {USE,  nullptr, nullptr,       OpenBarGirl},
        {INV,  nullptr, bargirl::Inv,  nullptr},
        {TALK, nullptr, ApproachFirst, nullptr}}},
    {E::ticket, {
        {LOOK, nullptr, ticket::Look, nullptr},
        {TAKE, nullptr, nullptr,      TakeTicket},
        {USE,  nullptr, ticket::Use,  nullptr},
        {INV,  nullptr, NoEffect,     nullptr},
        {TALK, nullptr, ticket::Talk, nullptr}}},
    {LobbyCan, {
        {LOOK, nullptr,    can::Look,     nullptr},
        {TAKE, nullptr,    can::Take,     nullptr},
        {USE,  CanInPlace, nullptr,       MoveCan},
        {USE,  CanMoved,   can::UseAgain, nullptr},
        {INV,  nullptr,    can::Inv,      nullptr},
        {TALK, nullptr,    can::Talk,     nullptr}}},
    {Ring, {
        {LOOK, nullptr, ring::Look, nullptr},
        {TAKE, nullptr, nullptr,    TakeRing},
        {USE,  nullptr, ring::Use,  nullptr},
        {INV,  nullptr, NoEffect,   nullptr},
        {TALK, nullptr, ring::Talk, nullptr}}},
    {DFgirl1, {
        {LOOK, nullptr, dfgirl1::Look, nullptr},
        {TAKE, nullptr, GirlRefusal,   nullptr},
        {USE,  nullptr, nullptr,       OpenGirl1},
        {INV,  nullptr, dfgirl1::Inv,  nullptr},
        {TALK, nullptr, ApproachFirst, nullptr}}},
    {DFgirl2, {
        {LOOK, nullptr, dfgirl2::Look, nullptr},
        {TAKE, nullptr, GirlRefusal,   nullptr},
        {USE,  nullptr, nullptr,       OpenGirl2},
        {INV,  nullptr, TalkFirst,     nullptr},
        {TALK, nullptr, ApproachFirst, nullptr}}},
    // ---------------- the street, the clothing store and the lounge
    {StrMan, {
        {LOOK, nullptr, strman::Look, nullptr},
        {TAKE, nullptr, strman::Take, nullptr},
        {USE,  nullptr, nullptr,      GetCoupon},
        {INV,  nullptr, strman::Inv,  nullptr},
        {TALK, nullptr, strman::Talk, nullptr}}},
    {StrDoor, {
        {LOOK, nullptr, strdoor::Look, nullptr},
        {TAKE, nullptr, strdoor::Take, nullptr},
        {USE,  nullptr, nullptr,       EnterClub},
        {INV,  nullptr, strdoor::Inv,  nullptr},
        {TALK, nullptr, strdoor::Talk, nullptr}}},
    {CSdoor, {
        {LOOK, nullptr, csdoor::Look, nullptr},
        {TAKE, nullptr, csdoor::Take, nullptr},
        {USE,  nullptr, csdoor::Use,  nullptr},
        {INV,  nullptr, NoEffect,     nullptr},
        {TALK, nullptr, csdoor::Talk, nullptr}}},
    {creditcard, {
        {LOOK, nullptr, card::Look, nullptr},
        {TAKE, nullptr, nullptr,    TakeCard},
        {USE,  nullptr, card::Use,  nullptr},
        {INV,  nullptr, NoEffect,   nullptr},
        {TALK, nullptr, card::Talk, nullptr}}},
    {Ldoor, {
        {LOOK, NotAdmitted, ldoor::LookGuarded, nullptr},
        {LOOK, Admitted,    ldoor::LookOpen,    nullptr},
        {TAKE, nullptr,     ldoor::Take,        nullptr},
        {USE,  Admitted,    nullptr,            EnterLounge},
        {USE,  NotAdmitted, ldoor::UseBlocked,  nullptr},
        {INV,  nullptr,     NothingSpecial,     nullptr},
        {TALK, nullptr,     ldoor::Talk,        nullptr}}},
    {Ldoorman, {
        {LOOK, NotAdmitted, doorman::LookGuarding, nullptr},
        {LOOK, Admitted,    doorman::LookAdmitted, nullptr},
        {TAKE, nullptr,     doorman::Take,         nullptr},
        {USE,  nullptr,     doorman::Use,          nullptr},
        {INV,  HoldingPass, nullptr,               ShowPass},
        {INV,  nullptr,     doorman::InvOther,     nullptr},
        {TALK, NotAdmitted, doorman::TalkGuarding, nullptr},
        {TALK, Admitted,    doorman::TalkAdmitted, nullptr}}},
    {Lgirl, {
        {LOOK, nullptr, lgirl::Look,   nullptr},
        {TAKE, nullptr, GirlRefusal,   nullptr},
        {USE,  nullptr, nullptr,       OpenLoungeGirl},
        {INV,  nullptr, TalkFirst,     nullptr},
        {TALK, nullptr, ApproachFirst, nullptr}}},
    // ---------------- the convenience store
    {DSdoor, {
        {LOOK, nullptr, dsdoor::Look,   nullptr},
        {TAKE, nullptr, dsdoor::Take,   nullptr},
        {USE,  nullptr, nullptr,        EnterStore},
        {INV,  nullptr, NothingSpecial, nullptr},
        {TALK, nullptr, dsdoor::Talk,   nullptr}}},
    {RoseMan, {
        {LOOK, nullptr, roseman::Look, nullptr},
        {TAKE, nullptr, roseman::Take, nullptr},
        {USE,  nullptr, nullptr,       GetRose},
        {INV,  nullptr, roseman::Inv,  nullptr},
        {TALK, nullptr, roseman::Talk, nullptr}}},
    {DSClerk, {
        {LOOK, nullptr,              clerk::Look,           nullptr},
        {TAKE, nullptr,              clerk::Take,           nullptr},
        {USE,  nullptr,              clerk::Use,            nullptr},
        {INV,  HoldingWinningTicket, nullptr,               TradeTicketForMints},
        {INV,  HoldingTicket,        clerk::InvUnscratched, nullptr},
        {INV,  nullptr,              clerk::InvOther,       nullptr},
        {TALK, nullptr,              clerk::Talk,           nullptr}}},
    {DScounter, {
        {LOOK, nullptr, counter::Look, nullptr},
        {TAKE, nullptr, counter::Take, nullptr},
        {USE,  nullptr, counter::Use,  nullptr},
        {INV,  nullptr, DoesNothing,   nullptr},
        {TALK, nullptr, counter::Talk, nullptr}}},
    {DSsign, {
        {LOOK, nullptr, sign::Look,  nullptr},
        {TAKE, nullptr, sign::Take,  nullptr},
        {USE,  nullptr, sign::Use,   nullptr},
        {INV,  nullptr, DoesNothing, nullptr},
        {TALK, nullptr, sign::Talk,  nullptr}}},
    {DSrack, {
        {LOOK, nullptr, rack::Look,  nullptr},
        {TAKE, nullptr, rack::Take,  nullptr},
        {USE,  nullptr, rack::Use,   nullptr},
        {INV,  nullptr, DoesNothing, nullptr},
        {TALK, nullptr, rack::Talk,  nullptr}}},
    {Mints, {
        {LOOK, nullptr, mints::Look, nullptr},
        {TAKE, nullptr, mints::Take, nullptr},
        {USE,  nullptr, mints::Use,  nullptr},
        {INV,  nullptr, NoEffect,    nullptr},
        {TALK, nullptr, mints::Talk, nullptr}}},
};
// clang-format on

}  // namespace

// A table's id is its index here; CloseUp ids in responses.cpp start after the last one.
std::span<const ResponseTable<Inventory>> HotspotTables() { return kTables; }

void Inventory::Hotspot_Click(E hotspot) {
    // A linear search; the first table whose element matches answers.
    const auto tables = HotspotTables();
    for (int i = 0; i < static_cast<int>(tables.size()); ++i)
        if (tables[i].element == hotspot) {
            // Answer's result is not used: a verb with no row leaves everything as it was.
            Answer(*this, stage_, i, tables[i]);
            // An element with no table reaches no row and does nothing.
            return;
        }
}

}  // namespace rv
