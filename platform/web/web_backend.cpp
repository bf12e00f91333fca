#include "platform/web/web_backend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/asset_files.hpp"
#include "game/game.hpp"
#include "core/keyboard.hpp"
#include "core/save_file.hpp"

// ---------------------------------------------------------------- the page's side
// Each of these is a method of the page script (page.js); the C++ side only
// hands over plain values and strings.

EM_JS(void, rv_js_sync, (int form, const char* json), { RV.sync(form, UTF8ToString(json)); });
EM_JS(void, rv_js_show_window, (int form, int modal), { RV.showWindow(form, !!modal); });
EM_JS(void, rv_js_close_window, (int form), { RV.closeWindow(form); });
EM_JS(void, rv_js_play, (const char* url, int looped), { RV.play(UTF8ToString(url), !!looped); });
EM_JS(void, rv_js_end, (), { RV.end(); });

// The two questions that wait for the player: the handler that asks is
// suspended until the page's dialog has its answer.
EM_ASYNC_JS(int, rv_js_box, (const char* text, const char* title, int yesNo), {
    return await RV.messageBox(UTF8ToString(text), UTF8ToString(title), !!yesNo);
});
EM_ASYNC_JS(char*, rv_js_ask, (const char* text, const char* title, const char* initial, int maxLength), {
    const answer = await RV.askText(UTF8ToString(text), UTF8ToString(title), UTF8ToString(initial), maxLength);
    if (answer === null) return 0;
    const n = lengthBytesUTF8(answer) + 1;
    const p = _malloc(n);
    stringToUTF8(answer, p, n);
    return p;
});

