// Prints the game's tables as JSON: every window and its elements (place in
// twips and in pixels, captions, pictures, fonts, colours), the places and
// close-ups with their pictures, arrows and music, and every picture, sound
// and item. The build, the picture and music tools, the tests and the bench
// read this instead of keeping copies of their own.
//
//   rv-tables [OUT.json]      (standard output without a file; a file that
//                             already holds the same tables is not touched)
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/asset_files.hpp"
#include "game/game.hpp"
#include "interaction/items.hpp"
#include "scenes/room_texts.hpp"
#include "scenes/scene_table.hpp"
#include "shell/windows.hpp"

namespace {

using namespace rv;

// A small JSON writer: values go out as they come, commas and nesting are kept here.
class Json {
public:
    // The whole document builds up here. Dump returns it with a newline added, and main writes
    // nothing until it is complete.
    std::string out;

    // Opening a container sets first_ so that its first member gets no comma, and closing clears
    // it so that the next sibling gets one. For an object with keys a and b holding 1 and 2, the
    // calls yield {"a":1,"b":2}.
    void Open(char bracket) { Sep(); out += bracket; first_ = true; }
    void Close(char bracket) { out += bracket; first_ = false; }
    // Key leaves first_ set, so the value after it gets no comma. Each key must be followed by
    // exactly one value call or an Open.
    void Key(const std::string& k) { Sep(); Str(k); out += ':'; first_ = true; }
    void S(const std::string& v) { Sep(); Str(v); }
    void I(long v) { Sep(); out += std::to_string(v); }
    void B(bool v) { Sep(); out += v ? "true" : "false"; }
    void Null() { Sep(); out += "null"; }
    // Pixels that need not be whole (a twip place that falls between pixels).
    void D(double v) {
        Sep();
        char buf[32];
        // %.6g keeps up to six significant digits and drops trailing zeros, so 1.5 prints as 1.5
        // and 40.0 as 40.
        std::snprintf(buf, sizeof buf, "%.6g", v);
        out += buf;
    }

    // The keyed forms write "key": and then the container. The keyless Obj is for array members,
    // which take no key.
    template <typename F>
    void Obj(const std::string& key, F body) { Key(key); Open('{'); body(); Close('}'); }
    template <typename F>
    void Arr(const std::string& key, F body) { Key(key); Open('['); body(); Close(']'); }
    template <typename F>
    void Obj(F body) { Open('{'); body(); Close('}'); }

private:
    // Starts true so that the outermost value gets no leading comma.
    bool first_ = true;

    void Sep() {
        if (!first_) out += ',';
        first_ = false;
    }
    void Str(const std::string& s) {
        out += '"';
        // Bytes are read unsigned, so those at 0x80 and above, such as the parts of a UTF-8
        // character, compare above 0x20 and pass through unchanged instead of being escaped as
        // control characters.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += '"';
    }
};

// Each channel is two lower-case hex digits, so red 255, green 0, blue 16 gives #ff0010.
std::string Hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// The pixel boundary a twip edge is drawn on.
int Edge(int twips) { return TwipsToPixelEdge(twips); }
// Unrounded, unlike Edge: a twip count that comes to one and a half pixels gives 1.5, which
// Json::D prints as 1.5.
double Px(int twips) { return static_cast<double>(twips) / kTwipsPerPixel; }

// A value that the switch does not list falls through to "?" rather than leaving the function
// without a return.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Button: return "button";
        case Kind::Label: return "label";
        case Kind::Image: return "image";
        case Kind::Shape: return "shape";
    }
    return "?";
}

const char* BorderName(Border b) {
    switch (b) {
        case Border::None: return "none";
        case Border::FixedSingle: return "fixed single";
        case Border::FixedDialog: return "fixed dialog";
    }
    return "?";
}

const char* ArrowName(ArrowShown a) {
    switch (a) {
        case ArrowShown::Keep: return "keep";
        case ArrowShown::Show: return "show";
        case ArrowShown::Hide: return "hide";
    }
    return "?";
}

