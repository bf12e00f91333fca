// Inventory, Examine Self and the scene objects' answers under every verb.
#include <gtest/gtest.h>

#include <functional>

#include "interaction/items.hpp"
#include "dialogue/dialogue.hpp"
#include "interaction/inventory.hpp"
#include "interaction/texts.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

// ------------------------------------------------------------ inventory

struct InventoryTest : ::testing::Test {
    Harness h;
    void SetUp() override { h.Boot(); }
    std::vector<std::string> Slots() const {
        std::vector<std::string> out;
        for (int i = 1; i <= 6; ++i) out.push_back(h.g.Caption(Inv(i)));
        return out;
    }
    int Framed() const {
        int framed = 0;
        for (int i = 1; i <= 6; ++i)
            if (h.g.El(Inv(i)).borderStyle == 1) framed = framed ? -1 : i;
        return framed;
    }
};

// Using the can first moves it aside so the ring can be clicked; Comments is set beforehand to
// show that taking writes nothing there and leaves its message to the "Taken!" box.
TEST_F(InventoryTest, TakingPutsTheNewItemInHandUnderTheInventoryVerb) {
    h.Use(LobbyCan);
    h.g.SetCaption(Comments, "behind the box");
    h.Take(Ring);
    EXPECT_EQ(h.g.s.CurrentVerb, VerbInventory);
    EXPECT_EQ(h.g.Caption(CmdInv), "Diamond Ring");
    EXPECT_TRUE(h.g.El(CmdInv).enabled);
    EXPECT_EQ(Framed(), 1);
    EXPECT_EQ(h.Comments(), "behind the box");
    ASSERT_FALSE(h.be.boxes.empty());
    EXPECT_EQ(h.be.boxes.back().title, "Taken!");
    EXPECT_EQ(h.be.boxes.back().text, "You take the diamond ring.");
    EXPECT_EQ(h.be.boxes.back().kind, BoxKind::Ok);
}

// The coupon comes from using the man rather than taking it, so the verb stays ACTION/USE; the
// Comments text matches txt::item::CouponUse, which the catalogue test pins to the same words.
TEST_F(InventoryTest, CouponFromTheStreetManKeepsActionUseCurrent) {
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    EXPECT_TRUE(h.g.s.HasDrinkCoupon);
    EXPECT_FALSE(h.Shown(StrMan));
    EXPECT_EQ(h.g.s.CurrentVerb, VerbUse);
    EXPECT_EQ(h.g.Caption(CmdInv), "Free Drink Coupon");
    EXPECT_EQ(Framed(), 1);
    EXPECT_EQ(h.Comments(), "This is good for tonight only.");
    EXPECT_EQ(h.be.boxes.back().title, "Taken!");
}

// The coupon is the only item, so giving it empties the inventory before the wine arrives, and the
// verb changes on the way.
TEST_F(InventoryTest, TradingTheOnlyItemEmptiesThenAddsUnderLook) {
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    h.GoTo(RoomBar);
    // Watch the inventory at the moment the box appears.
    struct Seen { Harness* h; int count = -1; int verb = 0; std::string text; } seen{&h};
    // The lambda captures nothing, so it converts to a plain function pointer; the Seen object
    // reaches it through duringBoxCtx set below.
    h.be.duringBox = [](void* c) {
        auto* s = static_cast<Seen*>(c);
        s->count = s->h->g.s.ItemCount;
        s->verb = s->h->g.s.CurrentVerb;
        s->text = s->h->Comments();
    };
    h.be.duringBoxCtx = &seen;
    h.Give(item::Coupon, BarBartender);
    EXPECT_TRUE(h.g.s.WineOrdered);
    // A count of 1 with LOOK current means the wine was already added and its LOOK text written
    // before the box showed, and the emptying happened before that.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.verb, VerbLook);  // the trade emptied the inventory, LOOK became current
    EXPECT_EQ(seen.text, "It is a cold glass of White Zinfandel.");
    EXPECT_EQ(Slots()[0], "Glass of Wine");
    EXPECT_EQ(h.g.Caption(CmdInv), "Glass of Wine");
    EXPECT_TRUE(h.g.El(CmdInv).enabled);
    EXPECT_EQ(Framed(), 1);
    EXPECT_EQ(h.be.boxes.back().title, "Taken!");
}

