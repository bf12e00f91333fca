// The start window: title music, three title cards four seconds apart, then
// "START GAME", which shows the loading picture for one repaint and opens the game.
#include "shell/shell.hpp"
#include "shell/windows.hpp"

namespace rv {

// Steps the start window through TitlePhase. Each EventTimer tick shows the next title card and
// hides the one before it, and the fourth tick shows the start button and stops that timer. The
// click then reuses TitlePhase from 1 to count Timer2's two ticks.
void Shell::StartForm_Load() {
    TitlePhase = 1;
    PlaySound("intro.wav", false);
}

void Shell::StartWindowTick(int timer) {
    Form& f = F(FormId::FrmStart);
    auto show = [&](int e) { f.elements[e].enabled = true; f.elements[e].visible = true; };
    auto hide = [&](int e) { f.elements[e].enabled = false; f.elements[e].visible = false; };
    if (timer == EventTimer) {
        switch (TitlePhase) {
            case 1: show(Title1); break;
            case 2: show(Title2); hide(Title1); break;
            case 3: show(Title3); hide(Title2); break;
            case 4: show(cmdStart); EnableTimer(f, EventTimer, false); break;
            default: break;
        }
        // The increment also runs on phase 4, leaving 5, which no case handles.
        ++TitlePhase;
        return;
    }
    if (timer == Timer2) {
        // The click set TitlePhase back to 1, so this is Timer2's first tick, which shows the
        // loading card. The next tick falls through to open the main window.
        if (TitlePhase == 1) {
            show(TitleLoad);
            hide(Title3);
            TitlePhase = 2;
            return;
        }
        PlaySound("hello.wav", false);
        EnableTimer(f, Timer2, false);
        OpenWindow(FormId::MainForm, false);
        UnloadWindow(FormId::FrmStart);
    }
}

void Shell::StartWindowClick() {
    Form& f = F(FormId::FrmStart);
    TitlePhase = 1;
    f.elements[cmdStart].enabled = false;
    f.elements[cmdStart].visible = false;
    EnableTimer(f, Timer2, true);
}

void Shell::InfoWindowClick(FormId form) { UnloadWindow(form); }

void Shell::EndWindowClick() { EndProgram(); }

}  // namespace rv