// A room missing from this map makes RoomName throw, which stops the whole dump.
const std::map<int, const char*> kRoomNames = {
    {RoomBar, "RoomBar"},           {RoomLobby, "RoomLobby"},       {RoomDance, "RoomDance"},
    {RoomDrugstoreA, "RoomDrugstoreA"}, {RoomStreet, "RoomStreet"}, {RoomClothing, "RoomClothing"},
    {RoomLounge, "RoomLounge"},     {RoomDrugstoreB, "RoomDrugstoreB"}, {RoomLoungeB, "RoomLoungeB"},
    {RoomGirl1, "RoomGirl1"},       {RoomGirl2, "RoomGirl2"},       {RoomGirl3, "RoomGirl3"},
    {RoomBargirl, "RoomBargirl"},
};

const char* RoomName(int room) {
    auto it = kRoomNames.find(room);
    // The exception reaches main, which prints it and exits 1 without touching the output file.
    if (it == kRoomNames.end()) throw std::runtime_error("a table names room " + std::to_string(room) + ", which has no name");
    return it->second;
}

const char* VerbName(int verb) {
    switch (verb) {
        case VerbLook: return "VerbLook";
        case VerbTake: return "VerbTake";
        case VerbUse: return "VerbUse";
        case VerbInventory: return "VerbInventory";
        case VerbTalk: return "VerbTalk";
    }
    // As with RoomName, an unnamed verb aborts the dump and nothing is written.
    throw std::runtime_error("a verb button chooses verb " + std::to_string(verb) + ", which has no name");
}

