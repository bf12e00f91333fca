// Whole games through the headless backend, clicked by place.
#include <gtest/gtest.h>

#include "interaction/items.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

TEST(Playthrough, ShortestPathReachesTheEnding) {
    Harness h;
    std::string why;
    ASSERT_TRUE(PlayShortestPath(h, &why)) << why;
    EXPECT_EQ(h.be.BoxTitles(),
              (std::vector<std::string>{"What's this??", "Taken!", "Taken!", "Taken!", "Taken!",
                                        "I couldn't believe it happened to me!!", "MMMMM, minty!", "Taken!",
                                        "Hey, that's a nice suit!", "Excellent!", "Taken!",
                                        "Right this way, sir!", "Congratulations!"}));
    EXPECT_TRUE(h.g.s.GameWon);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
    // The ending is silent, and the main window is still open behind the ending window.
    ASSERT_NE(h.be.Playing(), nullptr);
    EXPECT_EQ(h.be.Playing()->file, "blank.wav");
    EXPECT_TRUE(h.g.F(FormId::MainForm).loaded);
    EXPECT_TRUE(h.g.F(FormId::FrmEnd).modal);
    EXPECT_FALSE(h.g.TakesInput(FormId::MainForm));
    // "GOOD BYE!" ends the program.
    const Form& end = h.g.F(FormId::FrmEnd);
    const Element& bye = end.elements.back();
    h.g.ClickAt(FormId::FrmEnd, CentrePixel(bye).x, CentrePixel(bye).y);
    EXPECT_TRUE(h.be.ended);
}

}  // namespace
}  // namespace rv::test

namespace rv::test {
namespace {

void ReturnFrom(Harness& h, FormId form) {
    const Form& f = h.g.F(form);
    const Element& b = f.elements.back();
    h.g.ClickAt(form, CentrePixel(b).x, CentrePixel(b).y);
}

// The long way round: music off and on, a restart in the middle, wrong items
// offered on the way, an information window opened in the middle of a talk.
TEST(Playthrough, RoundaboutPathReachesTheEndingToo) {
    Harness h;
    h.Boot();
    h.Menu(menuMusicOff);
    // Early progress, then thrown away by a restart.
    h.Use(LobbyCan);
    h.Take(Ring);
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    h.Restart();
    EXPECT_EQ(h.g.s.ItemCount, 0);
    EXPECT_TRUE(h.g.s.MusicOn);
    EXPECT_EQ(*h.be.Playing(), (HeadlessBackend::Sound{"dance.wav", true}));
    h.be.ClearRecords();

    h.Menu(menuMusicOff);
    h.GoTo(RoomStreet);
    h.Use(StrMan);
    h.Give(item::Coupon, StrDoor);  // wrong: the door is no lock for a coupon
    EXPECT_EQ(h.SlotOf(item::Coupon), 1);
    h.GoTo(RoomBar);
    h.Use(BarGirl);
    h.Give(item::Coupon, CloseBargirl);  // before talking: refused
    h.Talk(CloseBargirl);
    h.ClickEl(CmdNext);
    h.Menu(menuRef);  // the help window, mid-talk
    EXPECT_EQ(h.be.windows.back().form, FormId::FrmHelp);
    ReturnFrom(h, FormId::FrmHelp);
    h.PageToEnd();
    h.Give(item::Coupon, CloseBargirl);  // after talking: get it for her yourself
    EXPECT_EQ(h.SlotOf(item::Coupon), 1);
    h.ClickEl(DownButton2);
    h.Give(item::Coupon, BarBartender);
    h.Use(BarGirl);
    h.Give(item::Wine, CloseBargirl);
    h.Menu(menuCredits);
    ReturnFrom(h, FormId::FrmCredits);
    h.PageToEnd();
    h.Take(ticket);
    h.GoTo(RoomDrugstoreB);
    h.Give(item::Ticket, DSClerk);  // not scratched yet
    EXPECT_EQ(h.SlotOf(item::Ticket), 1);
    h.Verb(VerbUse);
    h.ClickEl(Inv(1));
    h.Give(item::WinTicket, DSClerk);
    h.Menu(menuMusicOn);
    EXPECT_EQ(*h.be.Playing(), (HeadlessBackend::Sound{"store.wav", true}));
    h.Verb(VerbUse);
    h.ClickEl(Inv(h.SlotOf(item::Mints)));
    h.GoTo(RoomDance);
    h.Use(DFgirl1);
    h.Talk(CloseGirl1);
    h.PageToEnd();
    h.GoTo(RoomClothing);  // not walkable from a close-up: leave first
    h.ClickEl(DownButton2);
    h.GoTo(RoomClothing);
    h.Take(creditcard);
    h.GoTo(RoomLobby);
    h.Use(LobbyCan);
    h.Take(Ring);
    h.GoTo(RoomDance);
    h.Use(DFgirl2);
    h.Give(item::Ring, CloseGirl2);  // a stranger's ring? she does not know you
    h.ClickEl(DownButton2);
    h.Use(DFgirl1);
    h.Give(item::CreditCard, CloseGirl1);
    h.Menu(menuAbout);
    ReturnFrom(h, FormId::FrmAbout);
    h.PageToEnd();
    h.GoTo(RoomDance);
    h.Use(DFgirl2);
    h.Talk(CloseGirl2);
    h.PageToEnd();
    h.Give(item::Ring, CloseGirl2);
    h.PageToEnd();
    h.GoTo(RoomLounge);
    h.Give(item::Ring, Ldoorman);  // long gone; the pass is in hand instead
    h.Give(item::LoungePass, Ldoorman);
    h.GoTo(RoomDrugstoreA);
    h.Use(RoseMan);
    h.GoTo(RoomLoungeB);
    h.Use(Lgirl);
    h.Talk(CloseGirl3);
    h.PageToEnd();
    h.Give(item::LoungePass, CloseGirl3);  // she already has one of those
    EXPECT_EQ(h.Comments(), "She already has one of those.");
    h.Give(item::Rose, CloseGirl3);
    h.PageToEnd();

    EXPECT_EQ(h.be.BoxTitles(),
              (std::vector<std::string>{"Taken!", "Taken!", "Taken!",
                                        "I couldn't believe it happened to me!!", "MMMMM, minty!", "Taken!",
                                        "What's this??", "Taken!", "Hey, that's a nice suit!", "Excellent!",
                                        "Right this way, sir!", "Taken!", "Congratulations!"}));
    EXPECT_TRUE(h.g.F(FormId::FrmEnd).loaded);
    EXPECT_TRUE(h.g.s.GameWon);
    EXPECT_EQ(h.g.s.ItemCount, 1);  // the pass stays in the pocket
    EXPECT_EQ(h.g.Caption(Inv(1)), "Lounge Pass");
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

}  // namespace
}  // namespace rv::test