// Saved games live in the browser's local storage of the page's origin.
// Returns a malloc'd text, or 0 for an empty slot; *state 2 when the storage
// cannot be read at all (the problem is then the text).
EM_JS(char*, rv_js_slot_read, (int slot, int* state), {
    const r = RV.readSlot(slot);
    HEAP32[state >> 2] = r.state;
    if (r.text === null) return 0;
    const n = lengthBytesUTF8(r.text) + 1;
    const p = _malloc(n);
    stringToUTF8(r.text, p, n);
    return p;
});
EM_JS(char*, rv_js_slot_write, (int slot, const char* text), {
    const problem = RV.writeSlot(slot, UTF8ToString(text));
    if (problem === null) return 0;
    const n = lengthBytesUTF8(problem) + 1;
    const p = _malloc(n);
    stringToUTF8(problem, p, n);
    return p;
});
EM_JS(char*, rv_js_local_time, (), {
    const s = RV.localTime();
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

namespace rv::web {

namespace {

std::string TakeString(char* p) {
    if (!p) return {};
    std::string s(p);
    std::free(p);
    return s;
}

void Escape(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void Num(std::string& out, long v) { out += std::to_string(v); }

void Color(std::string& out, Rgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%02x%02x%02x\"", c.r, c.g, c.b);
    out += buf;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Button: return "button";
        case Kind::Label: return "label";
        case Kind::Image: return "image";
        case Kind::Shape: return "shape";
    }
    return "image";
}

// Everything of a window that FormHeadJson hands over, compared field by field.
bool SameHead(const Form& a, const Form& b) {
    if (a.caption != b.caption || a.clientWidth != b.clientWidth || a.clientHeight != b.clientHeight ||
        !(a.backColor == b.backColor) || a.border != b.border || a.modal != b.modal ||
        a.menus.size() != b.menus.size() || a.menuItems.size() != b.menuItems.size() ||
        a.timers.size() != b.timers.size())
        return false;
    for (size_t i = 0; i < a.menus.size(); ++i)
        if (a.menus[i].caption != b.menus[i].caption) return false;
    for (size_t i = 0; i < a.menuItems.size(); ++i) {
        const MenuItem &x = a.menuItems[i], &y = b.menuItems[i];
        if (x.name != y.name || x.caption != y.caption || x.menu != y.menu || x.checked != y.checked ||
            x.enabled != y.enabled)
            return false;
    }
    for (size_t i = 0; i < a.timers.size(); ++i) {
        const Timer &x = a.timers[i], &y = b.timers[i];
        if (x.intervalMs != y.intervalMs || x.enabled != y.enabled || x.generation != y.generation) return false;
    }
    return true;
}

// Whether `now` differs from what was sent only in being shown or hidden; if
// so, `sent` takes the new state.
bool OnlyShownChanged(const Element& now, Element& sent) {
    if (now.visible == sent.visible) return false;
    sent.visible = now.visible;
    if (sent == now) return true;
    sent.visible = !now.visible;
    return false;
}

}  // namespace

std::string PictureUrl(const std::string& key) {
    if (key.empty()) return {};
    // Scene pictures lie with the sounds; the game's own pictures apart, with their @2x twins.
    for (const PictureFile& p : ScenePictureFiles())
        if (key == p.key) return std::string("data/") + p.file;
    for (const PictureFile& p : ElementPictureFiles())
        if (key == p.key) return std::string("el/") + p.file;
    return {};
}

// The JSON writers stay functions of their own rather than being folded into
// their callers: the browser compiles a function that runs hot (SendChanges,
// on every tick of the light show) again with its optimizing compiler, and the
// smaller it is, the less that costs.
[[gnu::noinline]] std::string FormHeadJson(const Form& form, const std::vector<int>& stops) {
    std::string o;
    o.reserve(512);
    o += "{\"name\":";
    Escape(o, form.name);
    o += ",\"caption\":";
    Escape(o, form.caption);
    o += ",\"w\":";
    Num(o, ClientSize(form).x);
    o += ",\"h\":";
    Num(o, ClientSize(form).y);
    o += ",\"back\":";
    Color(o, form.backColor);
    o += ",\"border\":";
    Num(o, static_cast<int>(form.border));
    o += ",\"modal\":";
    o += form.modal ? "true" : "false";
    o += ",\"menus\":[";
    for (size_t i = 0; i < form.menus.size(); ++i) {
        if (i) o += ',';
        Escape(o, form.menus[i].caption);
    }
    o += "],\"items\":[";
    for (size_t i = 0; i < form.menuItems.size(); ++i) {
        const MenuItem& m = form.menuItems[i];
        if (i) o += ',';
        o += "{\"name\":";
        Escape(o, m.name);
        o += ",\"caption\":";
        Escape(o, m.caption);
        o += ",\"menu\":";
        Num(o, m.menu);
        o += ",\"checked\":";
        o += m.checked ? "true" : "false";
        o += ",\"enabled\":";
        o += m.enabled ? "true" : "false";
        o += '}';
    }
    o += "],\"timers\":[";
    for (size_t i = 0; i < form.timers.size(); ++i) {
        const Timer& t = form.timers[i];
        if (i) o += ',';
        o += "{\"ms\":";
        Num(o, t.intervalMs);
        o += ",\"on\":";
        o += t.enabled ? "true" : "false";
        o += ",\"gen\":";
        Num(o, t.generation);
        o += '}';
    }
    // Tab visits the buttons and pictures that act as buttons as they read on screen.
    o += "],\"tabOrder\":[";
    for (size_t i = 0; i < stops.size(); ++i) {
        if (i) o += ',';
        Num(o, stops[i]);
    }
    o += "]}";
    return o;
}

[[gnu::noinline]] std::string ElementJson(const Form& form, int i, bool tabStop, bool reach) {
    std::string o;
    o.reserve(320);
    const Element& e = form.elements[i];
    const PixelBox box = PixelBoxOf(e);  // as the desktop draws it
    const int x0 = box.x, y0 = box.y, x1 = box.x + box.width, y1 = box.y + box.height;
    o += "{\"name\":";
    Escape(o, e.name);
    o += ",\"kind\":\"";
    o += KindName(e.kind);
    o += "\",\"x\":";
    Num(o, x0);
    o += ",\"y\":";
    Num(o, y0);
    o += ",\"w\":";
    Num(o, std::max(0, x1 - x0));
    o += ",\"h\":";
    Num(o, std::max(0, y1 - y0));
    o += ",\"visible\":";
    o += e.visible ? "true" : "false";
    o += ",\"enabled\":";
    o += e.enabled ? "true" : "false";
    // Only a tab stop can be pressed without the mouse; the reach rule is
    // worked out for those alone.
    o += ",\"reach\":";
    o += tabStop && reach ? "true" : "false";
    o += ",\"tab\":";
    o += tabStop ? "true" : "false";
    o += ",\"focus\":";
    o += e.takesFocus ? "true" : "false";
    o += ",\"caption\":";
    Escape(o, e.caption);
    o += ",\"back\":";
    if (e.backColor) Color(o, *e.backColor);
    else o += "null";
    o += ",\"fore\":";
    Color(o, e.foreColor);
    o += ",\"pt\":";
    o += std::to_string(e.font.points);
    o += ",\"bold\":";
    o += e.font.bold ? "true" : "false";
    o += ",\"frame\":";
    Num(o, e.borderStyle);
    o += ",\"stretch\":";
    o += e.stretch ? "true" : "false";
    o += ",\"hand\":";
    o += e.hand ? "true" : "false";
    o += ",\"pic\":";
    Escape(o, PictureUrl(e.picture));
    o += ",\"center\":";
    o += e.align == Align::Center ? "true" : "false";
    o += ",\"desc\":";
    Escape(o, e.description);
    if (e.kind == Kind::Shape) {
        o += ",\"line\":";
        Color(o, e.borderColor);
        o += ",\"lineW\":";
        Num(o, e.borderWidthPx);
        o += ",\"fill\":";
        Color(o, e.fillColor);
    }
    o += '}';
    return o;
}

void WebBackend::PlaySound(const std::string& file, bool looped) {
    if (ended_) return;
    rv_js_play(("data/" + file).c_str(), looped ? 1 : 0);
}

std::string WebBackend::LoadPictureFile(const std::string& file) {
    // The page fetches the picture when an element shows it; a picture that
    // cannot be had is reported there.
    return file;
}

BoxAnswer WebBackend::ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) {
    const BoxAnswer refusal = kind == BoxKind::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    if (ended_) return refusal;
    const int answer = rv_js_box(text.c_str(), title.c_str(), kind == BoxKind::YesNo ? 1 : 0);
    if (kind == BoxKind::Ok) return BoxAnswer::Ok;
    return answer == 1 ? BoxAnswer::Yes : BoxAnswer::No;
}

std::optional<std::string> WebBackend::AskText(const std::string& text, const std::string& title,
                                               const std::string& initial, int maxLength) {
    if (ended_) return std::nullopt;
    char* answer = rv_js_ask(text.c_str(), title.c_str(), initial.c_str(), maxLength);
    if (!answer) return std::nullopt;
    return TakeString(answer);
}

// Folded into both of its callers, so that each of SendWhole and SendChanges
// stays a function of its own: the repaint after a tick then runs (and has
// compiled again for speed) only the small SendChanges.
[[gnu::always_inline]] inline void WebBackend::Sync(const Form& form) {
    Sent& sent = sent_[static_cast<int>(form.id)];
    if (!sent.valid || sent.elements.size() != form.elements.size()) SendWhole(form, sent);
    else SendChanges(form, sent);
}

void WebBackend::KeepHead(const Form& form, Sent& sent) {
    sent.head.caption = form.caption;
    sent.head.clientWidth = form.clientWidth;
    sent.head.clientHeight = form.clientHeight;
    sent.head.backColor = form.backColor;
    sent.head.border = form.border;
    sent.head.modal = form.modal;
    sent.head.menus = form.menus;
    sent.head.menuItems = form.menuItems;
    sent.head.timers = form.timers;
}

// {"head": {...} or null, "els": [[index, {...}], ...]}: a new window gets
// everything, later repaints what changed since the last time; an element
// that was only shown or hidden comes as [index, true or false].
void WebBackend::SendWhole(const Form& form, Sent& sent) {
    const int n = static_cast<int>(form.elements.size());
    sent.valid = true;
    sent.tabStops = TabStops(form);
    sent.isStop.assign(n, false);
    for (const int i : sent.tabStops) sent.isStop[i] = true;
    sent.elements = form.elements;
    sent.reach.assign(n, false);
    KeepHead(form, sent);
    std::string o = "{\"head\":";
    o += FormHeadJson(form, sent.tabStops);
    o += ",\"els\":[";
    for (int i = 0; i < n; ++i) {
        sent.reach[i] = sent.isStop[i] && KeyboardReachable(form, i);
        if (i) o += ',';
        o += '[';
        Num(o, i);
        o += ',';
        o += ElementJson(form, i, sent.isStop[i], sent.reach[i]);
        o += ']';
    }
    o += "]}";
    rv_js_sync(static_cast<int>(form.id), o.c_str());
}

// Runs on every tick of a timer (the light show's, several times a second):
// the elements are compared as they stand in the table, and only what changed
// is written out.
void WebBackend::SendChanges(const Form& form, Sent& sent) {
    const int n = static_cast<int>(form.elements.size());
    std::string o;
    const bool headChanged = !SameHead(form, sent.head);
    if (headChanged) {
        o = "{\"head\":";
        o += FormHeadJson(form, sent.tabStops);
        KeepHead(form, sent);
    }
    int first = 0;
    while (first < n && form.elements[first] == sent.elements[first]) ++first;
    if (first == n && !headChanged) return;
    o += headChanged ? ",\"els\":[" : "{\"head\":null,\"els\":[";
    bool any = false;
    // Whether a tab stop can be reached depends on every element in front of
    // it, so it is worked out again whenever anything in the window changed.
    for (int i = 0; i < n && first < n; ++i) {
        const bool changed = i >= first && !(form.elements[i] == sent.elements[i]);
        const bool reach = sent.isStop[i] && KeyboardReachable(form, i);
        if (!changed && reach == sent.reach[i]) continue;
        if (any) o += ',';
        any = true;
        o += '[';
        Num(o, i);
        o += ',';
        if (changed && reach == sent.reach[i] && OnlyShownChanged(form.elements[i], sent.elements[i])) {
            // Shown or hidden and nothing else (the light show's four pictures
            // on every tick): the page is told just that.
            o += form.elements[i].visible ? "true" : "false";
        } else {
            o += ElementJson(form, i, sent.isStop[i], reach);
            if (changed) sent.elements[i] = form.elements[i];
        }
        o += ']';
        sent.reach[i] = reach;
    }
    o += "]}";
    rv_js_sync(static_cast<int>(form.id), o.c_str());
}

void WebBackend::ShowWindow(FormId form, bool modal) {
    if (ended_ || !game_) return;
    Sync(game_->Windows()[form]);
    rv_js_show_window(static_cast<int>(form), modal ? 1 : 0);
}

void WebBackend::CloseWindow(FormId form) {
    if (ended_) return;
    // A window loaded again is built anew.
    sent_[static_cast<int>(form)] = Sent{};
    rv_js_close_window(static_cast<int>(form));
}

void WebBackend::Refresh(const Forms& forms) {
    if (ended_) return;
    for (const Form& f : forms)
        if (f.loaded) Sync(f);
}

void WebBackend::EndProgram() {
    if (ended_) return;
    ended_ = true;
    rv_js_end();
}

SlotRead WebBackend::ReadSlot(int slot) {
    SlotRead r;
    int state = 0;
    std::string text = TakeString(rv_js_slot_read(slot, &state));
    if (state == 1) {
        r.state = SlotRead::State::Ok;
        if (text.size() > savefile::kMaxBytes + 1) text.resize(savefile::kMaxBytes + 1);
        r.text = std::move(text);
    } else if (state == 2) {
        r.state = SlotRead::State::Unreadable;
        r.problem = std::move(text);
    }
    return r;
}

bool WebBackend::WriteSlot(int slot, const std::string& text, std::string* problem) {
    char* why = rv_js_slot_write(slot, text.c_str());
    if (!why) return true;
    const std::string reason = TakeString(why);
    if (problem) *problem = reason;
    return false;
}

std::string WebBackend::LocalTime() { return TakeString(rv_js_local_time()); }

}  // namespace rv::web

