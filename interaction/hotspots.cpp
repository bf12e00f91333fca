// What every object of every place does under every verb: one table per
// object, one row per verb and condition, in the order the verbs are tested.
#include "core/game.hpp"
#include "interaction/items.hpp"
#include "interaction/responses.hpp"
#include "interaction/texts.hpp"

namespace rv {

namespace {

constexpr int LOOK = VerbLook, TAKE = VerbTake, USE = VerbUse, INV = VerbInventory, TALK = VerbTalk;

// ---- Conditions.
bool WineOrdered(const Game& g) { return g.s.WineOrdered; }
bool NoWineYet(const Game& g) { return !g.s.WineOrdered; }
bool CanMoved(const Game& g) { return g.s.TrashCanMoved; }
bool CanInPlace(const Game& g) { return !g.s.TrashCanMoved; }
bool Admitted(const Game& g) { return g.s.DoormanAdmits; }
bool NotAdmitted(const Game& g) { return !g.s.DoormanAdmits; }
bool HoldingCoupon(const Game& g) { return g.Holding(item::Coupon); }
bool HoldingPass(const Game& g) { return g.Holding(item::LoungePass); }
bool HoldingWinningTicket(const Game& g) { return g.Holding(item::WinTicket); }
bool HoldingTicket(const Game& g) { return g.Holding(item::Ticket); }

// ---- Actions: their effects in order, ending with the box where there is one.
void TradeCouponForWine(Game& g) {
    g.RemoveItem();
    g.s.WineOrdered = true;
    g.AddItem(item::Wine);
    g.ShowMessageBox(txt::bartender::TradeBox, "Taken!");
}
void OpenBarGirl(Game& g) { g.UnloadBar(); g.LoadBargirl(); }
void TakeTicket(Game& g) {
    g.Hide(ticket);
    g.s.HasLotteryTicket = true;
    g.AddItem(item::Ticket);
    g.ShowMessageBox(txt::ticket::TakeBox, "Taken!");
}
void MoveCan(Game& g) {
    g.MoveLeft(LobbyCan, kLobbyCanMovedLeft);
    g.SetEnabled(Ring, true);
    g.SetVisible(Ring, true);
    g.s.TrashCanMoved = true;
    g.ShowMessageBox(txt::can::MoveBox, "What's this??");
}
void TakeRing(Game& g) {
    g.Hide(Ring);
    g.s.HasRing = true;
    g.AddItem(item::Ring);
    g.ShowMessageBox(txt::ring::TakeBox, "Taken!");
}
void OpenGirl1(Game& g) { g.UnloadDance(); g.LoadGirl1(); }
void OpenGirl2(Game& g) { g.UnloadDance(); g.LoadGirl2(); }
void GetCoupon(Game& g) {
    g.s.HasDrinkCoupon = true;
    g.AddItem(item::Coupon);
    g.Hide(StrMan);
    g.ShowMessageBox(txt::strman::UseBox, "Taken!");
}
void EnterClub(Game& g) {
    g.StopSound();
    g.UnloadStreet();
    g.LoadLobby();
    g.PlayAreaMusic("dance.wav");
}
void TakeCard(Game& g) {
    g.Hide(creditcard);
    g.s.HasCreditCard = true;
    g.AddItem(item::CreditCard);
    g.ShowMessageBox(txt::card::TakeBox, "Taken!");
}
// The street theme plays on until the lounge's own replaces it.
void EnterLounge(Game& g) {
    g.UnloadLounge();
    g.LoadLoungeB();
    g.PlayAreaMusic("lounge.wav");
}
void ShowPass(Game& g) {
    g.s.DoormanAdmits = true;
    g.MoveLeft(Ldoorman, kLdoormanMovedLeft);
    g.ShowMessageBox(txt::doorman::PassBox, "Right this way, sir!");
}
void OpenLoungeGirl(Game& g) { g.UnloadLoungeB(); g.LoadGirl3(); }
void EnterStore(Game& g) {
    g.StopSound();
    g.UnloadDrugstoreA();
    g.LoadDrugstoreB();
    g.PlayAreaMusic("store.wav");
}
void GetRose(Game& g) {
    g.s.HasRose = true;
    g.Hide(RoseMan);
    g.AddItem(item::Rose);
    g.ShowMessageBox(txt::roseman::UseBox, "Taken!");
}
// The clerk's words come after AddItem, so they are what stays behind the box.
void TradeTicketForMints(Game& g) {
    g.RemoveItem();
    g.s.HasMints = true;
    g.AddItem(item::Mints);
    g.Hide(Mints);
    g.SetCaption(Comments, txt::clerk::TradeText);
    g.ShowMessageBox(txt::clerk::TradeBox, "I couldn't believe it happened to me!!");
}

using namespace txt;

// clang-format off
const ResponseTable kTables[] = {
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

std::span<const ResponseTable> HotspotTables() { return kTables; }

}  // namespace rv
