// The start window, the three information windows and the ending window.
#include "shell/windows.hpp"

#include <string>

#include "core/main_form.hpp"
#include "shell/window_texts.hpp"

namespace rv {

namespace {

// Heading colours: kBlue only for the help title, kDarkBlue for the credits, about and end titles
// and the slot heading, kDeepRed only for the end window's closing line.
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kDarkBlue{0, 0, 192};
constexpr Rgb kDeepRed{192, 0, 0};

// Starts from MakeElement's label and then sets font, colour and alignment, so a call that leaves
// them out gets the default Font, black text and left alignment.
Element Lbl(const char* name, int l, int t, int w, int h, const char* caption, Font font = {},
            Rgb fore = kBlack, Align align = Align::Left) {
    Element e = MakeElement(Kind::Label, name, l, t, w, h, caption);
    e.font = font;
    e.foreColor = fore;
    e.align = align;
    return e;
}

// Buttons come out with no click action; each window wires its button itself once the element list
// is complete.
Element Btn(const char* name, int l, int t, int w, int h, const char* caption) {
    return MakeElement(Kind::Button, name, l, t, w, h, caption);
}

// Pictures are built with no caption; the picture names the resource to show and the description
// names the image for anyone who cannot see it.
Element Pic(const char* name, const char* picture, int l, int t, int w, int h, const char* description) {
    Element e = MakeElement(Kind::Image, name, l, t, w, h);
    e.picture = picture;
    e.description = description;
    return e;
}

// Gives the help, credits, about, end and slot windows their shared frame: a fixed dialog border,
// no taskbar entry and an empty element list for the caller to fill.
Form Dialog(FormId id, const char* name, const char* caption, int w, int h) {
    Form f;
    f.id = id;
    f.name = name;
    f.caption = caption;
    f.clientWidth = w;
    f.clientHeight = h;
    f.border = Border::FixedDialog;
    f.showInTaskbar = false;
    return f;
}

constexpr Font kBold975{9.75, true};
constexpr Font k975{9.75, false};

}  // namespace

// The elements are sized to five first and then placed by StartElement value, so each index
// matches the enum in the header whatever order the assignments take.
Form MakeStartForm() {
    Form f;
    f.id = FormId::FrmStart;
    f.name = "FrmStart";
    f.clientWidth = 7425;
    f.clientHeight = 4650;
    f.backColor = kBlack;
    f.border = Border::None;
    f.showInTaskbar = false;
    f.elements.resize(5);
    f.elements[TitleLoad] = Pic("TitleLoad", "Loading", 1080, 960, 5355, 2700, "loading");
    f.elements[Title3] = Pic("Title3", "Title3", 600, 840, 6255, 2880, "the neon nights of Rocco Velvet");
    f.elements[Title2] = Pic("Title2", "Title2", 960, 840, 5355, 2700, "a Night Owl production");
    f.elements[Title1] = Pic("Title1", "Title1", 960, 960, 5355, 2700, "Velvet Static Games presents");
    // The four title pictures and the button all start hidden, and the button is also disabled.
    for (int i : {TitleLoad, Title3, Title2, Title1}) f.elements[i].visible = false;
    f.elements[cmdStart] = Btn("cmdStart", 2685, 3720, 2055, 495, "START GAME");
    f.elements[cmdStart].visible = f.elements[cmdStart].enabled = false;
    f.elements[cmdStart].click = ClickTo::StartGame;
    // The timers are listed in StartTimer order (EventTimer, then Timer2), so that enum indexes
    // this vector.
    f.timers = {Timer{"EventTimer", 4000, true, 1}, Timer{"Timer2", 1, false, 0}};
    return f;
}

Form MakeHelpForm() {
    using namespace txt::help;
    // Left-column labels sit at x 240 and right-column labels at x 4800; the only Button is the
    // last entry, index 17.
    Form f = Dialog(FormId::FrmHelp, "FrmHelp", "Quick Help", 8910, 6960);
    f.elements = {
        Lbl("Label1", 2760, 120, 3135, 375, Label1, {13.5, false}, kBlue, Align::Center),
        Lbl("Label2", 240, 840, 1695, 255, Label2, kBold975),
        Lbl("Label3", 240, 1200, 4215, 375, Label3),
        Lbl("Label4", 240, 1680, 4215, 255, Label4),
        Lbl("Label5", 240, 2040, 4215, 495, Label5),
        Lbl("Label6", 240, 2520, 4215, 255, Label6),
        Lbl("Label7", 240, 2880, 4215, 615, Label7),
        Lbl("Label8", 240, 3600, 2295, 255, Label8, kBold975),
        Lbl("Label9", 240, 3960, 4215, 615, Label9),
        Lbl("Label10", 240, 4680, 4215, 975, Label10),
        Lbl("Label13", 240, 5760, 4215, 855, Label13),
        Lbl("Label11", 4800, 840, 1935, 255, Label11, kBold975),
        Lbl("Label12", 4800, 1200, 3855, 495, Label12),
        Lbl("Label14", 4800, 1920, 3855, 615, Label14),
        Lbl("Label15", 4800, 2760, 3855, 1215, Label15),
        Lbl("Label16", 4800, 4200, 3855, 615, Label16),
        Lbl("Label17", 4800, 5040, 3855, 495, Label17),
        Btn("CmdReturn", 5160, 6120, 2415, 495, "RETURN TO GAME"),
    };
    // ReturnButtonOf scans the finished list, so cancelElement and the click can only be set after
    // the list is filled.
    f.cancelElement = ReturnButtonOf(f);  // Escape leaves as RETURN TO GAME does
    f.elements[f.cancelElement].click = ClickTo::ReturnToGame;
    return f;
}

Form MakeCreditsForm() {
    using namespace txt::credits;
    // Each bold heading is followed by its plain-text entry; the single button is index 11.
    Form f = Dialog(FormId::FrmCredits, "FrmCredits", "Soundtrack", 6585, 6030);
    f.elements = {
        Lbl("Label1", 1185, 240, 4095, 495, Label1, {18, false}, kDarkBlue, Align::Center),
        Lbl("Label2", 1185, 960, 2055, 255, Label2, kBold975),
        Lbl("Label6", 1800, 1200, 3615, 375, Label6, k975),
        Lbl("Label3", 1185, 1800, 2055, 255, Label3, kBold975),
        Lbl("Label7", 1800, 2040, 3615, 375, Label7, k975),
        Lbl("Label4", 1185, 2640, 2055, 255, Label4, kBold975),
        Lbl("Label8", 1920, 2880, 3615, 375, Label8, k975),
        Lbl("Label5", 1185, 3480, 2535, 255, Label5, kBold975),
        Lbl("Label9", 1920, 3720, 3855, 375, Label9, k975),
        Lbl("Label11", 1200, 4320, 2535, 255, Label11, kBold975),
        Lbl("Label10", 1935, 4560, 3855, 375, Label10, k975),
        Btn("Command1", 2400, 5280, 1815, 495, "RETURN TO GAME"),
    };
    f.cancelElement = ReturnButtonOf(f);  // Escape leaves as RETURN TO GAME does
    f.elements[f.cancelElement].click = ClickTo::ReturnToGame;
    return f;
}

Form MakeAboutForm() {
    using namespace txt::about;
    // Image1 is entry 2 of this list, which is why that index is hard-coded below.
    Form f = Dialog(FormId::FrmAbout, "FrmAbout", "Where am I?  What's going on???", 7125, 6780);
    f.elements = {
        Lbl("Label1", 255, 120, 6615, 375, Label1, {12, true}, kDarkBlue),
        Lbl("Label2", 315, 480, 6495, 255, Label2, k975),
        Pic("Image1", "AboutSnapshot", 1695, 840, 3720, 2790, "a snapshot of Rocco Velvet"),
        Lbl("Label3", 480, 3840, 1455, 255, Label3, kBold975),
        Lbl("Label4", 480, 4080, 6255, 735, Label4, k975),
        Lbl("Label5", 480, 4920, 6255, 855, Label5, k975),
        Btn("CmdReturn", 2175, 6000, 2775, 495, "RETURN TO GAME"),
    };
    // Reordering the list above would stretch some other element instead of the snapshot.
    f.elements[2].stretch = true;  // the snapshot fills its frame
    f.cancelElement = ReturnButtonOf(f);  // Escape leaves as RETURN TO GAME does
    f.elements[f.cancelElement].click = ClickTo::ReturnToGame;
    return f;
}

Form MakeEndForm() {
    using namespace txt::end;
    // The button is centred: 3053 + 1335 / 2 ≈ 3720, half of the 7440 width.
    Form f = Dialog(FormId::FrmEnd, "FrmEnd", "Good going!", 7440, 6360);
    f.elements = {
        Lbl("Label2", 1440, 240, 4575, 495, Label2, {18, false}, kDarkBlue, Align::Center),
        Lbl("Label1", 540, 960, 6375, 975, Label1, k975),
        Lbl("Label4", 540, 2280, 6375, 1215, Label4, k975),
        Lbl("Label5", 540, 3840, 6375, 615, Label5, k975),
        Lbl("Label3", 1980, 4680, 3495, 375, Label3, {13.5, false}, kDeepRed, Align::Center),
        Btn("Command1", 3053, 5520, 1335, 495, "GOOD BYE!"),
    };
    // No cancel element is set here, only the button's click; the search finds "GOOD BYE!" at
    // index 5.
    f.elements[ReturnButtonOf(f)].click = ClickTo::GoodBye;
    return f;
}

Form MakeSlotsForm() {
    Form f = Dialog(FormId::FrmSlots, "FrmSlots", "Save Game", 11400, 6960);
    // kSlotsReturn + 1 gives 27 entries: heading 0, hint 1, pictures 2–9, labels 10–17, frames
    // 18–25 and the return button at 26.
    f.elements.resize(kSlotsReturn + 1);
    f.elements[LblSlotsHeading] = Lbl("LblHeading", 240, 120, 10920, 375, " ", {13.5, false}, kDarkBlue, Align::Center);
    f.elements[LblSlotsHint] = Lbl("LblHint", 240, 540, 10920, 255, " ", {}, kBlack, Align::Center);
    // Slots 1 to 4 down the left column, 5 to 8 down the right. A label holds
    // six lines: the name (two if it is long), the place, what is carried (two)
    // and the date. The picture sits in a dark frame that shows when the slot
    // has no picture.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Left column at x 240, right column at x 5820; a left label ends at 240 + 2340 + 3000 =
        // 5580, before the right column starts.
        const int left = slot <= 4 ? 240 : 5820;
        // Rows are 1320 twips apart: slot 6 gives (5 % 4) = 1, so top = 2280. Slot 4's label ends
        // at 4920 + 1260 = 6180, above the button at 6300.
        const int top = 960 + ((slot - 1) % 4) * 1320;
        const std::string n = std::to_string(slot);
        // The picture sits 15 twips inside its frame on each side: the frame is 2250 × 1080 at
        // (left, top + 90) and the picture 2220 × 1050 at (left + 15, top + 105).
        Element shot = MakeElement(Kind::Image, ("Shot(" + n + ")").c_str(), left + 15, top + 105, 2220, 1050);
        shot.stretch = true;
        shot.hand = true;
        shot.description = "picture of slot " + n;
        // The picture and the label both click SaveSlot; SlotOfElement maps either index back to
        // the slot number. The frame has no click.
        shot.click = ClickTo::SaveSlot;
        f.elements[SlotShot(slot)] = shot;
        Element frame = MakeElement(Kind::Shape, ("Frame(" + n + ")").c_str(), left, top + 90, 2250, 1080);
        frame.borderColor = kBlack;
        frame.borderWidthPx = 1;
        frame.fillColor = Rgb{0, 0, 64};
        f.elements[SlotFrame(slot)] = frame;
        // The label starts 90 twips to the right of the frame, which ends at left + 2250.
        Element label = Lbl(("Slot(" + n + ")").c_str(), left + 2340, top, 3000, 1260, " ");
        label.backColor = kWhite;
        label.borderStyle = 1;
        label.hand = true;
        label.description = "slot " + n;
        label.click = ClickTo::SaveSlot;
        f.elements[SlotLabel(slot)] = label;
    }
    // The button is centred: 4493 + 2415 / 2 ≈ 5700, half of the 11400 width.
    f.elements[kSlotsReturn] = Btn("CmdReturn", 4493, 6300, 2415, 495, "RETURN TO GAME");
    f.elements[kSlotsReturn].click = ClickTo::LeaveSlots;
    return f;
}

// MainForm breaks out of the switch to the main form at the end, and so does any value the switch
// does not list.
Form MakeForm(FormId id) {
    switch (id) {
        case FormId::MainForm: break;
        case FormId::FrmStart: return MakeStartForm();
        case FormId::FrmHelp: return MakeHelpForm();
        case FormId::FrmCredits: return MakeCreditsForm();
        case FormId::FrmAbout: return MakeAboutForm();
        case FormId::FrmEnd: return MakeEndForm();
        case FormId::FrmSlots: return MakeSlotsForm();
    }
    return MakeMainForm();
}

// Returns the index of the first Button, or -1 when there is none; every window above that uses it
// holds exactly one button.
int ReturnButtonOf(const Form& form) {
    for (int i = 0; i < static_cast<int>(form.elements.size()); ++i)
        if (form.elements[i].kind == Kind::Button) return i;
    return -1;
}

}  // namespace rv
