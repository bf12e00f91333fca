// The main window's element table and its hit test, and the verb colours.
#include <gtest/gtest.h>

#include "core/font_policy.hpp"
#include "core/main_form.hpp"
#include "tests/support/harness.hpp"

namespace rv::test {
namespace {

struct Placement {
    const char* name;
    int left, top, width, height;
};

TEST(ElementTable, PlacesAndSizesInTwips) {
    const Form f = MakeMainForm();
    const Placement rows[] = {
        {"CmdLook", 1148, 240, 1200, 495},     {"CmdInv", 7253, 240, 1095, 495},
        {"CmdNext", 5520, 3600, 1215, 375},    {"CmdOK", 5520, 3600, 1215, 375},
        {"Comments", 1013, 5520, 7335, 855},   {"Inv(1)", 9420, 1200, 1785, 255},
        {"Inv(6)", 9420, 4200, 1785, 255},     {"Dialog2", 4260, 1680, 3975, 1575},
        {"Background", 1200, 960, 7230, 3495}, {"DownButton2", 4028, 4560, 1500, 585},
        {"LobbyCan", 3840, 2760, 480, 1065},   {"Ring", 3960, 3360, 165, 225},
        {"DFfloorBlue", 3180, 3645, 3030, 810}, {"CloseBargirl", 1320, 960, 2715, 3480},
    };
    for (const Placement& p : rows) {
        const int i = f.Find(p.name);
        ASSERT_GE(i, 0) << p.name;
        const Element& e = f.elements[i];
        EXPECT_EQ(e.left, p.left) << p.name;
        EXPECT_EQ(e.top, p.top) << p.name;
        EXPECT_EQ(e.width, p.width) << p.name;
        EXPECT_EQ(e.height, p.height) << p.name;
    }
    EXPECT_EQ(f.clientWidth, 11520);
    EXPECT_EQ(f.clientHeight, 6675);
    EXPECT_EQ(f.caption, "Rocco Velvet");
}

TEST(ElementTable, FrontToBackOrderOfPicturesLabelsAndShape) {
    const char* order[] = {
        "Loading", "DFgirl2", "DFgirl1", "CloseGirl1", "CloseGirl2", "Dialog2", "Dialog1", "DFfloorRed",
        "Ldoorman", "StrMan", "StrDoor", "Lgirl", "CloseGirl3", "DSdoor", "Ldoor", "RoseMan", "DSsign",
        "Mints", "DScounter", "DSClerk", "BarFront", "BarBartender", "creditcard", "CloseBargirl", "ticket",
        "LobbyCan", "Ring", "BarPool", "DFfloorGreen", "DFfloorBlue", "DFLights3", "DFLights1", "DFLights2",
        "BarGirl", "CSdoor", "DSrack", "BarAshtray", "Inv(6)", "Inv(5)", "Inv(4)", "Inv(3)", "Inv(2)",
        "Inv(1)", "LblInfo", "LblInv", "InvBorder", "DownButton2", "DownButton", "Comments", "RightButton",
        "LeftButton", "Background"};
    const Form f = MakeMainForm();
    int previous = -1;
    for (const char* name : order) {
        const int i = f.Find(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_GT(i, previous) << name << " is out of order";
        EXPECT_NE(f.elements[i].kind, Kind::Button) << name;
        previous = i;
    }
    // Every button lies in front of every other element.
    for (int i = 0; i < static_cast<int>(f.elements.size()); ++i)
        if (f.elements[i].kind == Kind::Button) EXPECT_LT(i, f.Find("Loading")) << f.elements[i].name;
}

TEST(ElementTable, DesignedState) {
    const Form f = MakeMainForm();
    EXPECT_EQ(*f.elements[CmdLook].backColor, kCyan);
    EXPECT_EQ(*f.elements[CmdTake].backColor, kLightGrey);
    EXPECT_FALSE(f.elements[CmdUse].backColor.has_value());
    EXPECT_FALSE(f.elements[CmdInv].enabled);
    EXPECT_EQ(f.elements[CmdInv].caption, " ");  // an empty caption is one space
    EXPECT_FALSE(f.elements[CmdNext].visible);
    EXPECT_FALSE(f.elements[DownButton2].visible);
    for (E e : AllHotspots()) {
        EXPECT_FALSE(f.elements[e].visible) << f.elements[e].name;
        EXPECT_TRUE(f.elements[e].hand) << f.elements[e].name;
        EXPECT_FALSE(f.elements[e].description.empty()) << f.elements[e].name;
    }
    EXPECT_FALSE(f.elements[DFLights1].hand);
    EXPECT_EQ(f.timers[DFTimer].intervalMs, 425);
    EXPECT_EQ(f.timers[ResetTimer].intervalMs, 1);
    EXPECT_TRUE(f.menuItems[menuMusicOn].checked);
    EXPECT_FALSE(f.menuItems[menuMusicOff].checked);
}

int HitPixel(const Form& f, E e) {
    const Element& el = f.elements[e];
    return HitTest(f, el.left + el.width / 2, el.top + el.height / 2);
}

TEST(HitTest, RingLiesBehindTheCanUntilItMoves) {
    Form f = MakeMainForm();
    f.elements[LobbyCan].visible = f.elements[LobbyCan].enabled = true;
    f.elements[Ring].visible = f.elements[Ring].enabled = true;
    EXPECT_EQ(HitPixel(f, Ring), LobbyCan);
    f.elements[LobbyCan].left = 4700;
    EXPECT_EQ(HitPixel(f, Ring), Ring);
}

TEST(HitTest, ReturnArrowCoversTheExitArrowAndNextCoversOk) {
    Form f = MakeMainForm();
    f.elements[DownButton2].visible = f.elements[DownButton2].enabled = true;
    EXPECT_EQ(HitPixel(f, DownButton), DownButton2);
    // The strip of DownButton that DownButton2 leaves uncovered (15 twips to the right).
    EXPECT_EQ(HitTest(f, 4043 + 1500 - 5, 4700), DownButton);
    f.elements[DownButton2].visible = false;
    EXPECT_EQ(HitPixel(f, DownButton), DownButton);

    f.elements[CmdNext].visible = f.elements[CmdNext].enabled = true;
    f.elements[CmdOK].visible = f.elements[CmdOK].enabled = true;
    EXPECT_EQ(HitPixel(f, CmdOK), CmdNext);
    f.elements[CmdNext].visible = f.elements[CmdNext].enabled = false;
    EXPECT_EQ(HitPixel(f, CmdOK), CmdOK);
}

// The reach rule on a small window of its own: B at (300..600, 300..600)
// twips, with one element in front of it placed case by case.
TEST(Reach, AnElementIsReachableWhereAClickWouldHitIt) {
    struct Case {
        const char* what;
        int left, top, width, height;  // the element in front; width 0: none
        bool visible, enabled;
        int bLeft;                     // B's left edge
        bool reachable;
    };
    const Case cases[] = {
        {"nothing in front", 0, 0, 0, 0, true, true, 300, true},
        {"wholly covered", 0, 0, 1500, 1500, true, true, 300, false},
        {"covered to the last pixel but one column", 0, 0, 585, 1500, true, true, 300, true},
        {"covered centre, free corner", 400, 400, 1000, 1000, true, true, 300, true},
        {"a hidden cover takes no clicks", 0, 0, 1500, 1500, false, true, 300, true},
        {"a disabled cover takes no clicks", 0, 0, 1500, 1500, true, false, 300, true},
        {"wholly outside the window", 0, 0, 0, 0, true, true, 1600, false},
        {"half outside the window", 0, 0, 0, 0, true, true, 1350, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form f;
        f.clientWidth = f.clientHeight = 1500;
        if (c.width > 0) {
            f.elements.push_back(MakeElement(Kind::Image, "Front", c.left, c.top, c.width, c.height));
            f.elements.back().visible = c.visible;
            f.elements.back().enabled = c.enabled;
        }
        f.elements.push_back(MakeElement(Kind::Image, "B", c.bLeft, 300, 300, 300));
        const int b = static_cast<int>(f.elements.size()) - 1;
        const auto at = ReachablePoint(f, b);
        EXPECT_EQ(at.has_value(), c.reachable);
        EXPECT_EQ(Reachable(f, b), c.reachable);
        if (at) EXPECT_EQ(HitTest(f, PixelToTwips(at->x), PixelToTwips(at->y)), b);
    }
    Form f;
    f.clientWidth = f.clientHeight = 1500;
    f.elements.push_back(MakeElement(Kind::Image, "B", 300, 300, 300, 300));
    EXPECT_EQ(ReachablePoint(f, 0), (ClientPixel{30, 30}));  // the centre when it is free
    f.elements[0].enabled = false;
    EXPECT_FALSE(Reachable(f, 0));
    f.elements[0].enabled = true;
    f.elements[0].visible = false;
    EXPECT_FALSE(Reachable(f, 0));
    EXPECT_FALSE(Reachable(f, 1));
    EXPECT_FALSE(Reachable(f, -1));
}

// A press by keyboard or screen reader can only do what a click could: the
// ring cannot be taken from under the can, and "OK!" cannot end a talk from
// behind "Next >>".
TEST(Reach, APressIsAClickAtAReachablePoint) {
    Harness h;
    h.Boot();
    ASSERT_TRUE(h.g.El(Ring).visible && h.g.El(Ring).enabled);
    EXPECT_FALSE(Reachable(h.g.Main(), Ring));
    h.Verb(VerbTake);
    h.g.Click(FormId::MainForm, Ring);
    EXPECT_EQ(h.SlotOf("Diamond Ring"), 0);
    EXPECT_FALSE(h.g.s.HasRing);
    h.Verb(VerbUse);
    h.g.Click(FormId::MainForm, LobbyCan);  // moves the can, as a click on it does
    EXPECT_TRUE(h.g.s.TrashCanMoved);
    ASSERT_TRUE(Reachable(h.g.Main(), Ring));
    h.Verb(VerbTake);
    h.g.Click(FormId::MainForm, Ring);
    EXPECT_EQ(h.SlotOf("Diamond Ring"), 1);

    // "OK!" shown, then a talk over it brings "Next >>" back in front.
    h.GoTo(RoomBar);
    h.Use(BarGirl);
    h.Talk(CloseBargirl);
    while (h.Shown(CmdNext)) h.g.Click(FormId::MainForm, CmdNext);
    h.ClickEl(CloseBargirl);
    ASSERT_TRUE(h.Shown(CmdNext) && h.Shown(CmdOK));
    EXPECT_FALSE(Reachable(h.g.Main(), CmdOK));
    const GameState before = h.g.s;
    h.g.Click(FormId::MainForm, CmdOK);
    EXPECT_EQ(h.g.s, before);
    EXPECT_TRUE(h.Shown(CmdNext) && h.Shown(CmdOK));
    EXPECT_FALSE(h.g.El(CmdLook).enabled);
    EXPECT_TRUE(InvariantViolations(h.g).empty());
}

TEST(HitTest, HiddenAndDisabledElementsTakeNoClicks) {
    Form f = MakeMainForm();
    // Inventory slots are visible but disabled: the click falls through to the
    // inventory panel behind them.
    EXPECT_EQ(HitPixel(f, Inv(3)), InvBorder);
    EXPECT_EQ(HitTest(f, 100, 100), -1);  // the bare window
    f.elements[Inv(3)].enabled = true;
    EXPECT_EQ(HitPixel(f, Inv(3)), Inv(3));
    // A hidden hotspot leaves the scene picture to take the point.
    EXPECT_EQ(HitPixel(f, BarBartender), Background);
    // A visible light strip takes the point although it has no handler.
    f.elements[DFLights2].visible = true;
    EXPECT_EQ(HitPixel(f, DFLights2), DFLights2);
}

TEST(Verbs, CurrentVerbIsCyanTheOthersLightGrey) {
    Harness h;
    h.Boot();
    struct Row { E button; int verb; };
    const Row rows[] = {{CmdTake, VerbTake}, {CmdUse, VerbUse}, {CmdTalk, VerbTalk}, {CmdLook, VerbLook}};
    for (const Row& r : rows) {
        h.g.SetCaption(Comments, "unchanged");
        h.ClickEl(r.button);
        EXPECT_EQ(h.g.s.CurrentVerb, r.verb);
        for (E b : {CmdLook, CmdTake, CmdUse, CmdTalk, CmdInv})
            EXPECT_EQ(*h.g.El(b).backColor, b == r.button ? kCyan : kLightGrey) << h.g.El(b).name;
        EXPECT_EQ(h.Comments(), "unchanged");  // choosing a verb writes nothing
    }
    // The inventory button is disabled while nothing is held: a click does nothing.
    h.ClickEl(CmdInv);
    EXPECT_EQ(h.g.s.CurrentVerb, VerbLook);
}

// Every backend draws the tables' texts in the faces and sizes this picks; a
// wrong strike shows as text too big or too small for its element.
TEST(FontPolicy, StrikesForTheSmallSizesOutlineForTheRestAndWithoutTheBitmapFace) {
    struct Row {
        Font font;
        bool bitmapAvailable, overstrikeBold;
        FontChoice want;
    };
    const Row rows[] = {
        {{8.25, false}, true, true, {true, 13, false, false}},
        {{8.25, true}, true, true, {true, 13, false, true}},     // bold drawn twice
        {{8.25, true}, true, false, {true, 13, true, false}},    // or asked of the face
        {{9.75, false}, true, true, {true, 16, false, false}},
        {{12, true}, true, true, {true, 20, false, true}},
        {{13.5, false}, true, true, {false, 18, false, false}},  // no strike that large
        {{18, true}, true, true, {false, 24, true, false}},
        {{9.75, true}, false, true, {false, 13, true, false}},   // no bitmap face at all
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChooseFont(r.font, r.bitmapAvailable, r.overstrikeBold), r.want)
            << r.font.points << (r.font.bold ? " bold" : "") << (r.bitmapAvailable ? "" : " without the bitmap face");
}

// Drawn edges, centres and client sizes come from one conversion.
TEST(Twips, EdgesRoundToTheNearestPixelAndCentresAndSizesToWholePixels) {
    EXPECT_EQ(TwipsToPixelEdge(0), 0);
    EXPECT_EQ(TwipsToPixelEdge(7), 0);
    EXPECT_EQ(TwipsToPixelEdge(8), 1);
    EXPECT_EQ(TwipsToPixelEdge(-8), -1);
    const Element can = MakeMainForm().elements[LobbyCan];  // 3840,2760 480x1065
    EXPECT_EQ(PixelBoxOf(can), (PixelBox{256, 184, 32, 71}));
    EXPECT_EQ(CentrePixel(can), (ClientPixel{272, 219}));
    EXPECT_EQ(ClientSize(MakeMainForm()), (ClientPixel{768, 445}));
    // A click at the centre pixel lands inside the element.
    const int x = PixelToTwips(CentrePixel(can).x), y = PixelToTwips(CentrePixel(can).y);
    EXPECT_TRUE(x >= can.left && x < can.left + can.width && y >= can.top && y < can.top + can.height);
}

}  // namespace
}  // namespace rv::test
