/*
 * Builds the designed table of the main window: the form's own properties, one element per slot of
 * the enum E, its two timers and its menu bar. The local helpers stack defaults on one another:
 * Image sets a picture named after the element, Hotspot and Light start from Image and hide it,
 * and each caller then overrides single fields. The fields set here (tabStop, hand, click,
 * visible, enabled) are what the keyboard lists and the click handlers read, so a new element
 * needs them chosen with care. DesignedLeft keeps a private copy of this designed table and reads
 * home positions from it.
 */
#include "core/main_form.hpp"

#include <algorithm>
#include <cassert>

namespace rv {

namespace {

Element Button(const char* name, const char* caption, int l, int t, int w, int h) {
    return MakeElement(Kind::Button, name, l, t, w, h, caption);
}

Element Label(const char* name, const char* caption, int l, int t, int w, int h) {
    return MakeElement(Kind::Label, name, l, t, w, h, caption);
}

// A picture element; its designed picture is stored with the program under its own name.
Element Image(const char* name, int l, int t, int w, int h, bool stretch, const char* description) {
    // The picture key is the element's own name; Background clears it again, so only elements that
    // keep the name get a designed picture.
    Element e = MakeElement(Kind::Image, name, l, t, w, h);
    e.stretch = stretch;
    e.picture = name;
    e.description = description;
    return e;
}

// A scene object: hidden and disabled until its scene shows it, with the hand cursor.
Element Hotspot(const char* name, int l, int t, int w, int h, bool stretch, const char* description) {
    // Built on Image, so it keeps the picture and stretch flag; the hand cursor makes it a pointer
    // target once it is shown and reachable.
    Element e = Image(name, l, t, w, h, stretch, description);
    e.visible = false;
    e.enabled = false;
    e.hand = true;
    e.click = ClickTo::Hotspot;
    return e;
}

// A light-show picture: hidden, no cursor, no handler.
Element Light(const char* name, int l, int t, int w, int h, bool stretch, const char* description) {
    // Only visibility changes: no hand and no click handler, so PointerTargets never offers a
    // light to the keyboard marker.
    Element e = Image(name, l, t, w, h, stretch, description);
    e.visible = false;
    return e;
}

}  // namespace

Form MakeMainForm() {
    Form f;
    f.id = FormId::MainForm;
    f.name = "MainForm";
    f.caption = "Rocco Velvet";
    f.clientWidth = 11520;
    f.clientHeight = 6675;
    f.backColor = Rgb{0, 0, 64};
    f.border = Border::FixedSingle;
    // Sizing to kMainElementCount lets the enum values index the table directly; a slot never
    // assigned keeps an empty name, which the assert below catches.
    f.elements.resize(kMainElementCount);
    auto& el = f.elements;

    // Verb and command buttons.
    el[CmdLook] = Button("CmdLook", "LOOK", 1148, 240, 1200, 495);
    el[CmdLook].backColor = kCyan;
    el[CmdTake] = Button("CmdTake", "TAKE", 2693, 240, 1095, 495);
    el[CmdTake].backColor = kLightGrey;
    el[CmdUse] = Button("CmdUse", "ACTION / USE", 4133, 240, 1200, 495);
    el[CmdTalk] = Button("CmdTalk", "TALK", 5693, 240, 1095, 495);
    el[CmdInv] = Button("CmdInv", " ", 7253, 240, 1095, 495);
    // The fifth verb button starts disabled with a blank caption, yet it still receives the Verb
    // handler from the loop below.
    el[CmdInv].enabled = false;
    el[CmdExamine] = Button("CmdExamine", "Examine Room", 2018, 4680, 1335, 375);
    el[CmdSelf] = Button("CmdSelf", "Examine Self", 6188, 4680, 1335, 375);
    el[CmdNext] = Button("CmdNext", "Next >>", 5520, 3600, 1215, 375);
    // CmdNext and CmdOK share one rectangle and both start hidden and disabled; the enum places
    // CmdNext in front of CmdOK.
    el[CmdNext].visible = el[CmdNext].enabled = false;
    el[CmdOK] = Button("CmdOK", "OK!", 5520, 3600, 1215, 375);
    el[CmdOK].visible = el[CmdOK].enabled = false;
    // Every button in kVerbButtons, including CmdInv, gets the Verb handler, and VerbKeyElement
    // maps digits 1 to 5 through that same table.
    for (const VerbButton& b : kVerbButtons) el[b.button].click = ClickTo::Verb;
    el[CmdExamine].click = ClickTo::ExamineRoom;
    el[CmdSelf].click = ClickTo::ExamineSelf;
    el[CmdNext].click = ClickTo::NextLine;
    el[CmdOK].click = ClickTo::EndConversation;
    // A conversation pages with Enter: its button takes the focus when it shows.
    el[CmdNext].takesFocus = el[CmdOK].takesFocus = true;

    // Message area, panels and fixed labels.
    el[Comments] = Label("Comments", " ", 1013, 5520, 7335, 855);
    el[Comments].backColor = kWhite;
    el[Comments].borderStyle = 1;
    el[Comments].font = {9.75, false};
    el[Comments].description = "message area";
    el[LblInfo] = Label("LblInfo", "INFORMATION", 1013, 5280, 1455, 255);
    el[LblInfo].foreColor = kYellow;
    el[LblInfo].align = Align::Center;
    el[LblInfo].font = {8.25, true};
    el[LblInv] = Label("LblInv", "INVENTORY", 9540, 720, 1455, 255);
    el[LblInv].foreColor = kYellow;
    el[LblInv].align = Align::Center;
    el[LblInv].font = {9.75, true};

    Element border;
    border.name = "InvBorder";
    border.kind = Kind::Shape;
    border.left = 9300; border.top = 1080; border.width = 2055; border.height = 3495;
    border.borderColor = Rgb{0, 255, 0};
    border.borderWidthPx = 4;
    border.fillColor = kWhite;
    el[InvBorder] = border;

    // Six slots are stacked 600 twips apart: slot 1 has top 1200 and slot 6 has top 4200, all
    // inside InvBorder (top 1080, bottom 4575).
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "Inv(" + std::to_string(i) + ")";
        // The name is built at run time, so it is set afterwards; Inv(i) counts down from Inv1, so
        // Inv(1) is Inv1 and Inv(6) is Inv6.
        Element slot = Label("", " ", 9420, 1200 + 600 * (i - 1), 1785, 255);
        slot.name = name;
        slot.backColor = kWhite;
        slot.enabled = false;
        // Slots are labels with the hand, so PointerTargets places them after the scene pictures,
        // ordered by top, from slot 1 down to slot 6.
        slot.hand = true;
        slot.click = ClickTo::InventorySlot;
        slot.description = "inventory slot " + std::to_string(i);
        el[Inv(i)] = slot;
    }

