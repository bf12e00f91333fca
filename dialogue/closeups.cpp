// The four close-up pictures: each girl's answer to every verb. TALK, or the
// item she wants, starts a conversation; the flags it changes change at once.
#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"
#include "interaction/items.hpp"
#include "interaction/responses.hpp"

namespace rv {

namespace {

// Short aliases for the verb constants keep each row of kTables below on one aligned line; nothing
// outside this file uses them.
constexpr int LOOK = VerbLook, TAKE = VerbTake, USE = VerbUse, INV = VerbInventory, TALK = VerbTalk;

// Each condition below reads only a stage flag or the inventory and guards one row of kTables.
// There, the rows for one verb run from the most specific condition down to a null one that
// answers everything else.
bool BarGirlNew(const Dialogue& g) { return !g.stage().s.BarGirlIntroduced; }
bool BarGirlMet(const Dialogue& g) { return g.stage().s.BarGirlIntroduced; }
bool Girl1New(const Dialogue& g) { return !g.stage().s.Girl1Introduced; }
bool Girl1Met(const Dialogue& g) { return g.stage().s.Girl1Introduced; }
bool Girl2New(const Dialogue& g) { return !g.stage().s.Girl2Introduced; }
bool Girl2Met(const Dialogue& g) { return g.stage().s.Girl2Introduced; }
bool Girl3New(const Dialogue& g) { return !g.stage().s.Girl3Introduced; }
bool Girl3Met(const Dialogue& g) { return g.stage().s.Girl3Introduced; }
// True until BreathFresh is set. In Dawn's table it is listed before Girl1New, so while the breath
// is bad TALK plays the breath conversation, not the introduction.
bool BadBreath(const Dialogue& g) { return !g.stage().s.BreathFresh; }
// True until GiveCard sets WearingNewSuit. Julia's TALK rows test it ahead of Girl2New, so her
// introduction needs the suit from Dawn.
bool OldClothes(const Dialogue& g) { return !g.stage().s.WearingNewSuit; }
bool HoldingWine(const Dialogue& g) { return g.inventory().Holding(item::Wine); }
bool HoldingCoupon(const Dialogue& g) { return g.inventory().Holding(item::Coupon); }
bool HoldingCard(const Dialogue& g) { return g.inventory().Holding(item::CreditCard); }
bool HoldingRing(const Dialogue& g) { return g.inventory().Holding(item::Ring); }
// Negated so that Jennifer's INV rows answer the no-rose case with text and leave the rose
// hand-over as the unconditional last row.
bool NotHoldingRose(const Dialogue& g) { return !g.inventory().Holding(item::Rose); }

// A conversation that changes the game (the wine, the card, the ring, the
// rose) has already spent the item and moved the girl when it starts; its
// outcome comes with "OK!". Talking over it would start another conversation
// and drop that outcome for good, leaving a game that cannot be won, so while
// it runs TALK on her picture does nothing and she finishes what she says.
bool OutcomeUnderway(const Dialogue& g) {
    // Next or OK on screen means a conversation is still open. CmdOK_Click hides OK, and
    // CmdNext_Click has already hidden Next on the last line, so the ConversationId left over from
    // a finished conversation stops blocking TALK.
    if (!g.stage().El(CmdNext).visible && !g.stage().El(CmdOK).visible) return false;
    // Only the wine, card, ring and rose conversations count. During an introduction or a repeat
    // talk this is false, so TALK may restart the conversation there without losing anything.
    return Dialogue::HasOutcome(g.stage().s.ConversationId);
}

// The item is spent and BarGirlPresent cleared before the first line shows. The move to the bar
// waits for OK, which runs BarGirlLeaves.
void GiveWine(Dialogue& g) {
    g.inventory().RemoveItem();
    g.stage().s.BarGirlPresent = false;
    g.StartConversation(ConvBargirlWine);
}
void TalkBarGirlAgain(Dialogue& g) { g.StartConversation(ConvBargirlAgain); }
// Setting BarGirlIntroduced first means the next TALK matches BarGirlMet and plays
// ConvBargirlAgain. INV also stops answering with InvBeforeTalk, so the wine can reach GiveWine.
void TalkBarGirlFirst(Dialogue& g) {
    g.stage().s.BarGirlIntroduced = true;
    g.StartConversation(ConvBargirlIntro);
}
// WearingNewSuit is set here, before OK runs DawnPicksASuit, so OldClothes already fails for
// Julia. Girl1OnFloor is cleared at the same moment.
void GiveCard(Dialogue& g) {
    g.inventory().RemoveItem();
    g.stage().s.Girl1OnFloor = false;
    g.stage().s.WearingNewSuit = true;
    g.StartConversation(ConvGirl1Card);
}
// Sets no flag, so this plays on every TALK until BreathFresh is set elsewhere; only then can
// TalkGirl1First mark her introduced.
void TalkGirl1Breath(Dialogue& g) { g.StartConversation(ConvGirl1Breath); }
void TalkGirl1First(Dialogue& g) {
    g.stage().s.Girl1Introduced = true;
    g.StartConversation(ConvGirl1Intro);
}
void TalkGirl1Again(Dialogue& g) { g.StartConversation(ConvGirl1Again); }
// The guest pass is not added here; RobbieHandsOverThePass adds it when OK ends ConvGirl2Ring.
void GiveRing(Dialogue& g) {
    g.inventory().RemoveItem();
    g.stage().s.Girl2OnFloor = false;
    g.StartConversation(ConvGirl2Ring);
}
void TalkGirl2Suit(Dialogue& g) { g.StartConversation(ConvGirl2Suit); }
void TalkGirl2First(Dialogue& g) {
    g.stage().s.Girl2Introduced = true;
    g.StartConversation(ConvGirl2Intro);
}
void TalkGirl2Again(Dialogue& g) { g.StartConversation(ConvGirl2Again); }
// GameWon is set as the conversation starts. The ending itself, unloading the lounge and opening
// the end window, runs only from OK.
void GiveRose(Dialogue& g) {
    g.inventory().RemoveItem();
    g.stage().s.GameWon = true;
    g.StartConversation(ConvGirl3Rose);
}
void TalkGirl3First(Dialogue& g) {
    g.stage().s.Girl3Introduced = true;
    g.StartConversation(ConvGirl3Intro);
}
void TalkGirl3Again(Dialogue& g) { g.StartConversation(ConvGirl3Again); }

using namespace txt;

// clang-format off
const ResponseTable<Dialogue> kTables[] = {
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

// A table's index here, added to the count of HotspotTables, becomes its id. Reordering or
// inserting tables therefore shifts every close-up id.
std::span<const ResponseTable<Dialogue>> CloseUpTables() { return kTables; }

void Dialogue::CloseUp_Click(E closeup) {
    const auto tables = CloseUpTables();
    // Example: with 12 hotspot tables, CloseGirl2 (index 2 in kTables) is answered with id 14.
    const int first = static_cast<int>(HotspotTables().size());
    // A linear search over the four tables; an element with no table is ignored and nothing is
    // shown.
    for (int i = 0; i < static_cast<int>(tables.size()); ++i)
        if (tables[i].element == closeup) {
            Answer(*this, stage_, first + i, tables[i]);
            return;
        }
}

}  // namespace rv
