// The six inventory slots and the nine items. Items are known by their names;
// every test of what the hero holds compares a slot's caption exactly.
#include <string>

#include "interaction/inventory.hpp"
#include "interaction/items.hpp"
#include "interaction/texts.hpp"

namespace rv {

namespace {

// What ACTION / USE does with an item beyond writing a text.
enum class Use : std::uint8_t { Text, Scratch, Eat };

// One row per item: its exact slot caption, the LOOK text, the USE text, and what USE does besides
// writing that text.
struct ItemRow {
    const char* name;
    const char* look;
    const char* use;
    Use kind;
};

// clang-format off
const ItemRow kItems[] = {
    {item::Coupon,      txt::item::CouponLook,  txt::item::CouponUse,     Use::Text},
    {item::Wine,        txt::item::WineLook,    txt::item::WineUse,       Use::Text},
    {item::Ticket,      txt::item::TicketLook,  txt::item::TicketScratch, Use::Scratch},
    {item::WinTicket,   txt::item::WinningLook, txt::item::WinningUse,    Use::Text},
    {item::Mints,       txt::item::MintsLook,   txt::item::MintsEatBox,   Use::Eat},
    {item::CreditCard,  txt::item::CardLook,    txt::item::CardUse,       Use::Text},
    {item::Ring,        txt::item::RingLook,    txt::item::RingUse,       Use::Text},
    {item::Rose,        txt::item::RoseLook,    txt::item::RoseUse,       Use::Text},
    {item::LoungePass,  txt::item::PassLook,    txt::item::PassUse,       Use::Text},
};
// clang-format on

const ItemRow* FindItem(const std::string& name) {
    // An exact text match, so a blank slot caption or a renamed ticket finds only its own row, or
    // none.
    for (const ItemRow& row : kItems)
        if (name == row.name) return &row;
    // With no row, Inv_Click still selects the slot, but it writes nothing under LOOK or USE.
    return nullptr;
}

}  // namespace

std::string Inventory::HeldItemName() const {
    // With no slot selected, the name is a single space, which matches no item.
    if (s.SelectedSlot < 1 || s.SelectedSlot > 6) return " ";
    return Caption(Inv(s.SelectedSlot));
}

bool Inventory::Holding(const char* itemName) const {
    return s.CurrentVerb == VerbInventory && HeldItemName() == itemName;
}

void Inventory::AddItem(const std::string& name) {
    // Slots fill from 1 upward, so the new item goes in the slot just after the last one in use.
    s.ItemCount = static_cast<std::int16_t>(s.ItemCount + 1);
    const E slot = Inv(s.ItemCount);
    SetEnabled(slot, true);
    SetCaption(slot, name);
    // The first item held is what turns on the inventory verb button.
    if (!El(CmdInv).enabled) SetEnabled(CmdInv, true);
    // As if the player had clicked the new slot under the current verb.
    Inv_Click(s.ItemCount);
}

void Inventory::RemoveItem() {
    const int S = s.SelectedSlot;
    const int N = s.ItemCount;
    if (S < 1 || S > N) return;  // every caller has an item in hand
    // Removing the last filled slot moves the selection back by one. With S = N = 1, the selection
    // becomes 0, the inventory button is cleared and disabled, and the verb falls back to LOOK.
    if (S == N) {
        SetBorder(Inv(S), 0);
        SetCaption(Inv(S), " ");
        SetEnabled(Inv(S), false);
        s.ItemCount = static_cast<std::int16_t>(N - 1);
        s.SelectedSlot = static_cast<std::int16_t>(S - 1);
        if (s.SelectedSlot == 0) {
            SetCaption(CmdInv, " ");
            SetEnabled(CmdInv, false);
            SelectVerb(VerbLook);
            return;
        }
        SetBorder(Inv(s.SelectedSlot), 1);
    } else {
        // Otherwise the later captions shift down. With items A, B, C and B selected, slot 2 takes
        // C, slot 3 goes blank, and slot 2 stays selected, now showing C.
        for (int k = S; k <= N - 1; ++k) SetCaption(Inv(k), Caption(Inv(k + 1)));
        SetCaption(Inv(N), " ");
        SetEnabled(Inv(N), false);
        s.ItemCount = static_cast<std::int16_t>(N - 1);
    }
    // The inventory button names whatever is now in the selected slot.
    SetCaption(CmdInv, Caption(Inv(s.SelectedSlot)));
}

void Inventory::Inv_Click(int i) {
    // Only one slot carries the selection border at a time.
    if (s.SelectedSlot > 0) SetBorder(Inv(s.SelectedSlot), 0);
    s.SelectedSlot = static_cast<std::int16_t>(i);
    SetBorder(Inv(i), 1);
    const std::string name = Caption(Inv(i));
    SetCaption(CmdInv, name);
    const ItemRow* item = FindItem(name);
    switch (s.CurrentVerb) {
        case VerbLook:
            if (item) SetCaption(Comments, item->look);
            break;
        case VerbTake:
            // Under TAKE, clicking a slot picks it up as the item in hand by switching to the
            // INVENTORY verb.
            SelectVerb(VerbInventory);
            break;
        case VerbUse:
            if (!item) break;
            switch (item->kind) {
                case Use::Text:
                    SetCaption(Comments, item->use);
                    break;
                case Use::Scratch:
                    SetCaption(Comments, item->use);
                    // Both captions are renamed, so Holding(WinTicket) matches from now on, and a
                    // second USE finds the winning ticket's Text row.
                    SetCaption(Inv(i), item::WinTicket);
                    SetCaption(CmdInv, item::WinTicket);
                    break;
                case Use::Eat:
                    // The mints leave the slots before the box is shown, and BreathFresh then
                    // changes what Examine Self reports.
                    RemoveItem();
                    s.BreathFresh = true;
                    ShowMessageBox(item->use, "MMMMM, minty!");
                    break;
            }
            break;
        case VerbInventory:
        case VerbTalk:
            SetCaption(Comments, txt::InventoryHint);
            break;
        default:
            break;
    }
}

}  // namespace rv