    el[Dialog1] = Label("Dialog1", " ", 4253, 1320, 3975, 375);
    el[Dialog1].backColor = kDarkRed;
    el[Dialog1].foreColor = kYellow;
    el[Dialog1].font = {12, true};
    // Both dialogue labels start hidden and disabled.
    el[Dialog1].visible = el[Dialog1].enabled = false;
    el[Dialog1].description = "speaker";
    el[Dialog2] = Label("Dialog2", " ", 4260, 1680, 3975, 1575);
    el[Dialog2].backColor = kDarkRed;
    el[Dialog2].foreColor = kWhite;
    el[Dialog2].font = {9.75, false};
    el[Dialog2].visible = el[Dialog2].enabled = false;
    el[Dialog2].description = "dialogue";

    // Scene picture, arrows and the loading picture.
    el[Background] = Image("Background", 1200, 960, 7230, 3495, true, "scene");
    // Image stored the name as the picture key; clearing it leaves the scene picture empty in the
    // designed table.
    el[Background].picture.clear();
    el[LeftButton] = Image("LeftButton", 480, 1920, 585, 1500, false, "left arrow");
    el[LeftButton].hand = true;
    el[RightButton] = Image("RightButton", 8520, 1920, 585, 1500, false, "right arrow");
    el[RightButton].hand = true;
    el[DownButton] = Image("DownButton", 4043, 4560, 1500, 585, false, "exit arrow");
    el[DownButton].hand = true;
    el[DownButton2] = Image("DownButton2", 4028, 4560, 1500, 585, false, "return arrow");
    el[DownButton2].hand = true;
    // The return arrow lies 15 twips left of the exit arrow at the same height, and starts hidden
    // and disabled.
    el[DownButton2].visible = el[DownButton2].enabled = false;
    // The arrows are the game's way between places: the keyboard reaches them by Tab.
    for (E arrow : {LeftButton, RightButton, DownButton, DownButton2}) {
        // All four arrows become tab stops, so TabStops always lists them; reachability then
        // decides which can take focus.
        el[arrow].tabStop = true;
        el[arrow].click = ClickTo::Arrow;
    }
    // The return arrow lies where the exit arrow does and names no way.
    for (E arrow : {LeftButton, RightButton, DownButton}) el[arrow].move = MoveTo::ArrowHint;
    // Moving over the scene picture selects Blank, while the three arrows above select ArrowHint.
    el[Background].move = MoveTo::Blank;
    el[Loading] = Image("Loading", 2160, 1320, 5355, 2700, false, "loading");
    el[Loading].visible = false;

