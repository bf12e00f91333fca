// "Examine Self": how the hero's breath and clothes stand.
#include <string>

#include "interaction/inventory.hpp"
#include "interaction/texts.hpp"

namespace rv {

namespace {
struct SelfRow {
    bool breathFresh;
    bool newSuit;
    const char* clause;
};
// Tested top to bottom. A new suit with bad breath cannot happen in play (Dawn
// only takes her card back from a man with fresh breath), so it has no clause.
const SelfRow kSelf[] = {
    {false, false, txt::self::BadBreathOldClothes},
    {true, false, txt::self::FreshBreathOldClothes},
    {true, true, txt::self::FreshBreathNewSuit},
};
}  // namespace

void Inventory::CmdSelf_Click() {
    std::string text = txt::self::Opening;
    for (const SelfRow& row : kSelf) {
        if (row.breathFresh == s.BreathFresh && row.newSuit == s.WearingNewSuit) {
            text += row.clause;
            break;
        }
    }
    SetCaption(Comments, text);
}

}  // namespace rv
