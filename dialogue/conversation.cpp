// The dialogue panel: a conversation pages line by line with "Next >>", ends
// with "OK!", and then runs its outcome if it has one.
#include "dialogue/dialogue.hpp"
#include "dialogue/scripts.hpp"
#include "dialogue/texts.hpp"
#include "interaction/items.hpp"

namespace rv {

namespace {

// What "OK!" sets off after a conversation that changes the story. The others
// leave the hero in the close-up.
struct Outcome {
    int conversation;
    void (*run)(Dialogue&);
};

void BarGirlLeaves(Dialogue& g) {
    // She has left; the ticket she dropped lies in the bar.
    g.world().ChangeScene(RoomBar);
}
void DawnPicksASuit(Dialogue& g) {
    g.world().ChangeScene(RoomClothing);
    g.stage().ShowMessageBox(txt::outcome::SuitBox, "Hey, that's a nice suit!");
}
void RobbieHandsOverThePass(Dialogue& g) {
    g.inventory().AddItem(item::LoungePass);
    g.world().ChangeScene(RoomDance);
    g.stage().ShowMessageBox(txt::outcome::PassBox, "Excellent!");
}
void JenniferSaysYes(Dialogue& g) {
    // The ending: the music plays on behind the box, then stops; the main
    // window refuses to close and the ending window takes over.
    g.world().UnloadScene(RoomGirl3);
    g.stage().ShowMessageBox(txt::outcome::WonBox, "Congratulations!");
    g.world().StopSound();
    g.stage().UnloadWindow(FormId::MainForm);
    g.stage().OpenWindow(FormId::FrmEnd, true);
}

const Outcome kOutcomes[] = {
    {ConvBargirlWine, BarGirlLeaves},
    {ConvGirl1Card, DawnPicksASuit},
    {ConvGirl2Ring, RobbieHandsOverThePass},
    {ConvGirl3Rose, JenniferSaysYes},
};

const Outcome* OutcomeOf(int conversation) {
    for (const Outcome& o : kOutcomes)
        if (o.conversation == conversation) return &o;
    return nullptr;
}

}  // namespace

bool Dialogue::HasOutcome(int conversation) { return OutcomeOf(conversation) != nullptr; }

void Dialogue::StartConversation(int id) {
    SetVisible(CmdNext, true);
    SetEnabled(CmdNext, true);
    SetEnabled(CmdLook, false);
    SetEnabled(CmdTake, false);
    SetEnabled(CmdUse, false);
    SetEnabled(CmdInv, false);
    SetEnabled(DownButton2, false);
    SetVisible(DownButton2, false);
    for (int slot = 1; slot <= s.ItemCount; ++slot) SetEnabled(Inv(slot), false);
    s.ConversationId = static_cast<std::int16_t>(id);
    s.LineIndex = 1;
    CmdNext_Click();
}

void Dialogue::CmdNext_Click() {
    const auto lines = ScriptFor(s.ConversationId);
    if (s.LineIndex >= 1 && s.LineIndex <= static_cast<int>(lines.size())) {
        const ScriptLine& line = lines[s.LineIndex - 1];
        // The narrator's label is blank.
        SetCaption(Dialog1, line.speaker);
        SetCaption(Dialog2, line.text);
        if (s.LineIndex == static_cast<int>(lines.size())) {
            Hide(CmdNext);
            Show(CmdOK);
        }
    }
    s.LineIndex = static_cast<std::int16_t>(s.LineIndex + 1);
}

void Dialogue::CmdOK_Click() {
    Hide(CmdOK);
    SetEnabled(CmdLook, true);
    SetEnabled(CmdTake, true);
    SetEnabled(CmdUse, true);
    if (s.ItemCount > 0) SetEnabled(CmdInv, true);
    Show(DownButton2);
    for (int slot = 1; slot <= s.ItemCount; ++slot) SetEnabled(Inv(slot), true);
    SetCaption(Dialog1, " ");
    SetCaption(Dialog2, " ");

    if (const Outcome* outcome = OutcomeOf(s.ConversationId)) outcome->run(*this);
}

}  // namespace rv
