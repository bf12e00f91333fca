// The dialogue panel: a conversation pages line by line with "Next >>", ends
// with "OK!", and then runs its outcome if it has one.
#include "dialogue/dialogue.hpp"
#include "dialogue/scripts.hpp"
#include "dialogue/texts.hpp"
#include "interaction/items.hpp"

namespace rv {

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

    switch (s.ConversationId) {
        case ConvBargirlWine:
            // She has left; the ticket she dropped lies in the bar.
            world_.ChangeScene(RoomBar);
            break;
        case ConvGirl1Card:
            world_.ChangeScene(RoomClothing);
            ShowMessageBox(txt::outcome::SuitBox, "Hey, that's a nice suit!");
            break;
        case ConvGirl2Ring:
            inventory_.AddItem(item::LoungePass);
            world_.ChangeScene(RoomDance);
            ShowMessageBox(txt::outcome::PassBox, "Excellent!");
            break;
        case ConvGirl3Rose:
            // The ending: the music plays on behind the box, then stops; the
            // main window refuses to close and the ending window takes over.
            world_.UnloadScene(RoomGirl3);
            ShowMessageBox(txt::outcome::WonBox, "Congratulations!");
            world_.StopSound();
            UnloadWindow(FormId::MainForm);
            OpenWindow(FormId::FrmEnd, true);
            break;
        default:
            break;
    }
}

}  // namespace rv