// With the ring in slot 1 the inventory never empties, so the verb stays on the inventory; the
// coupon's slot 2 is refilled by the wine, which then holds the frame.
TEST_F(InventoryTest, TradingWithOtherItemsHeldKeepsTheInventoryVerb) {
    h.Use(LobbyCan);
    h.Take(Ring);
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    h.GoTo(RoomBar);
    h.Give(item::Coupon, BarBartender);
    EXPECT_EQ(h.g.s.CurrentVerb, VerbInventory);
    EXPECT_EQ(Slots()[0], "Diamond Ring");
    EXPECT_EQ(Slots()[1], "Glass of Wine");
    EXPECT_EQ(Framed(), 2);
    EXPECT_EQ(h.g.Caption(CmdInv), "Glass of Wine");
    EXPECT_EQ(h.Comments(), "(Inventory items only work with the LOOK and ACTION/USE functions.)");
}

// Three items with slot 1 in hand: removing it shifts the ring and rose up to slots 1 and 2,
// blanks slot 3 and keeps the frame and selection on slot 1.
TEST_F(InventoryTest, RemovingFromTheMiddleMovesLaterItemsUp) {
    h.g.inventory().AddItem(item::CreditCard);
    h.g.inventory().AddItem(item::Ring);
    h.g.inventory().AddItem(item::Rose);
    h.ClickEl(Inv(1));
    // RemoveItem takes out whatever is in hand, here the credit card just selected by the click.
    h.g.inventory().RemoveItem();
    EXPECT_EQ(Slots(), (std::vector<std::string>{"Diamond Ring", "Rose", " ", " ", " ", " "}));
    EXPECT_FALSE(h.g.El(Inv(3)).enabled);
    EXPECT_EQ(Framed(), 1);
    EXPECT_EQ(h.g.s.SelectedSlot, 1);
    EXPECT_EQ(h.g.Caption(CmdInv), "Diamond Ring");
    // InvariantViolations lists every broken rule between state and elements; an empty list means
    // they agree.
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

// After two AddItem calls the later one, the ring, is in hand; removing it leaves slot 2 blank and
// moves the frame back to the card without touching the verb.
TEST_F(InventoryTest, RemovingTheLastOfSeveralMovesTheFrameUp) {
    h.g.inventory().AddItem(item::CreditCard);
    h.g.inventory().AddItem(item::Ring);
    const int verb = h.g.s.CurrentVerb;
    h.g.inventory().RemoveItem();  // the ring, in slot 2, is in hand
    EXPECT_EQ(Slots()[1], " ");
    EXPECT_EQ(Framed(), 1);
    EXPECT_EQ(h.g.Caption(CmdInv), "Credit Card");
    EXPECT_EQ(h.g.s.CurrentVerb, verb);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

// Clicking a slot under ACTION/USE uses the item at once; the callback proves the mints are gone,
// LOOK is current and the breath is fresh before the box appears.
TEST_F(InventoryTest, EatingTheOnlyItemEmptiesTheInventoryBeforeTheBox) {
    h.g.inventory().AddItem(item::Mints);
    struct Seen { Harness* h; int count = -1; int verb = 0; bool fresh = false; } seen{&h};
    h.be.duringBox = [](void* c) {
        auto* s = static_cast<Seen*>(c);
        s->count = s->h->g.s.ItemCount;
        s->verb = s->h->g.s.CurrentVerb;
        s->fresh = s->h->g.s.BreathFresh;
    };
    h.be.duringBoxCtx = &seen;
    h.g.SetCaption(Comments, "untouched");
    h.Verb(VerbUse);
    h.ClickEl(Inv(1));
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(seen.verb, VerbLook);
    EXPECT_TRUE(seen.fresh);
    EXPECT_EQ(h.be.boxes.back().title, "MMMMM, minty!");
    EXPECT_EQ(h.Comments(), "untouched");
    EXPECT_FALSE(h.g.El(CmdInv).enabled);
    EXPECT_EQ(h.g.Caption(CmdInv), " ");
}

// HasLotteryTicket is set by hand because only AddItem is called here; scratching renames slot 2
// in place, so the count, frame and flag all stay as they were.
TEST_F(InventoryTest, ScratchingTheTicketChangesItInPlace) {
    h.g.inventory().AddItem(item::Ring);
    h.g.inventory().AddItem(item::Ticket);
    h.g.s.HasLotteryTicket = true;
    h.Verb(VerbUse);
    h.ClickEl(Inv(2));
    EXPECT_EQ(h.Comments(), txt::item::TicketScratch);
    EXPECT_EQ(Slots()[1], "Winning Lottery Ticket");
    EXPECT_EQ(h.g.Caption(CmdInv), "Winning Lottery Ticket");
    EXPECT_EQ(Framed(), 2);
    EXPECT_EQ(h.g.s.ItemCount, 2);
    EXPECT_TRUE(h.g.s.HasLotteryTicket);
    // Scratched once, it stays scratched.
    h.ClickEl(Inv(2));
    EXPECT_EQ(h.Comments(), txt::item::WinningUse);
}

// Each row picks a verb and clicks a slot; a null comments entry means the click must leave
// "before" in Comments, and verbAfter is the verb expected afterwards.
TEST_F(InventoryTest, SlotClicksByVerb) {
    h.g.inventory().AddItem(item::Ring);
    h.g.inventory().AddItem(item::Rose);
    struct Row {
        int verb;
        int slot;
        const char* comments;
        int verbAfter;
    };
    const Row rows[] = {
        {VerbLook, 1, "It's a beautiful diamond ring!", VerbLook},
        {VerbUse, 2, txt::item::RoseUse, VerbUse},
        {VerbTalk, 1, "(Inventory items only work with the LOOK and ACTION/USE functions.)", VerbTalk},
        {VerbTake, 2, nullptr, VerbInventory},
        {VerbInventory, 1, "(Inventory items only work with the LOOK and ACTION/USE functions.)", VerbInventory},
    };
    // All rows share one harness, so each one sets its own verb and resets Comments first; the
    // frame and hand follow the clicked slot under every verb.
    for (const Row& r : rows) {
        h.Verb(r.verb);
        h.g.SetCaption(Comments, "before");
        h.ClickEl(Inv(r.slot));
        EXPECT_EQ(Framed(), r.slot);
        // The inventory button always mirrors the caption of the slot just clicked.
        EXPECT_EQ(h.g.Caption(CmdInv), h.g.Caption(Inv(r.slot)));
        // Streaming the verb number names the failing row in gtest's output.
        EXPECT_EQ(h.Comments(), r.comments ? r.comments : "before") << "verb " << r.verb;
        EXPECT_EQ(h.g.s.CurrentVerb, r.verbAfter);
    }
}

// Pins three catalogue texts word for word, then checks that each item answers LOOK and USE.
TEST(ItemCatalogue, QuotedTextsAndEveryItemAnswersLookAndUse) {
    EXPECT_STREQ(txt::item::CouponUse, "This is good for tonight only.");
    EXPECT_STREQ(txt::item::WineLook, "It is a cold glass of White Zinfandel.");
    EXPECT_STREQ(txt::item::RingLook, "It's a beautiful diamond ring!");
    for (const char* name : {item::Coupon, item::Wine, item::Ticket, item::WinTicket, item::Mints,
                             item::CreditCard, item::Ring, item::Rose, item::LoungePass}) {
        for (int verb : {VerbLook, VerbUse}) {
            // A fresh harness for each item and verb, since using an item can consume it or change
            // the game.
            Harness h;
            h.Boot();
            h.g.inventory().AddItem(name);
            h.Verb(verb);
            // A single space is the baseline; an answer shows as a changed Comments or as one more
            // box.
            h.g.SetCaption(Comments, " ");
            const size_t boxes = h.be.boxes.size();
            h.ClickEl(Inv(1));
            // Either channel counts, because some items answer only with a box (as the mints do)
            // and others only in Comments.
            EXPECT_TRUE(h.Comments() != " " || h.be.boxes.size() > boxes) << name << " under verb " << verb;
        }
    }
}

// ------------------------------------------------------------ Examine Self

TEST(ExamineSelf, BreathAndClothesInEachStateTheGameReaches) {
    // TAKE is chosen first so the test can show that Examine Self leaves the current verb alone.
    Harness h;
    h.Boot();
    h.Verb(VerbTake);
    struct Row {
        bool fresh, suit;
        const char* clause;
        char last;
    };
    const Row rows[] = {{false, false, txt::self::BadBreathOldClothes, '.'},
                        {true, false, txt::self::FreshBreathOldClothes, '.'},
                        {true, true, txt::self::FreshBreathNewSuit, '!'}};
    // Each row sets breath and clothes directly, clicks twice and expects the same text both
    // times, so examining changes nothing it reports on.
    for (const Row& r : rows) {
        h.g.s.BreathFresh = r.fresh;
        h.g.s.WearingNewSuit = r.suit;
        h.ClickEl(CmdSelf);
        const std::string text = h.Comments();
        EXPECT_EQ(text, std::string(txt::self::Opening) + r.clause);
        EXPECT_EQ(text.back(), r.last);
        h.ClickEl(CmdSelf);
        EXPECT_EQ(h.Comments(), text);
        EXPECT_EQ(h.g.s.CurrentVerb, VerbTake);
    }
    // The opening is a sentence, two spaces, then "You find that" with nothing after it.
    const std::string opening = txt::self::Opening;
    // The opening must contain a full stop followed by two spaces.
    EXPECT_NE(opening.find(".  "), std::string::npos);
    // 13 is the length of "You find that", so the opening must end on those words with nothing
    // after.
    EXPECT_EQ(opening.substr(opening.size() - 13), "You find that");
    // Each clause starts with exactly one space: " b" gives index 1, "ba" gives 0 and "  " gives
    // npos, so only a single leading space passes.
    for (const Row& r : rows) EXPECT_EQ(std::string(r.clause).substr(0, 2).find_first_not_of(' '), 1u);
}

// ------------------------------------------------------------ hotspots

// Puts the game in a state, in the right room, with the given item in hand if any.
struct Case {
    // Label used in failure messages and, through the name generator below, in the test's name.
    const char* what;
    int room;
    // Runs after Boot and before GoTo, so flags such as Admitted are in place when the room is
    // entered.
    std::function<void(Harness&)> setup;  // may be empty
    // The element clicked once the verb or held item is set.
    E hotspot;
    int verb;
    // When set, it replaces verb: the item is put in hand, which makes the inventory verb current.
    const char* held;          // put in hand under the inventory verb, or nullptr
    const char* comments;      // expected message text, or nullptr: not checked
    const char* boxTitle;      // expected box, or nullptr: no box
};

// gtest calls this to print a Case, so failures show its label instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Boots, applies setup, enters the room, readies the verb or item, marks Comments and the box
// count, clicks the hotspot, then checks text, box and invariants in that order.
void RunCase(const Case& c, Harness& h) {
    h.Boot();
    if (c.setup) c.setup(h);
    h.GoTo(c.room);
    // ASSERT stops this case when the room could not be entered, since every later check would be
    // meaningless.
    ASSERT_EQ(h.g.s.CurrentRoom, c.room) << c.what;
    if (c.held) {
        h.Verb(VerbLook);  // an item added under ACTION / USE would be used at once
        // SlotOf returns 0 when the item is absent, so an item the setup already gave is not added
        // twice.
        if (!h.SlotOf(c.held)) h.g.inventory().AddItem(c.held);
        // A slot clicked under TAKE is put in hand and switches the verb to the inventory, as
        // SlotClicksByVerb shows.
        h.Verb(VerbTake);
        h.ClickEl(Inv(h.SlotOf(c.held)));
    } else {
        h.Verb(c.verb);
    }
    // "before" is a marker: cases expecting it check that the click wrote nothing to Comments.
    h.g.SetCaption(Comments, "before");
    const size_t boxes = h.be.boxes.size();
    h.ClickEl(c.hotspot);
    if (c.comments) EXPECT_EQ(h.Comments(), c.comments) << c.what;
    if (c.boxTitle) {
        // Exactly one new box, with the given title and the Ok kind.
        ASSERT_EQ(h.be.boxes.size(), boxes + 1) << c.what;
        EXPECT_EQ(h.be.boxes.back().title, c.boxTitle) << c.what;
        EXPECT_EQ(h.be.boxes.back().kind, BoxKind::Ok) << c.what;
    } else {
        EXPECT_EQ(h.be.boxes.size(), boxes) << c.what;
    }
    // Only the first violation is printed; the full list is still checked for emptiness.
    const auto bad = InvariantViolations(h.g);
    EXPECT_TRUE(bad.empty()) << c.what << ": " << (bad.empty() ? "" : bad.front());
}

// Sets the flag and puts the can at 4700, the place a USE on it leaves it, as the trash can test
// checks.
void CanMoved(Harness& h) {
    h.g.s.TrashCanMoved = true;
    h.g.MoveLeft(LobbyCan, 4700);
}
void BarGirlGone(Harness& h) { h.g.s.BarGirlPresent = false; }
// Sets the flag and puts the doorman at 5320, where showing the pass leaves him.
void Admitted(Harness& h) {
    h.g.s.DoormanAdmits = true;
    h.g.MoveLeft(Ldoorman, 5320);
}
// Fresh breath and the new suit, with dance girl 1 taken off the floor; the rose man case uses
// this state.
void Suited(Harness& h) {
    h.g.s.BreathFresh = true;
    h.g.s.WearingNewSuit = true;
    h.g.s.Girl1OnFloor = false;
}

// The answers given word for word, and every action with its box.
const Case kCases[] = {
    // the club
    {"bar counter can't be lifted", RoomBar, {}, BarFront, VerbTake, nullptr, "Yeah right, as if you can lift it!!!", nullptr},
    {"ashtray look", RoomBar, {}, BarAshtray, VerbLook, nullptr, "This is a small ashtray.", nullptr},
    {"ashtray take", RoomBar, {}, BarAshtray, VerbTake, nullptr, "You don't need to take the ashtray.", nullptr},
    {"pool table take", RoomBar, {}, BarPool, VerbTake, nullptr, "You can't lift a pool table, I'm sorry.", nullptr},
    {"bar girl take", RoomBar, {}, BarGirl, VerbTake, nullptr, "You can't just take her!", nullptr},
    {"bar girl talk", RoomBar, {}, BarGirl, VerbTalk, nullptr, txt::ApproachFirst, nullptr},
    {"bartender refuses other items", RoomBar, {}, BarBartender, VerbInventory, item::Ring, "The bartender doesn't need that.", nullptr},
    {"bartender before the trade", RoomBar, {}, BarBartender, VerbUse, nullptr, txt::bartender::UseNoMoney, nullptr},
    {"bartender after the trade", RoomBar, [](Harness& h) { h.g.s.WineOrdered = true; }, BarBartender, VerbUse, nullptr, txt::bartender::UseEnough, nullptr},
    {"coupon for wine", RoomBar, [](Harness& h) { h.g.s.HasDrinkCoupon = true; }, BarBartender, VerbInventory, item::Coupon, nullptr, "Taken!"},
    {"ticket offered", RoomBar, [](Harness& h) { BarGirlGone(h); }, ticket, VerbInventory, item::Ring, "That doesn't do anything.", nullptr},
    {"ticket taken", RoomBar, [](Harness& h) { BarGirlGone(h); }, ticket, VerbTake, nullptr, "before", "Taken!"},
    {"can moved", RoomLobby, {}, LobbyCan, VerbUse, nullptr, "before", "What's this??"},
    {"can moved again", RoomLobby, CanMoved, LobbyCan, VerbUse, nullptr, txt::can::UseAgain, nullptr},
    {"ring offered", RoomLobby, CanMoved, Ring, VerbInventory, item::Rose, "That doesn't do anything.", nullptr},
    {"dance girl 1 take", RoomDance, {}, DFgirl1, VerbTake, nullptr, "You can't just take her!", nullptr},
    {"dance girl 1 offered", RoomDance, {}, DFgirl1, VerbInventory, item::Ring, txt::dfgirl1::Inv, nullptr},
    {"dance girl 2 look", RoomDance, {}, DFgirl2, VerbLook, nullptr, "Hey, this girl's really cute!", nullptr},
    {"dance girl 2 offered", RoomDance, {}, DFgirl2, VerbInventory, item::Ring, txt::TalkFirst, nullptr},
    {"dance girl 2 talk", RoomDance, {}, DFgirl2, VerbTalk, nullptr, txt::ApproachFirst, nullptr},
    // the street, the clothing store and the lounge
    {"coupon man offered", RoomStreet, {}, StrMan, VerbInventory, item::Ring, "Don't give that to him.", nullptr},
    {"street door talk", RoomStreet, {}, StrDoor, VerbTalk, nullptr, "Please don't talk to the door!", nullptr},
    {"clothing store locked", RoomClothing, {}, CSdoor, VerbUse, nullptr, "The door is locked, you can't go inside!", nullptr},
    {"clothing store offered", RoomClothing, {}, CSdoor, VerbInventory, item::Ring, "That doesn't do anything.", nullptr},
    {"card offered", RoomClothing, {}, creditcard, VerbInventory, item::Ring, "That doesn't do anything.", nullptr},
    {"card taken", RoomClothing, {}, creditcard, VerbTake, nullptr, "before", "Taken!"},
    {"lounge door take", RoomLounge, {}, Ldoor, VerbTake, nullptr, "Don't try to take the door.", nullptr},
    {"lounge door offered", RoomLounge, {}, Ldoor, VerbInventory, item::Ring, "That doesn't do anything special.", nullptr},
    {"lounge door blocked", RoomLounge, {}, Ldoor, VerbUse, nullptr, txt::ldoor::UseBlocked, nullptr},
    {"lounge door look, guarded", RoomLounge, {}, Ldoor, VerbLook, nullptr, txt::ldoor::LookGuarded, nullptr},
    {"lounge door look, open", RoomLounge, Admitted, Ldoor, VerbLook, nullptr, txt::ldoor::LookOpen, nullptr},
    {"doorman take", RoomLounge, {}, Ldoorman, VerbTake, nullptr, "The doorman's not budging!", nullptr},
    {"doorman use", RoomLounge, {}, Ldoorman, VerbUse, nullptr, "Don't grope the doorman.", nullptr},
    {"doorman bribed", RoomLounge, {}, Ldoorman, VerbInventory, item::Ring, "Bribes won't work on this guard!", nullptr},
    {"doorman talk, guarding", RoomLounge, {}, Ldoorman, VerbTalk, nullptr, txt::doorman::TalkGuarding, nullptr},
    {"doorman talk, admitted", RoomLounge, Admitted, Ldoorman, VerbTalk, nullptr, txt::doorman::TalkAdmitted, nullptr},
    {"doorman look, admitted", RoomLounge, Admitted, Ldoorman, VerbLook, nullptr, txt::doorman::LookAdmitted, nullptr},
    {"pass shown", RoomLounge, {}, Ldoorman, VerbInventory, item::LoungePass, "before", "Right this way, sir!"},
    {"pass shown again", RoomLounge, Admitted, Ldoorman, VerbInventory, item::LoungePass, "before", "Right this way, sir!"},
    {"lounge girl take", RoomLoungeB, Admitted, Lgirl, VerbTake, nullptr, "You can't just take her!", nullptr},
    {"lounge girl offered", RoomLoungeB, Admitted, Lgirl, VerbInventory, item::Rose, txt::TalkFirst, nullptr},
    // the convenience store
    {"store door offered", RoomDrugstoreA, {}, DSdoor, VerbInventory, item::Ring, "That doesn't do anything special.", nullptr},
    {"rose man", RoomDrugstoreA, Suited, RoseMan, VerbUse, nullptr, txt::item::RoseUse, "Taken!"},
    {"clerk take", RoomDrugstoreB, {}, DSClerk, VerbTake, nullptr, "Nah, he's already taken!", nullptr},
    {"clerk offered other", RoomDrugstoreB, {}, DSClerk, VerbInventory, item::Ring, "He doesn't need that.", nullptr},
    {"clerk offered unscratched", RoomDrugstoreB, {}, DSClerk, VerbInventory, item::Ticket, txt::clerk::InvUnscratched, nullptr},
    {"clerk trade", RoomDrugstoreB, {}, DSClerk, VerbInventory, item::WinTicket, txt::clerk::TradeText, "I couldn't believe it happened to me!!"},
    {"counter take", RoomDrugstoreB, {}, DScounter, VerbTake, nullptr, "It's impossible to lift the counter!", nullptr},
    {"counter offered", RoomDrugstoreB, {}, DScounter, VerbInventory, item::Ring, "That does nothing.", nullptr},
    {"sign offered", RoomDrugstoreB, {}, DSsign, VerbInventory, item::Ring, "That does nothing.", nullptr},
    {"rack offered", RoomDrugstoreB, {}, DSrack, VerbInventory, item::Ring, "That does nothing.", nullptr},
    {"mints offered", RoomDrugstoreB, {}, Mints, VerbInventory, item::Ring, "That doesn't do anything.", nullptr},
};

// Parameterized fixture: one test instance per entry of kCases.
class Hotspots : public ::testing::TestWithParam<Case> {};

TEST_P(Hotspots, Answer) {
    Harness h;
    RunCase(GetParam(), h);
}

// gtest names allow only letters, digits and underscores, so every other character becomes '_';
// "lounge door look, guarded" becomes "lounge_door_look__guarded".
INSTANTIATE_TEST_SUITE_P(AllObjects, Hotspots, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.what;
    // The cast to unsigned char keeps isalnum defined for characters with the high bit set.
    for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The first TAKE lands on the can in front of the ring, so the ring stays on the floor and the
// can's TAKE text is shown.
TEST(HotspotEffects, TrashCanUncoversTheRingAndStaysMoved) {
    Harness h;
    h.Boot();
    h.Take(Ring);  // the click lands on the can in front of it
    EXPECT_FALSE(h.g.s.HasRing);
    EXPECT_EQ(h.Comments(), txt::can::Take);
    h.Use(LobbyCan);
    EXPECT_EQ(h.g.El(LobbyCan).left, 4700);
    EXPECT_TRUE(h.Shown(Ring));
    // The round trip through the right and left arrows shows the can's new place survives
    // re-entering the lobby.
    h.ClickEl(RightButton);
    h.ClickEl(LeftButton);
    EXPECT_EQ(h.g.El(LobbyCan).left, 4700);
    h.Take(Ring);
    EXPECT_TRUE(h.g.s.HasRing);
    EXPECT_FALSE(h.Shown(Ring));
    // After the ring is taken, another round trip must not bring it back.
    h.ClickEl(RightButton);
    h.ClickEl(LeftButton);
    EXPECT_FALSE(h.Shown(Ring));
}

// Showing the pass admits Rocco and moves the doorman, the pass stays in slot 1, and USE on the
// door then leads into the inner lounge.
TEST(HotspotEffects, DoormanStepsAsideAndTheDoorOpens) {
    Harness h;
    h.Boot();
    h.g.inventory().AddItem(item::LoungePass);
    h.GoTo(RoomLounge);
    h.Give(item::LoungePass, Ldoorman);
    EXPECT_TRUE(h.g.s.DoormanAdmits);
    EXPECT_EQ(h.g.El(Ldoorman).left, 5320);
    EXPECT_EQ(h.SlotOf(item::LoungePass), 1);  // the pass stays
    h.Use(Ldoor);
    EXPECT_EQ(h.g.s.CurrentRoom, RoomLoungeB);
}

// The winning ticket is traded away for the mints, which go into hand; their hotspot is hidden and
// stays hidden after going down and coming back through the door.
TEST(HotspotEffects, ClerkTradeLeavesHisWordsBehindTheBoxAndTheMintsGone) {
    Harness h;
    h.Boot();
    h.g.inventory().AddItem(item::WinTicket);
    h.GoTo(RoomDrugstoreB);
    h.Give(item::WinTicket, DSClerk);
    EXPECT_TRUE(h.g.s.HasMints);
    EXPECT_EQ(h.SlotOf(item::WinTicket), 0);
    EXPECT_EQ(h.g.Caption(CmdInv), "Breath Mints");
    EXPECT_FALSE(h.Shown(Mints));
    h.ClickEl(DownButton);
    h.Use(DSdoor);
    EXPECT_FALSE(h.Shown(Mints));
}

// USE on each distant girl opens her close-up room, switches to LOOK and shows the picture with
// both dialogue labels and the return arrow, Dialog1 still blank.
TEST(HotspotEffects, GirlsFromAfarOpenTheirCloseUpsUnderLook) {
    struct Row {
        int room;
        E figure;
        int closeUp;
        E picture;
    };
    const Row rows[] = {{RoomBar, BarGirl, RoomBargirl, CloseBargirl},
                        {RoomDance, DFgirl1, RoomGirl1, CloseGirl1},
                        {RoomDance, DFgirl2, RoomGirl2, CloseGirl2}};
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        h.GoTo(r.room);
        h.Use(r.figure);
        EXPECT_EQ(h.g.s.CurrentRoom, r.closeUp);
        EXPECT_EQ(h.g.s.CurrentVerb, VerbLook);
        EXPECT_TRUE(h.Shown(r.picture) && h.Shown(Dialog1) && h.Shown(Dialog2) && h.Shown(DownButton2));
        EXPECT_EQ(h.g.Caption(Dialog1), " ");
        EXPECT_TRUE(InvariantViolations(h.g).empty());
    }
}

// With the ring held, every verb on each piece of furniture must write some answer while leaving
// the game state and box count unchanged.
TEST(HotspotEffects, FurnitureNeverChangesTheGame) {
    struct Row {
        int room;
        E hotspot;
    };
    const Row rows[] = {{RoomBar, BarPool}, {RoomBar, BarFront}, {RoomBar, BarAshtray},
                        {RoomDrugstoreB, DScounter}, {RoomDrugstoreB, DSsign}, {RoomDrugstoreB, DSrack}};
    for (const Row& r : rows) {
        Harness h;
        h.Boot();
        h.g.inventory().AddItem(item::Ring);
        h.GoTo(r.room);
        for (int verb : {VerbLook, VerbTake, VerbUse, VerbInventory, VerbTalk}) {
            h.Verb(verb);
            // A full copy of the state, compared whole with operator== after the click.
            const GameState before = h.g.s;
            const size_t boxes = h.be.boxes.size();
            h.g.SetCaption(Comments, "before");
            h.ClickEl(r.hotspot);
            EXPECT_EQ(h.g.s, before) << h.g.El(r.hotspot).name << " verb " << verb;
            EXPECT_EQ(h.be.boxes.size(), boxes);
            EXPECT_NE(h.Comments(), "before") << h.g.El(r.hotspot).name << " verb " << verb;
        }
    }
}

// For every hotspot table and every verb from LOOK to TALK, each row must have exactly one of a
// text or an action.
TEST(HotspotTables, EveryObjectAnswersEveryVerbOnce) {
    for (const auto& t : HotspotTables()) {
        for (int verb = VerbLook; verb <= VerbTalk; ++verb) {
            bool unconditional = false;
            int rows = 0;
            for (const auto& r : t.rows) {
                if (r.verb != verb) continue;
                ++rows;
                // Comparing the two null tests with != works as an exclusive or: a row with both,
                // or with neither, fails.
                EXPECT_TRUE((r.text != nullptr) != (r.action != nullptr)) << "row of element " << t.element;
                if (!r.when) unconditional = true;
            }
            // Either a fall-back row, or conditions that split the state in two.
            EXPECT_TRUE(unconditional || rows == 2) << "element " << t.element << " verb " << verb;
        }
    }
}

}  // namespace
}  // namespace rv::test
