/*
 * Builds the field list once, as an ordered vector of accessors, and runs reading, range-checked
 * writing, key packing and key restoring through it. Each accessor pairs a StateField with a
 * getter and a setter, plus an optional live test. Writes gather and check every value before any
 * setter runs, and Settle then redraws what the fields imply but do not store. Keys pack each
 * field's offset from lo into bit_width(hi - lo) bits, least significant first, laid end to end
 * across bytes.
 */
#include "shell/state_description.hpp"

#include <algorithm>
#include <bit>
#include <iterator>

#include "core/asset_files.hpp"
#include "dialogue/scripts.hpp"
#include "interaction/items.hpp"
#include "shell/windows.hpp"

namespace rv {

namespace {

// An empty slot, then the nine items in the order the night hands them out.
const std::vector<const char*>& ItemValues() {
    // Index 0 is the single-space caption of an empty slot, so an item's value is its position in
    // item::kAll plus one.
    static const std::vector<const char*> values = [] {
        std::vector<const char*> v{" "};
        v.insert(v.end(), std::begin(item::kAll), std::end(item::kAll));
        return v;
    }();
    return values;
}
// No picture yet, then every scene picture.
const std::vector<const char*>& PictureValues() {
    static const std::vector<const char*> values = [] {
        // Index 0 is the empty picture, so a Background with no picture maps to value 0.
        std::vector<const char*> v{""};
        for (const PictureFile& p : ScenePictureFiles()) v.push_back(p.key);
        return v;
    }();
    return values;
}

// A conversation counts as running while either paging button is visible. ConversationId and
// LineIndex are live only then, and Settle uses the same test.
bool Talking(const Stage& g) { return g.El(CmdNext).visible || g.El(CmdOK).visible; }

// A text that is not in the list gives -1, which lies below every lo of 0. WriteStateFields and
// FieldsOutOfRange therefore see it as out of range, and StateKey clamps it to 0.
int IndexOf(std::span<const char* const> values, const std::string& text) {
    for (size_t i = 0; i < values.size(); ++i)
        if (text == values[i]) return static_cast<int>(i);
    return -1;  // out of range: a key or a save refuses it
}

// Scans every script from ConvBargirlIntro to kLastConversation, so one LineIndex range covers the
// longest of them.
int LongestScript() {
    size_t n = 0;
    for (int id = ConvBargirlIntro; id <= kLastConversation; ++id) n = std::max(n, ScriptFor(id).size());
    return static_cast<int>(n);
}

// As hands out `field` while the live test passes, and otherwise `idle`, a copy that differs only
// in live being false. Fields() fills idle in after all entries exist.
struct Accessor {
    StateField field;
    std::function<int(const Stage&)> get;
    std::function<void(Stage&, int)> set;
    bool (*live)(const Stage&) = nullptr;  // null: always live
    StateField idle = {};                 // the same field, not live
    bool Live(const Stage& g) const { return !live || live(g); }
    const StateField& As(const Stage& g) const { return Live(g) ? field : idle; }
};

const std::vector<Accessor>& Fields() {
    // Built on the first call only. The order of the push_back calls is the order of every key's
    // bits and of every visit, so inserting a field in the middle changes the layout of every key.
    static const std::vector<Accessor> fields = [] {
        std::vector<Accessor> f;
        // Wraps an int16_t member with its range and an optional live test. set narrows to
        // int16_t, and WriteStateFields and RestoreStateKey reach it only after their range
        // checks.
        auto num = [&](const char* name, std::int16_t GameState::*m, int lo, int hi,
                       bool (*live)(const Stage&) = nullptr) {
            f.push_back({{name, lo, hi, {}, true},
                         [m](const Stage& g) { return int(g.s.*m); },
                         [m](Stage& g, int v) { g.s.*m = static_cast<std::int16_t>(v); },
                         live});
        };
        // Flags are always live with range 0..1, and set stores any nonzero value as true.
        auto flag = [&](const char* name, bool GameState::*m) {
            f.push_back({{name, 0, 1, {}, true},
                         [m](const Stage& g) { return int(g.s.*m); },
                         [m](Stage& g, int v) { g.s.*m = v != 0; },
                         nullptr});
        };
        // The game state. Before the first new game the ids are 0.
        num("CurrentRoom", &GameState::CurrentRoom, 0, kLastRoom);
        num("CurrentVerb", &GameState::CurrentVerb, 0, VerbTalk);
        num("ItemCount", &GameState::ItemCount, 0, 6);
        num("SelectedSlot", &GameState::SelectedSlot, 0, 6);
        num("ConversationId", &GameState::ConversationId, 0, kLastConversation, Talking);
        // After the last line has been shown the index stands one past it.
        num("LineIndex", &GameState::LineIndex, 0, LongestScript() + 1, Talking);
        flag("HasCreditCard", &GameState::HasCreditCard);
        flag("HasLotteryTicket", &GameState::HasLotteryTicket);
        flag("HasDrinkCoupon", &GameState::HasDrinkCoupon);
        flag("HasMints", &GameState::HasMints);
        flag("HasRing", &GameState::HasRing);
        flag("HasRose", &GameState::HasRose);
        flag("WearingNewSuit", &GameState::WearingNewSuit);
        flag("BreathFresh", &GameState::BreathFresh);
        flag("Girl1Introduced", &GameState::Girl1Introduced);
        flag("Girl2Introduced", &GameState::Girl2Introduced);
        flag("Girl3Introduced", &GameState::Girl3Introduced);
        flag("BarGirlIntroduced", &GameState::BarGirlIntroduced);
        flag("DoormanAdmits", &GameState::DoormanAdmits);
        flag("TrashCanMoved", &GameState::TrashCanMoved);
        flag("WineOrdered", &GameState::WineOrdered);
        flag("BarGirlPresent", &GameState::BarGirlPresent);
        flag("Girl1OnFloor", &GameState::Girl1OnFloor);
        flag("Girl2OnFloor", &GameState::Girl2OnFloor);
        flag("GameWon", &GameState::GameWon);
        flag("MusicOn", &GameState::MusicOn);
        num("RestartPhase", &GameState::RestartPhase, 0, 2);

        // The main window: what is shown and what takes clicks.
        const Form designed = MakeMainForm();
        // Every designed main-window element adds two fields, visible then enabled, named after
        // the element. The designed form is used only for names and home positions.
        for (int e = 0; e < kMainElementCount; ++e) {
            const std::string& name = designed.elements[e].name;
            f.push_back({{name + ".visible", 0, 1, {}, true},
                         [e](const Stage& g) { return int(g.Main().elements[e].visible); },
                         [e](Stage& g, int v) { g.Main().elements[e].visible = v != 0; },
                         nullptr});
            f.push_back({{name + ".enabled", 0, 1, {}, true},
                         [e](const Stage& g) { return int(g.Main().elements[e].enabled); },
                         [e](Stage& g, int v) { g.Main().elements[e].enabled = v != 0; },
                         nullptr});
        }
        // Each of the six inventory slots adds its caption, as an index into ItemValues, and a
        // border style of 0 or 1.
        for (int i = 1; i <= 6; ++i) {
            const E slot = Inv(i);
            const std::string name = designed.elements[slot].name;
            f.push_back({{name + ".caption", 0, int(ItemValues().size()) - 1, ItemValues(), true},
                         [slot](const Stage& g) { return IndexOf(ItemValues(), g.Caption(slot)); },
                         [slot](Stage& g, int v) { g.SetCaption(slot, ItemValues()[v]); },
                         nullptr});
            // The frame marks the item in hand.
            f.push_back({{name + ".border", 0, 1, {}, true},
                         [slot](const Stage& g) { return g.El(slot).borderStyle; },
                         [slot](Stage& g, int v) { g.SetBorder(slot, v); },
                         nullptr});
        }
        f.push_back({{"CmdInv.caption", 0, int(ItemValues().size()) - 1, ItemValues(), true},
                     [](const Stage& g) { return IndexOf(ItemValues(), g.Caption(CmdInv)); },
                     [](Stage& g, int v) { g.SetCaption(CmdInv, ItemValues()[v]); },
                     nullptr});
        f.push_back({{"Background.picture", 0, int(PictureValues().size()) - 1, PictureValues(), true},
                     [](const Stage& g) { return IndexOf(PictureValues(), g.El(Background).picture); },
                     [](Stage& g, int v) {
                         // Every field is set on each write or restore, so a picture that is
                         // already shown is not loaded again.
                         if (g.El(Background).picture == PictureValues()[v]) return;
                         if (v == 0) g.El(Background).picture.clear();
                         else g.LoadBackground(PictureValues()[v]);
                     },
                     nullptr});
        // The objects that move stand at their designed place or where the
        // story moves them ("LobbyCan.left", "Ldoorman.left").
        for (const MovedPlace& m : kMovedPlaces) {
            const E e = m.element;
            // The range spans the home and moved left edges in either order. For example, home 200
            // and moved 80 give 80..200.
            const int home = designed.elements[e].left;
            f.push_back({{designed.elements[e].name + ".left", std::min(home, m.left), std::max(home, m.left), {}, true},
                         [e](const Stage& g) { return g.El(e).left; },
                         [e](Stage& g, int v) { g.MoveLeft(e, v); },
                         nullptr});
        }
        for (int item : {int(menuMusicOn), int(menuMusicOff)}) {
            f.push_back({{designed.menuItems[item].name + ".checked", 0, 1, {}, true},
                         [item](const Stage& g) { return int(g.MenuChecked(item)); },
                         [item](Stage& g, int v) { g.SetMenuChecked(item, v != 0); },
                         nullptr});
        }
        for (int t : {int(DFTimer), int(ResetTimer)}) {
            f.push_back({{designed.timers[t].name + ".enabled", 0, 1, {}, true},
                         [t](const Stage& g) { return int(g.Main().timers[t].enabled); },
                         [t](Stage& g, int v) { g.Main().timers[t].enabled = v != 0; },
                         nullptr});
        }
        f.push_back({{"FrmEnd.loaded", 0, 1, {}, true},
                     [](const Stage& g) { return int(g.F(FormId::FrmEnd).loaded); },
                     [](Stage& g, int v) {
                         Form& end = g.F(FormId::FrmEnd);
                         // An equal value leaves the window alone. A change rebuilds the ending
                         // window from MakeForm and sets loaded and modal together.
                         if (end.loaded == (v != 0)) return;
                         end = MakeForm(FormId::FrmEnd);
                         end.loaded = end.modal = v != 0;
                     },
                     nullptr});
        // Runs after the last push_back, so each idle copy carries the final name, range and value
        // names.
        for (Accessor& a : f) {
            a.idle = a.field;
            a.idle.live = false;
        }
        return f;
    }();
    return fields;
}

// What follows from the fields and is not stored in them.
void Settle(Stage& g) {
    // Verb buttons are not fields: the button whose verb equals CurrentVerb turns cyan and the
    // rest turn light grey.
    for (const VerbButton& b : kVerbButtons) g.SetBack(b.button, b.verb == g.s.CurrentVerb ? kCyan : kLightGrey);
    g.SetCaption(Comments, " ");
    // While a conversation runs the labels show the line last shown.
    const auto lines = ScriptFor(g.s.ConversationId);
    // LineIndex stands one past the line last shown, so shown is that line's 1-based number. For
    // example, LineIndex 3 gives shown 2 and lines[1].
    const int shown = g.s.LineIndex - 1;
    // With no conversation, with LineIndex below 2, or past the script's end, the labels are
    // blanked instead.
    if (Talking(g) && shown >= 1 && shown <= static_cast<int>(lines.size())) {
        g.SetCaption(Dialog1, lines[shown - 1].speaker);
        g.SetCaption(Dialog2, lines[shown - 1].text);
    } else {
        g.SetCaption(Dialog1, " ");
        g.SetCaption(Dialog2, " ");
    }
}

// A 0..1 field takes 1 bit, 0..6 takes 3 bits, and a field with lo equal to hi takes none.
int Bits(const StateField& f) { return std::bit_width(static_cast<unsigned>(f.hi - f.lo)); }

}  // namespace

// The spans point at function-local statics, so they stay valid for the rest of the program.
std::span<const char* const> ItemCaptionValues() { return ItemValues(); }
std::span<const char* const> BackgroundPictureValues() { return PictureValues(); }

void ReadStateFields(const Stage& g, const std::function<void(const StateField&, int)>& visit) {
    // The visitor gets each field as live or idle according to the game as it stands, together
    // with its raw value, even one out of range such as -1 from IndexOf.
    for (const Accessor& a : Fields()) visit(a.As(g), a.get(g));
}

bool WriteStateFields(Stage& g, const std::function<void(const StateField&, int&)>& visit) {
    const auto& fields = Fields();
    std::vector<int> values;
    values.reserve(fields.size());
    for (const Accessor& a : fields) {
        const StateField& f = a.As(g);
        int v = a.get(g);
        visit(f, v);
        // The first value out of range returns before any setter has run, which keeps the game
        // unchanged on failure.
        if (v < f.lo || v > f.hi) return false;
        values.push_back(v);
    }
    // Setters run in field order only after every value has passed, and Settle then redraws the
    // derived properties.
    for (size_t i = 0; i < fields.size(); ++i) fields[i].set(g, values[i]);
    Settle(g);
    return true;
}

std::vector<std::string> FieldsOutOfRange(const Stage& g) {
    std::vector<std::string> out;
    ReadStateFields(g, [&](const StateField& f, int v) {
        // Only live fields are reported, so a stale LineIndex left after a conversation ends is
        // not listed.
        if (f.live && (v < f.lo || v > f.hi))
            out.push_back(f.name + " = " + std::to_string(v) + ", outside " + std::to_string(f.lo) + ".." +
                          std::to_string(f.hi));
    });
    return out;
}

std::string StateKey(const Stage& g) {
    std::string key;
    unsigned acc = 0;
    int used = 0;
    for (const Accessor& a : Fields()) {
        const StateField& f = a.field;
        // Non-live fields pack as lo, so two games that differ only in a stale conversation place
        // share a key.
        int v = a.Live(g) ? a.get(g) : f.lo;
        // Out of range cannot be packed; FieldsOutOfRange is there to catch it.
        v = std::clamp(v, f.lo, f.hi) - f.lo;
        for (int b = 0; b < Bits(f); ++b) {
            // Bits fill the byte from its low end, and a full byte is appended, so a field can
            // straddle two bytes. For example, three flags then a 0..6 value of 5 fill bits 0–2
            // and then bits 3–5 (1, 0, 1).
            acc |= ((static_cast<unsigned>(v) >> b) & 1u) << used;
            if (++used == 8) {
                key.push_back(static_cast<char>(acc));
                acc = 0;
                used = 0;
            }
        }
    }
    // The trailing partial byte keeps its unused high bits at zero.
    if (used > 0) key.push_back(static_cast<char>(acc));
    return key;
}

bool RestoreStateKey(Stage& g, const std::string& key) {
    // The exploration restores hundreds of thousands of times: decode straight
    // into the fields rather than through the general visitor.
    const auto& fields = Fields();
    // One buffer per thread is reused across calls, so repeated restores do not allocate afresh
    // and threads do not share it.
    static thread_local std::vector<int> values;
    values.clear();
    size_t bit = 0;
    const size_t total = key.size() * 8;
    for (const Accessor& a : fields) {
        const StateField& f = a.field;
        unsigned v = 0;
        for (int b = 0; b < Bits(f); ++b, ++bit) {
            // A key too short for the fields fails here, before any field is set.
            if (bit >= total) return false;
            v |= ((static_cast<unsigned char>(key[bit / 8]) >> (bit % 8)) & 1u) << b;
        }
        // Because bit_width rounds up, a field can encode more than its range. A 0..6 field has
        // room for 7, which this rejects.
        if (f.lo + static_cast<int>(v) > f.hi) return false;
        values.push_back(f.lo + static_cast<int>(v));
    }
    // The key must end with the byte that holds the last bit, so a key with extra bytes is
    // refused.
    if ((bit + 7) / 8 != key.size()) return false;
    // As in WriteStateFields, setters run only once every field has decoded in range.
    for (size_t i = 0; i < fields.size(); ++i) fields[i].set(g, values[i]);
    Settle(g);
    return true;
}

}  // namespace rv