// ---------------------------------------------------------------- events from the page

namespace {

rv::web::WebBackend* g_backend = nullptr;
rv::GameInput* g_game = nullptr;
std::vector<int> g_pointerTargets;  // what rv_pointer_targets last worked out

bool Live() { return g_game && g_backend && !g_backend->Ended() && !g_game->Ended(); }

rv::FormId Form(int f) { return static_cast<rv::FormId>(f); }

bool ValidForm(int f) { return f >= 0 && f < rv::kFormCount; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void rv_start() {
    if (Live()) g_game->Start();
}

EMSCRIPTEN_KEEPALIVE void rv_click(int form, int x, int y) {
    if (Live() && ValidForm(form)) g_game->ClickAt(Form(form), x, y);
}

EMSCRIPTEN_KEEPALIVE void rv_move(int form, int x, int y) {
    if (Live() && ValidForm(form)) g_game->MoveAt(Form(form), x, y);
}

// A press by keyboard or screen reader: only where a click could reach.
EMSCRIPTEN_KEEPALIVE void rv_press(int form, int element) {
    if (Live() && ValidForm(form)) g_game->Click(Form(form), element);
}

EMSCRIPTEN_KEEPALIVE void rv_tick(int form, int timer) {
    if (Live() && ValidForm(form)) g_game->Tick(Form(form), timer);
}

EMSCRIPTEN_KEEPALIVE void rv_menu(int item) {
    if (Live()) g_game->MenuClick(item);
}

EMSCRIPTEN_KEEPALIVE void rv_close(int form) {
    if (Live() && ValidForm(form)) g_game->CloseBox(Form(form));
}

// What lies under a client pixel: -1 for the bare window, else the element's
// index * 4, + 2 when it shows the hand, + 1 when it is a button.
EMSCRIPTEN_KEEPALIVE int rv_hit(int form, int x, int y) {
    if (!g_game || !ValidForm(form)) return -1;
    const rv::Form& f = g_game->Windows()[Form(form)];
    if (!f.loaded || x < 0 || y < 0 || x >= rv::ClientSize(f).x || y >= rv::ClientSize(f).y) return -1;
    const int hit = rv::HitTest(f, rv::PixelToTwips(x), rv::PixelToTwips(y));
    if (hit < 0) return -1;
    const rv::Element& e = f.elements[hit];
    return hit * 4 + (e.hand ? 2 : 0) + (e.kind == rv::Kind::Button ? 1 : 0);
}

// The element a digit key chooses (the verbs), or -1.
EMSCRIPTEN_KEEPALIVE int rv_verb_key(int form, int digit) {
    if (!g_game || !ValidForm(form)) return -1;
    return rv::VerbKeyElement(g_game->Windows()[Form(form)], digit);
}

// Keyboard play with the marker, as on the desktop: the object the arrow keys
// step to from `current` (-1 for none), or -1 when the window offers none.
EMSCRIPTEN_KEEPALIVE int rv_step_target(int form, int current, int step) {
    if (!g_game || !ValidForm(form)) return -1;
    const auto target = rv::StepTarget(g_game->Windows()[Form(form)],
                                       current >= 0 ? std::optional<int>(current) : std::nullopt, step);
    return target ? *target : -1;
}

// The objects H reveals: rv_pointer_targets works them out and says how many,
// rv_pointer_target(k) is the k-th of them.
EMSCRIPTEN_KEEPALIVE int rv_pointer_targets(int form) {
    g_pointerTargets.clear();
    if (g_game && ValidForm(form)) g_pointerTargets = rv::PointerTargets(g_game->Windows()[Form(form)]);
    return static_cast<int>(g_pointerTargets.size());
}

EMSCRIPTEN_KEEPALIVE int rv_pointer_target(int k) {
    return k >= 0 && k < static_cast<int>(g_pointerTargets.size()) ? g_pointerTargets[k] : -1;
}

// Whether the marker may stay on an element (the game's reach rule).
EMSCRIPTEN_KEEPALIVE int rv_reachable(int form, int element) {
    if (!g_game || !ValidForm(form)) return 0;
    const rv::Form& f = g_game->Windows()[Form(form)];
    return element >= 0 && element < static_cast<int>(f.elements.size()) && rv::KeyboardReachable(f, element);
}

// Enter on the marked object: a click through the hit test, like the mouse's,
// at a point of it a click can reach; and the marker's hover text, as if the
// pointer rested there.
EMSCRIPTEN_KEEPALIVE void rv_click_element(int form, int element) {
    if (!Live() || !ValidForm(form)) return;
    if (const auto p = rv::ReachablePoint(g_game->Windows()[Form(form)], element))
        g_game->ClickAt(Form(form), p->x, p->y);
}

EMSCRIPTEN_KEEPALIVE void rv_hover_element(int form, int element) {
    if (!Live() || !ValidForm(form)) return;
    if (const auto p = rv::ReachablePoint(g_game->Windows()[Form(form)], element))
        g_game->MoveAt(Form(form), p->x, p->y);
}

// The button Escape presses in a window, or -1.
EMSCRIPTEN_KEEPALIVE int rv_cancel_element(int form) {
    if (!g_game || !ValidForm(form)) return -1;
    return g_game->Windows()[Form(form)].cancelElement;
}

}  // extern "C"

int main() {
    static rv::web::WebBackend backend;
    static rv::Game game(backend);
    backend.Attach(game);
    g_backend = &backend;
    g_game = &game;
    // The page starts the game (rv_start) once the player has clicked its veil.
    EM_ASM({ RV.ready(); });
    return 0;
}
