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
Form MakeForm(FormId id);  // designed state of any window

// The button that closes an information window ("RETURN TO GAME") or ends the
// game ("GOOD BYE!"): its index in that window's element list.
int ReturnButtonOf(const Form& form);

}  // namespace rv
