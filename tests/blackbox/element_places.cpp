// Prints where the player finds things: every element of the game's windows
// with its pixel rectangle in the client area and the pixel a click aims at,
// plus the room descriptions the play-through compares with.
// The black-box script reads this instead of keeping its own copy of the tables.
//
// Output, one record a line, fields separated by tabs:
//   form  <window>  <caption>  <client width px>  <client height px>
//   el    <window>  <element>  <kind>  <x>  <y>  <width>  <height>  <click x>  <click y>
//         <button caption>  <description>
//   menu  <window>  <menu caption>  <item caption>      (in the menu's order)
//   text  <key>  <text>
#include <cstdio>
#include <string>

#include "core/main_form.hpp"
#include "scenes/room_texts.hpp"
#include "shell/windows.hpp"

namespace {

// The pixel whose centre a place in twips falls into, as the window draws edges.
int Edge(int twips) { return (twips + rv::kTwipsPerPixel / 2) / rv::kTwipsPerPixel; }

const char* KindName(rv::Kind k) {
    switch (k) {
        case rv::Kind::Button: return "button";
        case rv::Kind::Label: return "label";
        case rv::Kind::Image: return "image";
        case rv::Kind::Shape: return "shape";
    }
    return "?";
}

// Keeps a record on one line.
std::string Flat(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

void PrintForm(const rv::Form& f) {
    std::printf("form\t%s\t%s\t%d\t%d\n", f.name.c_str(), f.caption.c_str(), f.clientWidth / rv::kTwipsPerPixel,
                f.clientHeight / rv::kTwipsPerPixel);
    for (const rv::Element& e : f.elements) {
        const int x0 = Edge(e.left), y0 = Edge(e.top);
        const int x1 = Edge(e.left + e.width), y1 = Edge(e.top + e.height);
        // A player aims at the middle of what he wants; the centre pixel of the
        // element's place, by the same rule the hit test reads a pixel.
        const int cx = (e.left + e.width / 2) / rv::kTwipsPerPixel;
        const int cy = (e.top + e.height / 2) / rv::kTwipsPerPixel;
        // Only a button is known to a screen reader by its caption; labels and
        // pictures by their description.
        const std::string caption = e.kind == rv::Kind::Button ? Flat(e.caption) : "";
        std::printf("el\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\n", f.name.c_str(), e.name.c_str(),
                    KindName(e.kind), x0, y0, x1 - x0, y1 - y0, cx, cy, caption.c_str(), Flat(e.description).c_str());
    }
    for (const rv::MenuItem& item : f.menuItems)
        std::printf("menu\t%s\t%s\t%s\n", f.name.c_str(), f.menus.at(item.menu).caption.c_str(), item.caption.c_str());
}

void PrintText(const char* key, const std::string& text) {
    std::printf("text\t%s\t%s\n", key, Flat(text).c_str());
}

}  // namespace

int main() {
    PrintForm(rv::MakeMainForm());
    PrintForm(rv::MakeStartForm());
    PrintForm(rv::MakeEndForm());
    PrintForm(rv::MakeSlotsForm());
    PrintForm(rv::MakeHelpForm());
    PrintForm(rv::MakeCreditsForm());
    PrintForm(rv::MakeAboutForm());
    namespace room = rv::txt::room;
    PrintText("room.Lobby", room::Lobby);
    PrintText("room.BarWithGirl", std::string(room::Bar) + room::BarGirlHere);
    PrintText("room.DanceTwoGirls", std::string(room::Dance) + room::DanceTwoGirls);
    return 0;
}