std::string Hidpi(const std::string& file) {
    const auto dot = file.rfind('.');
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

// Linear search by key, and the first file with the key wins. A null result makes PrintElement
// throw.
const PictureFile* ElementPicture(const std::string& key) {
    for (const PictureFile& p : ElementPictureFiles())
        if (key == p.key) return &p;
    return nullptr;
}

struct Tables {
    std::vector<Form> forms;
    Form main;
    // A reference into main.elements. It is declared after main so that main is built first, and
    // it stays valid only while that vector is not resized.
    const Element& background;
    Tables() : forms(Forms()), main(MakeMainForm()), background(main.elements[Background]) {}

    static std::vector<Form> Forms() {
        std::vector<Form> out;
        // Position i holds the form built for FormId i, in id order.
        for (int i = 0; i < kFormCount; ++i) out.push_back(MakeForm(static_cast<FormId>(i)));
        return out;
    }

    // The first element of any window that shows this picture.
    const Element* ShownBy(const std::string& key) const {
        // Searches the forms in order, so when several elements show the picture, the earliest
        // window and element decide its size in PrintPicture.
        for (const Form& f : forms)
            for (const Element& e : f.elements)
                if (e.picture == key) return &e;
        return nullptr;
    }
};

// Writes three views of one element: its twip rectangle, its drawn pixel rectangle and the pixel a
// click should hit.
void Geometry(Json& j, const Element& e) {
    j.Obj("twips", [&] {
        j.Key("left"), j.I(e.left);
        j.Key("top"), j.I(e.top);
        j.Key("width"), j.I(e.width);
        j.Key("height"), j.I(e.height);
    });
    // Where the window draws it: each edge on the pixel boundary nearest its twip place.
    const int x0 = Edge(e.left), y0 = Edge(e.top), x1 = Edge(e.left + e.width), y1 = Edge(e.top + e.height);
    j.Obj("px", [&] {
        j.Key("x"), j.I(x0);
        j.Key("y"), j.I(y0);
        j.Key("width"), j.I(x1 - x0);
        j.Key("height"), j.I(y1 - y0);
    });
    // A player aims at the middle of what he wants: the pixel whose centre
    // the element's centre falls into, as the hit test reads a pixel.
    j.Obj("click", [&] {
        j.Key("x"), j.I(CentrePixel(e).x);
        j.Key("y"), j.I(CentrePixel(e).y);
    });
}

// Keys come out in a fixed order, so the text changes only when the tables do, which the
// unchanged-file check in main relies on.
void PrintElement(Json& j, const Form& f, int index) {
    const Element& e = f.elements[index];
    j.Obj([&] {
        j.Key("index"), j.I(index);
        j.Key("name"), j.S(e.name);
        j.Key("kind"), j.S(KindName(e.kind));
        Geometry(j, e);
        j.Key("visible"), j.B(e.visible);
        j.Key("enabled"), j.B(e.enabled);
        j.Key("caption"), j.S(e.caption);
        j.Key("description"), j.S(e.description);
        j.Key("backColor");
        // An element with no back colour prints null, which stays distinct from every colour
        // string.
        if (e.backColor) j.S(Hex(*e.backColor));
        else j.Null();
        j.Key("foreColor"), j.S(Hex(e.foreColor));
        j.Obj("font", [&] {
            j.Key("points"), j.D(e.font.points);
            j.Key("bold"), j.B(e.font.bold);
        });
        j.Key("align"), j.S(e.align == Align::Center ? "center" : "left");
        j.Key("borderStyle"), j.I(e.borderStyle);
        j.Key("stretch"), j.B(e.stretch);
        j.Key("hand"), j.B(e.hand);
        j.Key("tabStop"), j.B(e.tabStop);
        j.Key("takesFocus"), j.B(e.takesFocus);
        j.Key("picture");
        if (e.picture.empty()) {
            j.Null();
        } else {
            const PictureFile* p = ElementPicture(e.picture);
            // Every element picture must be listed in ElementPictureFiles. A missing one aborts
            // the dump with the form and element names.
            if (!p) throw std::runtime_error(f.name + "." + e.name + " shows picture " + e.picture + ", which has no file");
            j.Obj([&] {
                j.Key("key"), j.S(p->key);
                j.Key("file"), j.S(p->file);
                j.Key("file2x"), j.S(Hidpi(p->file));
            });
        }
        // Only shapes carry the border and fill block. Other kinds omit the "shape" key entirely.
        if (e.kind == Kind::Shape) {
            j.Obj("shape", [&] {
                j.Key("borderColor"), j.S(Hex(e.borderColor));
                j.Key("borderWidthPx"), j.I(e.borderWidthPx);
                j.Key("fillColor"), j.S(Hex(e.fillColor));
            });
        }
    });
}

void PrintForm(Json& j, const Form& f) {
    j.Obj([&] {
        j.Key("id"), j.I(static_cast<int>(f.id));
        j.Key("name"), j.S(f.name);
        j.Key("caption"), j.S(f.caption);
        j.Obj("client", [&] {
            // The comma chain writes an inline array [width,height], with each comma placed by
            // Sep.
            j.Key("twips"), j.Open('['), j.I(f.clientWidth), j.I(f.clientHeight), j.Close(']');
            j.Key("px"), j.Open('['), j.I(ClientSize(f).x), j.I(ClientSize(f).y),
                j.Close(']');
        });
        j.Key("backColor"), j.S(Hex(f.backColor));
        j.Key("border"), j.S(BorderName(f.border));
        j.Key("showInTaskbar"), j.B(f.showInTaskbar);
        j.Key("cancel");
        // A negative index means there is no cancel element and prints null. at() throws on an
        // index past the end, and main reports it.
        if (f.cancelElement >= 0) j.S(f.elements.at(f.cancelElement).name);
        else j.Null();
        j.Arr("timers", [&] {
            for (const Timer& t : f.timers)
                j.Obj([&] {
                    j.Key("name"), j.S(t.name);
                    j.Key("intervalMs"), j.I(t.intervalMs);
                    j.Key("enabled"), j.B(t.enabled);
                });
        });
        j.Arr("menus", [&] {
            // Items are grouped by their menu's index: each menu scans every item and keeps those
            // whose menu field equals its own position, so an item naming no existing menu is not
            // printed.
            for (std::size_t m = 0; m < f.menus.size(); ++m)
                j.Obj([&] {
                    j.Key("name"), j.S(f.menus[m].name);
                    j.Key("caption"), j.S(f.menus[m].caption);
                    j.Arr("items", [&] {
                        for (const MenuItem& item : f.menuItems)
                            if (item.menu == static_cast<int>(m))
                                j.Obj([&] {
                                    j.Key("name"), j.S(item.name);
                                    j.Key("caption"), j.S(item.caption);
                                    j.Key("checked"), j.B(item.checked);
                                    j.Key("enabled"), j.B(item.enabled);
                                });
                    });
                });
        });
        j.Arr("elements", [&] {
            for (std::size_t i = 0; i < f.elements.size(); ++i) PrintElement(j, f, static_cast<int>(i));
        });
    });
}

// An element's place on the scene picture, in the scene picture's pixels
// (standing at `left` twips from the window's left).
void SceneRect(Json& j, const Element& bg, const Element& e, int left) {
    j.Key("rect"), j.Open('[');
    // Coordinates are relative to the background element's top left and stay unrounded, so an
    // element exactly two pixels right of the scene's left edge gets x 2.
    j.D(Px(left - bg.left)), j.D(Px(e.top - bg.top)), j.D(Px(e.width)), j.D(Px(e.height));
    j.Close(']');
}
// Scene objects, close-ups and onScene pass the element's own left. Moves pass the story's left
// instead, keeping the element's top and size.
void SceneRect(Json& j, const Element& bg, const Element& e) { SceneRect(j, bg, e, e.left); }

void PrintPicture(Json& j, const Tables& t, const PictureFile& p, bool element) {
    int w = p.width, h = p.height;
    // A zero width or height means the size comes from the first element showing the picture,
    // converted with TwipsToPixels. With no such element, the dump aborts.
    if (w == 0 || h == 0) {
        const Element* e = t.ShownBy(p.key);
        if (!e) throw std::runtime_error(std::string("picture ") + p.key + " has no size and no element shows it");
        w = TwipsToPixels(e->width);
        h = TwipsToPixels(e->height);
    }
    j.Obj([&] {
        j.Key("key"), j.S(p.key);
        j.Key("file"), j.S(p.file);
        // Only element pictures get a file2x entry; scene pictures carry none.
        if (element) j.Key("file2x"), j.S(Hidpi(p.file));
        j.Key("format"), j.S(PictureFormatName(p.format));
        j.Key("width"), j.I(w);
        j.Key("height"), j.I(h);
    });
}

// Builds everything into one string, so any table error throws out of here before main opens a
// file.
std::string Dump() {
    Tables t;
    const Element& bg = t.background;
    Json j;
    j.Obj([&] {
        j.Key("twipsPerPixel"), j.I(kTwipsPerPixel);
        j.Arr("forms", [&] {
            for (const Form& f : t.forms) PrintForm(j, f);
        });
        // The main window's scene area: every place's picture fills it.
        j.Obj("sceneArea", [&] {
            j.Key("element"), j.S(bg.name);
            // The scene area's size is TwipsToPixels of the background's twip size, not the
            // Edge-based size printed under that element's px.
            j.Key("width"), j.I(TwipsToPixels(bg.width));
            j.Key("height"), j.I(TwipsToPixels(bg.height));
        });
        j.Arr("scenes", [&] {
            for (const SceneInfo& s : SceneTable())
                j.Obj([&] {
                    j.Key("room"), j.I(s.room);
                    j.Key("name"), j.S(RoomName(s.room));
                    j.Key("picture"), j.S(s.picture);
                    j.Key("music"), j.S(World::AreaTrack(s.room));
                    j.Obj("arrows", [&] {
                        j.Key("LeftButton"), j.S(ArrowName(s.left));
                        j.Key("RightButton"), j.S(ArrowName(s.right));
                        j.Key("DownButton"), j.S(ArrowName(s.down));
                    });
                    j.Arr("objects", [&] {
                        for (const SceneObject& o : s.objects)
                            j.Obj([&] {
                                // o.element indexes the main form's elements, as do c.girl,
                                // m.element and b.button below.
                                const Element& e = t.main.elements[o.element];
                                j.Key("element"), j.S(e.name);
                                j.Key("always"), j.B(o.always);
                                SceneRect(j, bg, e);
                            });
                    });
                });
        });
        j.Arr("closeUps", [&] {
            for (const CloseUpInfo& c : CloseUpTable())
                j.Obj([&] {
                    const Element& e = t.main.elements[c.girl];
                    j.Key("room"), j.I(c.room);
                    j.Key("name"), j.S(RoomName(c.room));
                    j.Key("picture"), j.S(kCloseUpPicture);
                    j.Key("music"), j.S(World::AreaTrack(c.room));
                    j.Key("home"), j.S(RoomName(c.home));
                    j.Key("girl"), j.S(e.name);
                    SceneRect(j, bg, e);
                });
        });
        // Objects the story moves, and where to.
        j.Arr("moves", [&] {
            for (const MovedPlace& m : kMovedPlaces)
                j.Obj([&] {
                    const Element& e = t.main.elements[m.element];
                    j.Key("element"), j.S(e.name);
                    j.Key("left"), j.I(m.left);
                    // The rect uses m.left, the place the story moves the element to, not its
                    // starting left.
                    SceneRect(j, bg, e, m.left);
                });
        });
        // Every picture of the main window on the scene picture's pixels, for the
        // picture tools (the light show's strip and floor, say).
        j.Arr("onScene", [&] {
            for (const Element& e : t.main.elements)
                if (!e.picture.empty())
                    j.Obj([&] {
                        j.Key("element"), j.S(e.name);
                        SceneRect(j, bg, e);
                    });
        });
        // Both picture lists go through PrintPicture; only the last argument, which adds file2x,
        // differs.
        j.Key("scenePictures"), j.Open('[');
        for (const PictureFile& p : ScenePictureFiles()) PrintPicture(j, t, p, false);
        j.Close(']');
        j.Key("elementPictures"), j.Open('[');
        for (const PictureFile& p : ElementPictureFiles()) PrintPicture(j, t, p, true);
        j.Close(']');
        j.Arr("sounds", [&] {
            for (const SoundFile& s : SoundFiles())
                j.Obj([&] {
                    j.Key("file"), j.S(s.file);
                    j.Key("use"), j.S(s.use);
                });
        });
        j.Arr("items", [&] {
            for (const char* item : item::kAll) j.S(item);
        });
        // The verb buttons left to right; the digit key of each is its place.
        j.Arr("verbButtons", [&] {
            // Pre-increment gives the first button key 1, the second 2, and so on, following the
            // order of kVerbButtons.
            int key = 0;
            for (const VerbButton& b : kVerbButtons)
                j.Obj([&] {
                    j.Key("verb"), j.S(VerbName(b.verb));
                    j.Key("id"), j.I(b.verb);
                    j.Key("button"), j.S(t.main.elements[b.button].name);
                    j.Key("key"), j.I(++key);
                });
        });
        // What Examine Room says in a few places, for the black-box play to compare.
        namespace room = txt::room;
        j.Obj("texts", [&] {
            j.Key("room.Lobby"), j.S(room::Lobby);
            // The two text pieces are joined with nothing between them.
            j.Key("room.BarWithGirl"), j.S(std::string(room::Bar) + room::BarGirlHere);
            j.Key("room.DanceTwoGirls"), j.S(std::string(room::Dance) + room::DanceTwoGirls);
        });
    });
    return j.out + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string text;
    try {
        // Any std::exception from the tables, including at() range errors, ends here with exit
        // code 1.
        text = Dump();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rv-tables: %s\n", e.what());
        return 1;
    }
    // Without a path, the JSON goes to standard output and the file handling below is skipped.
    // Arguments after the first are ignored.
    if (argc < 2) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // An unchanged file is left alone, so what is made from it is not made again.
    if (std::FILE* old = std::fopen(argv[1], "rb")) {
        std::string have;
        char buf[65536];
        // Reads the whole file in 64 KiB chunks. The comparison is byte for byte, trailing newline
        // included.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, old)) > 0;) have.append(buf, n);
        std::fclose(old);
        if (have == text) return 0;
    }
    // Written beside and renamed into place, so a reader never sees half a file.
    const std::string part = std::string(argv[1]) + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    // A short write and a failing fclose both count as failure, since fclose flushes the buffered
    // data.
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "rv-tables: cannot write %s\n", part.c_str());
        return 1;
    }
    // If the rename fails, the complete .part file is left beside the target.
    if (std::rename(part.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "rv-tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
