// The element tables of the start window, the three information windows and
// the ending window.
#pragma once

#include "core/ui_model.hpp"

namespace rv {

// The start window: front to back as listed; the button lies in front anyway.
enum StartElement : int { TitleLoad, Title3, Title2, Title1, cmdStart };
enum StartTimer : int { EventTimer, Timer2 };

Form MakeStartForm();
Form MakeHelpForm();
Form MakeCreditsForm();
Form MakeAboutForm();
Form MakeEndForm();
Form MakeSlotsForm();
Form MakeForm(FormId id);  // designed state of any window

// The slot window: a heading, a hint, then for each of the eight slots a
// small picture of the scene in a frame and a label, and the button back to the game.
inline constexpr int kSlotCount = 8;
enum SlotsElement : int { LblSlotsHeading, LblSlotsHint, kFirstSlotShot };
constexpr int SlotShot(int slot) { return kFirstSlotShot + slot - 1; }
constexpr int SlotLabel(int slot) { return kFirstSlotShot + kSlotCount + slot - 1; }
constexpr int SlotFrame(int slot) { return kFirstSlotShot + 2 * kSlotCount + slot - 1; }  // behind the picture
inline constexpr int kSlotsReturn = kFirstSlotShot + 3 * kSlotCount;
// The slot 1..8 that a picture or label of the slot window belongs to; 0 for any other element.
constexpr int SlotOfElement(int element) {
    if (element >= SlotShot(1) && element <= SlotShot(kSlotCount)) return element - SlotShot(1) + 1;
    if (element >= SlotLabel(1) && element <= SlotLabel(kSlotCount)) return element - SlotLabel(1) + 1;
    return 0;
}

// The button that closes an information window ("RETURN TO GAME") or ends the
// game ("GOOD BYE!"): its index in that window's element list.
int ReturnButtonOf(const Form& form);

}  // namespace rv
