// The four close-up pictures: each girl's answer to every verb. TALK, or the
// item she wants, starts a conversation; the flags it changes change at once.
#include "core/game.hpp"
#include "dialogue/texts.hpp"
#include "interaction/items.hpp"
#include "interaction/responses.hpp"

namespace rv {

namespace {

constexpr int LOOK = VerbLook, TAKE = VerbTake, USE = VerbUse, INV = VerbInventory, TALK = VerbTalk;

bool BarGirlNew(const Game& g) { return !g.s.BarGirlIntroduced; }
bool BarGirlMet(const Game& g) { return g.s.BarGirlIntroduced; }
bool Girl1New(const Game& g) { return !g.s.Girl1Introduced; }
bool Girl1Met(const Game& g) { return g.s.Girl1Introduced; }
bool Girl2New(const Game& g) { return !g.s.Girl2Introduced; }
bool Girl2Met(const Game& g) { return g.s.Girl2Introduced; }
bool Girl3New(const Game& g) { return !g.s.Girl3Introduced; }
bool Girl3Met(const Game& g) { return g.s.Girl3Introduced; }
bool BadBreath(const Game& g) { return !g.s.BreathFresh; }
bool OldClothes(const Game& g) { return !g.s.WearingNewSuit; }
bool HoldingWine(const Game& g) { return g.Holding(item::Wine); }
bool HoldingCoupon(const Game& g) { return g.Holding(item::Coupon); }
bool HoldingCard(const Game& g) { return g.Holding(item::CreditCard); }
bool HoldingRing(const Game& g) { return g.Holding(item::Ring); }
bool NotHoldingRose(const Game& g) { return !g.Holding(item::Rose); }

// A conversation that changes the game (the wine, the card, the ring, the
// rose) has already spent the item and moved the girl when it starts; its
// outcome comes with "OK!". Talking over it would start another conversation
// and drop that outcome for good, leaving a game that cannot be won, so while
// it runs TALK on her picture does nothing and she finishes what she says.
bool OutcomeUnderway(const Game& g) {
    if (!g.El(CmdNext).visible && !g.El(CmdOK).visible) return false;
    switch (g.s.ConversationId) {
        case ConvBargirlWine: case ConvGirl1Card: case ConvGirl2Ring: case ConvGirl3Rose: return true;
        default: return false;
    }
}

void GiveWine(Game& g) {
    g.RemoveItem();
    g.s.BarGirlPresent = false;
    g.StartConversation(ConvBargirlWine);
}
void TalkBarGirlAgain(Game& g) { g.StartConversation(ConvBargirlAgain); }
void TalkBarGirlFirst(Game& g) {
    g.s.BarGirlIntroduced = true;
    g.StartConversation(ConvBargirlIntro);
}
void GiveCard(Game& g) {
    g.RemoveItem();
    g.s.Girl1OnFloor = false;
    g.s.WearingNewSuit = true;
    g.StartConversation(ConvGirl1Card);
}
void TalkGirl1Breath(Game& g) { g.StartConversation(ConvGirl1Breath); }
void TalkGirl1First(Game& g) {
    g.s.Girl1Introduced = true;
    g.StartConversation(ConvGirl1Intro);
}
void TalkGirl1Again(Game& g) { g.StartConversation(ConvGirl1Again); }
void GiveRing(Game& g) {
    g.RemoveItem();
    g.s.Girl2OnFloor = false;
    g.StartConversation(ConvGirl2Ring);
}
void TalkGirl2Suit(Game& g) { g.StartConversation(ConvGirl2Suit); }
void TalkGirl2First(Game& g) {
    g.s.Girl2Introduced = true;
    g.StartConversation(ConvGirl2Intro);
}
void TalkGirl2Again(Game& g) { g.StartConversation(ConvGirl2Again); }
void GiveRose(Game& g) {
    g.RemoveItem();
    g.s.GameWon = true;
    g.StartConversation(ConvGirl3Rose);
}
void TalkGirl3First(Game& g) {
    g.s.Girl3Introduced = true;
    g.StartConversation(ConvGirl3Intro);
}
void TalkGirl3Again(Game& g) { g.StartConversation(ConvGirl3Again); }

using namespace txt;

// clang-format off
const ResponseTable kTables[] = {
    {CloseBargirl, {
        {LOOK, nullptr,       closebargirl::Look,          nullptr},
        {TAKE, nullptr,       closebargirl::Take,          nullptr},
        {USE,  nullptr,       closebargirl::Use,           nullptr},
        {INV,  BarGirlNew,    closebargirl::InvBeforeTalk, nullptr},
        {INV,  HoldingWine,   nullptr,                     GiveWine},
        {INV,  HoldingCoupon, closebargirl::InvCoupon,     nullptr},
        {INV,  nullptr,       closebargirl::InvOther,      nullptr},
        {TALK, OutcomeUnderway, nullptr,                   nullptr},
        {TALK, BarGirlMet,    nullptr,                     TalkBarGirlAgain},
        {TALK, nullptr,       nullptr,                     TalkBarGirlFirst}}},
    {CloseGirl1, {
        {LOOK, nullptr,     closegirl1::Look,          nullptr},
        {TAKE, nullptr,     closegirl1::Take,          nullptr},
        {USE,  Girl1Met,    closegirl1::UseIntroduced, nullptr},
        {USE,  nullptr,     closegirl1::UseStranger,   nullptr},
        {INV,  Girl1New,    StrangerReply,             nullptr},
        {INV,  HoldingCard, nullptr,                   GiveCard},
        {INV,  nullptr,     closegirl1::InvOther,      nullptr},
        {TALK, OutcomeUnderway, nullptr,               nullptr},
        {TALK, BadBreath,   nullptr,                   TalkGirl1Breath},
        {TALK, Girl1New,    nullptr,                   TalkGirl1First},
        {TALK, nullptr,     nullptr,                   TalkGirl1Again}}},
    {CloseGirl2, {
        {LOOK, nullptr,     closegirl2::Look,          nullptr},
        {TAKE, nullptr,     closegirl2::Take,          nullptr},
        {USE,  Girl2Met,    closegirl2::UseIntroduced, nullptr},
        {USE,  nullptr,     closegirl2::UseStranger,   nullptr},
        {INV,  Girl2New,    StrangerReply,             nullptr},
        {INV,  HoldingRing, nullptr,                   GiveRing},
        {INV,  nullptr,     closegirl2::InvOther,      nullptr},
        {TALK, OutcomeUnderway, nullptr,               nullptr},
        {TALK, OldClothes,  nullptr,                   TalkGirl2Suit},
        {TALK, Girl2New,    nullptr,                   TalkGirl2First},
        {TALK, nullptr,     nullptr,                   TalkGirl2Again}}},
    {CloseGirl3, {
        {LOOK, nullptr,        closegirl3::Look,          nullptr},
        {TAKE, nullptr,        closegirl3::Take,          nullptr},
        {USE,  Girl3Met,       closegirl3::UseIntroduced, nullptr},
        {USE,  nullptr,        closegirl3::UseStranger,   nullptr},
        {INV,  Girl3New,       StrangerReply,             nullptr},
        {INV,  NotHoldingRose, closegirl3::InvOther,      nullptr},
        {INV,  nullptr,        nullptr,                   GiveRose},
        {TALK, OutcomeUnderway, nullptr,                  nullptr},
        {TALK, Girl3New,       nullptr,                   TalkGirl3First},
        {TALK, nullptr,        nullptr,                   TalkGirl3Again}}},
};
// clang-format on

}  // namespace

std::span<const ResponseTable> CloseUpTables() { return kTables; }

}  // namespace rv