    // Scene objects.
    el[BarBartender] = Hotspot("BarBartender", 4980, 1080, 975, 1575, true, "bartender");
    el[BarFront] = Hotspot("BarFront", 4200, 2520, 3735, 1335, true, "bar counter");
    el[BarAshtray] = Hotspot("BarAshtray", 7080, 2400, 375, 105, true, "ashtray");
    el[BarPool] = Hotspot("BarPool", 1140, 2760, 2775, 735, true, "pool table");
    el[BarGirl] = Hotspot("BarGirl", 1560, 1440, 1170, 1455, true, "girl at the bar");
    el[ticket] = Hotspot("ticket", 2040, 2640, 375, 225, false, "lottery ticket");
    el[LobbyCan] = Hotspot("LobbyCan", 3840, 2760, 480, 1065, false, "trash can");
    el[Ring] = Hotspot("Ring", 3960, 3360, 165, 225, false, "diamond ring");
    el[DFgirl1] = Hotspot("DFgirl1", 1320, 1560, 1980, 2895, true, "dancing girl in red");
    el[DFgirl2] = Hotspot("DFgirl2", 6360, 1440, 2010, 3015, true, "dancing girl in teal");
    el[StrDoor] = Hotspot("StrDoor", 3840, 2280, 2100, 1425, false, "club door");
    el[StrMan] = Hotspot("StrMan", 6120, 2160, 945, 1650, false, "coupon man");
    el[CSdoor] = Hotspot("CSdoor", 4080, 2160, 1155, 1545, true, "clothing store door");
    el[creditcard] = Hotspot("creditcard", 5160, 3720, 375, 225, false, "credit card");
    el[RoseMan] = Hotspot("RoseMan", 1920, 2280, 1050, 1620, false, "rose man");
    el[Ldoor] = Hotspot("Ldoor", 3900, 2160, 1065, 1545, true, "lounge door");
    el[Ldoorman] = Hotspot("Ldoorman", 4440, 2040, 750, 1785, false, "doorman");
    el[Lgirl] = Hotspot("Lgirl", 4200, 1200, 2190, 3300, false, "girl in the lounge");
    el[DSdoor] = Hotspot("DSdoor", 4440, 2520, 765, 1245, true, "store door");
    el[DSClerk] = Hotspot("DSClerk", 2880, 1920, 1395, 1305, true, "clerk");
    el[DScounter] = Hotspot("DScounter", 2040, 3000, 3525, 1095, true, "counter");
    el[DSsign] = Hotspot("DSsign", 3120, 1080, 3105, 645, false, "lottery sign");
    el[DSrack] = Hotspot("DSrack", 6120, 2280, 1830, 1590, false, "magazine rack");
    el[Mints] = Hotspot("Mints", 2520, 2880, 435, 195, true, "breath mints");
    el[CloseGirl1] = Hotspot("CloseGirl1", 1560, 960, 2280, 3525, true, "the girl in red, close up");
    el[CloseGirl2] = Hotspot("CloseGirl2", 1440, 960, 2535, 3465, true, "the girl in teal, close up");
    el[CloseGirl3] = Hotspot("CloseGirl3", 1920, 960, 2175, 3495, true, "the lounge girl, close up");
    el[CloseBargirl] = Hotspot("CloseBargirl", 1320, 960, 2715, 3480, true, "the bar girl, close up");
    // The four close-ups replace the Hotspot handler with CloseUp.
    for (E girl : {CloseGirl1, CloseGirl2, CloseGirl3, CloseBargirl}) el[girl].click = ClickTo::CloseUp;

    // Dance-floor light show.
    el[DFLights1] = Light("DFLights1", 2280, 960, 4995, 495, false, "red lights");
    el[DFLights2] = Light("DFLights2", 2280, 960, 4995, 495, false, "blue lights");
    el[DFLights3] = Light("DFLights3", 2280, 960, 4995, 495, false, "green lights");
    el[DFfloorRed] = Light("DFfloorRed", 3180, 3645, 3150, 810, true, "red floor");
    el[DFfloorBlue] = Light("DFfloorBlue", 3180, 3645, 3030, 810, true, "blue floor");
    el[DFfloorGreen] = Light("DFfloorGreen", 3180, 3645, 3150, 810, true, "green floor");

    // Every slot of the enum has been given its element.
    assert(std::none_of(el.begin(), el.end(), [](const Element& e) { return e.name.empty(); }));

    // The timers are listed in MainTimer's order, ResetTimer then DFTimer.
    f.timers = {Timer{"ResetTimer", 1, false, 0}, Timer{"DFTimer", 425, false, 0}};

    f.menus = {Menu{"menuGame", "&Game"}, Menu{"menuMusic", "&Sound"}, Menu{"menuHelp", "&Info"}};
    // The items are listed in MainMenuItem's order, so the enum values name these entries.
    f.menuItems = {
        MenuItem{"menuSave", "Save Game...", false, 0},
        MenuItem{"menuLoad", "Load Game...", false, 0},
        MenuItem{"menuRestart", "Restart Game", false, 0},
        MenuItem{"menuExit", "Exit", false, 0},
        MenuItem{"menuMusicOn", "Music ON", true, 1},
        MenuItem{"menuMusicOff", "Music OFF", false, 1},
        MenuItem{"menuRef", "Quick Reference Help", false, 2},
        MenuItem{"menuCredits", "Music Credits", false, 2},
        MenuItem{"menuAbout", "About This Game...", false, 2},
    };
    return f;
}

int DesignedLeft(E e) {
    // Built once on the first call and never changed, so it gives the designed left even after the
    // live window has moved an element; for example DesignedLeft(LobbyCan) is 3840, while
    // kLobbyCanMovedLeft is 4700.
    static const Form designed = MakeMainForm();
    return designed.elements[e].left;
}

}  // namespace rv
