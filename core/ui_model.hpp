// The view model of every window: named elements with place and size in twips,
// their designed properties and their front-to-back order. The logic changes
// these properties and never draws; a backend draws windows from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/twips.hpp"

namespace rv {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kCyan{0, 255, 255};
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kDarkRed{128, 0, 0};

enum class Kind : std::uint8_t { Button, Label, Image, Shape };

// Where a click on an element goes: the game routes every click by this role,
// so a new object needs its row and nothing in the dispatcher.
enum class ClickTo : std::uint8_t {
    Nothing,
    Verb,             // a verb button: that verb becomes current
    ExamineRoom,
    ExamineSelf,
    NextLine,         // pages a conversation on
    EndConversation,  // "OK!": the conversation's outcome
    Arrow,            // a way to another scene
    Hotspot,          // a scene object, answered by its response table
    CloseUp,          // a girl's close-up picture, answered by her response table
    InventorySlot,
    StartGame,        // the start window's button
    ReturnToGame,     // closes an information window
    GoodBye,          // the ending window's button: the program ends
    SaveSlot,         // a slot's picture or label in the slot window
    LeaveSlots,       // the slot window's way back
};

// Where the pointer moving over an element goes.
enum class MoveTo : std::uint8_t {
    Nothing,
    ArrowHint,  // the arrow names its way in the message area
    Blank,      // the message area is blanked
};
enum class Align : std::uint8_t { Left, Center };

struct Font {
    double points = 8.25;  // "MS Sans Serif" at this size
    bool bold = false;
    bool operator==(const Font&) const = default;
};

struct Element {
    std::string name;  // "CmdLook", "Inv(3)", ...
    Kind kind = Kind::Image;
    int left = 0, top = 0, width = 0, height = 0;  // twips
    bool visible = true;
    bool enabled = true;
    std::string caption;             // buttons and labels
    std::optional<Rgb> backColor;    // none: system button face / transparent label
    Rgb foreColor = kBlack;
    Font font;
    int borderStyle = 0;             // labels: 0 none, 1 single line
    bool stretch = false;            // images
    bool hand = false;               // shows the hand cursor
    std::string picture;             // images: picture key ("" = none)
    Align align = Align::Left;
    std::string description;         // what a screen reader calls an image
    bool tabStop = false;            // Tab visits it (buttons, and pictures that act as buttons)
    bool takesFocus = false;         // takes the keyboard focus each time it comes into reach
    ClickTo click = ClickTo::Nothing;
    MoveTo move = MoveTo::Nothing;
    // Shapes only.
    Rgb borderColor;
    int borderWidthPx = 1;
    Rgb fillColor = kWhite;

    bool operator==(const Element&) const = default;
};

struct Timer {
    std::string name;
    int intervalMs = 0;
    bool enabled = false;
    // Goes up each time the timer is switched on, so a backend can restart
    // the interval (switching a timer on starts its interval anew).
    unsigned generation = 0;
};

struct MenuItem {
    std::string name;     // "menuRestart"
    std::string caption;  // "Restart Game"
    bool checked = false;
    int menu = 0;         // index into Form::menus
    bool enabled = true;  // a disabled item shows greyed and does nothing
};

struct Menu {
    std::string name;     // "menuGame"
    std::string caption;  // "&Game"
};

enum class FormId : std::uint8_t { MainForm, FrmStart, FrmHelp, FrmCredits, FrmAbout, FrmEnd, FrmSlots };
inline constexpr int kFormCount = 7;

enum class Border : std::uint8_t {
    None,          // no border, no title bar (the start window)
    FixedSingle,   // fixed size, caption, minimise and close box (the main window)
    FixedDialog,   // fixed dialog border without any title-bar buttons
};

struct Form {
    FormId id = FormId::MainForm;
    std::string name;
    std::string caption;
    int clientWidth = 0, clientHeight = 0;  // twips
    Rgb backColor = kLightGrey;
    Border border = Border::FixedSingle;
    bool showInTaskbar = true;

    bool loaded = false;   // Load has run and the window exists
    bool modal = false;    // shown modally
    int cancelElement = -1;  // the button Escape presses; -1: Escape does nothing

    std::vector<Element> elements;  // front to back, except that buttons always lie in front
    std::vector<Timer> timers;
    std::vector<Menu> menus;
    std::vector<MenuItem> menuItems;

    int Find(const std::string& elementName) const;  // -1 if absent
};

// An element of the given kind, name, place and size (twips) and caption, with
// every other property as designed by default.
Element MakeElement(Kind kind, const char* name, int left, int top, int width, int height,
                    const char* caption = "");

// Front-most visible and enabled element at a client point in twips; -1 when the
// point falls on the bare window. Buttons lie in front of everything else; the
// others lie in the order of the element list.
int HitTest(const Form& form, int xTwips, int yTwips);

struct ClientPixel {
    int x = 0, y = 0;
    bool operator==(const ClientPixel&) const = default;
};

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

// The client pixels an element covers as drawn: its edges on the nearest pixel boundaries.
PixelBox PixelBoxOf(const Element& e);
// The pixel at an element's middle (a click there lands inside it).
inline ClientPixel CentrePixel(const Element& e) {
    return {TwipsToPixels(e.left + e.width / 2), TwipsToPixels(e.top + e.height / 2)};
}
// The size of a window's client area in pixels.
inline ClientPixel ClientSize(const Form& f) { return {TwipsToPixels(f.clientWidth), TwipsToPixels(f.clientHeight)}; }

// THE reach rule: whether the player could click element `index` of `form`
// with the mouse, and where. Every way of pressing an element without the
// mouse (Game::Click, which keyboard focus, a screen reader's press and a
// keyboard marker all go through) must follow it, so that none of them can
// reach what a click could not: the ring still under the trash can, "OK!"
// behind "Next >>".
//
// An element is reachable when it is visible and enabled and at least one
// client pixel inside the window and inside the element hits it in HitTest,
// that is, when it is not wholly covered by elements in front of it. The
// result is such a pixel (the element's centre pixel when that one is free),
// or nothing when the element cannot be reached. A click at that pixel
// reaches exactly this element.
std::optional<ClientPixel> ReachablePoint(const Form& form, int index);
inline bool Reachable(const Form& form, int index) { return ReachablePoint(form, index).has_value(); }

}  // namespace rv
