// The five verb buttons: exactly one verb is current, and its button is cyan.
#include "core/game.hpp"

namespace rv {

namespace {
struct VerbButton {
    E button;
    int verb;
};
// In the order their colours are set.
const VerbButton kVerbButtons[] = {
    {CmdLook, VerbLook}, {CmdTake, VerbTake}, {CmdUse, VerbUse}, {CmdTalk, VerbTalk}, {CmdInv, VerbInventory},
};
}  // namespace

void Game::SelectVerb(int verb) {
    s.CurrentVerb = static_cast<std::int16_t>(verb);
    for (const VerbButton& b : kVerbButtons) SetBack(b.button, b.verb == verb ? kCyan : kLightGrey);
}

}  // namespace rv
