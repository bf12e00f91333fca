// The game: its state, its windows' element tables and every handler. The
// handlers only change element properties and call the backend; they never draw.
// Implementations are spread over core/, scenes/, interaction/, dialogue/ and shell/.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.hpp"
#include "core/main_form.hpp"
#include "core/ui_model.hpp"
#include "core/port.hpp"

namespace rv {

class Game final : public GameInput {
public:
    explicit Game(Backend& backend);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- Events from a backend. Each runs one handler to its end, then the
    // windows are refreshed. A tick that arrives while a handler (or a modal box
    // inside it) runs waits until that handler has returned.
    void Start() override;
    void ClickAt(FormId form, int xPixel, int yPixel) override;
    void MoveAt(FormId form, int xPixel, int yPixel) override;
    void Click(FormId form, int element) override;
    void Tick(FormId form, int timer) override;
    void MenuClick(int item) override;
    void CloseBox(FormId form) override;
    bool Ended() const override { return ended_; }
    bool TakesInput(FormId form) const override;
    const Forms& Windows() const override { return forms_; }
    int SceneShown() const override { return s.CurrentRoom; }

    // ---- Windows.
    Form& F(FormId id) { return forms_[id]; }
    const Form& F(FormId id) const { return forms_[id]; }
    Form& Main() { return F(FormId::MainForm); }
    const Form& Main() const { return F(FormId::MainForm); }
    Element& El(E e) { return Main().elements[e]; }
    const Element& El(E e) const { return Main().elements[e]; }

    GameState s;           // the game state, read and written directly
    int TitlePhase = 0;    // the start window's own step counter

    // ---- Element operations (the only way the logic changes the window).
    void Show(E e);                       // Enabled, then Visible
    void Hide(E e);                       // Enabled false, then Visible false
    void SetVisible(E e, bool v) { El(e).visible = v; }
    void SetEnabled(E e, bool v) { El(e).enabled = v; }
    void SetCaption(E e, const std::string& text);   // "" becomes " "
    void SetBack(E e, Rgb c) { El(e).backColor = c; }
    void SetBorder(E e, int style) { El(e).borderStyle = style; }
    void MoveLeft(E e, int left) { El(e).left = left; }
    void SetMenuChecked(int item, bool checked) { Main().menuItems[item].checked = checked; }
    bool MenuChecked(int item) const { return Main().menuItems[item].checked; }
    void EnableTimer(Form& form, int timer, bool on);
    const std::string& Caption(E e) const { return El(e).caption; }

    // ---- Platform services.
    void PlaySound(const std::string& file, bool looped);
    void LoadBackground(const std::string& file);   // LoadPictureFile into Background
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title,
                             BoxKind kind = BoxKind::Ok);
    std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                       const std::string& initial, int maxLength);
    void OpenWindow(FormId form, bool modal);
    void UnloadWindow(FormId form);
    void EndProgram();

    // ---- Music (core/music.cpp).
    void StopSound();
    void PlayAreaMusic(const std::string& theme);
    static const char* AreaTrack(int room);
    void menuMusicOn_Click();
    void menuMusicOff_Click();

    // ---- New game (core/new_game.cpp).
    void NewGame();

    // ---- Scenes (scenes/scenes.cpp).
    void LoadScene(int room);      // the Load procedure of a room id
    void UnloadScene(int room);    // the Unload procedure of a room id
    void LoadBar() { LoadScene(RoomBar); }
    void UnloadBar() { UnloadScene(RoomBar); }
    void LoadLobby() { LoadScene(RoomLobby); }
    void UnloadLobby() { UnloadScene(RoomLobby); }
    void LoadDance() { LoadScene(RoomDance); }
    void UnloadDance() { UnloadScene(RoomDance); }
    void LoadDrugstoreA() { LoadScene(RoomDrugstoreA); }
    void UnloadDrugstoreA() { UnloadScene(RoomDrugstoreA); }
    void LoadStreet() { LoadScene(RoomStreet); }
    void UnloadStreet() { UnloadScene(RoomStreet); }
    void LoadClothing() { LoadScene(RoomClothing); }
    void UnloadClothing() { UnloadScene(RoomClothing); }
    void LoadLounge() { LoadScene(RoomLounge); }
    void UnloadLounge() { UnloadScene(RoomLounge); }
    void LoadDrugstoreB() { LoadScene(RoomDrugstoreB); }
    void UnloadDrugstoreB() { UnloadScene(RoomDrugstoreB); }
    void LoadLoungeB() { LoadScene(RoomLoungeB); }
    void UnloadLoungeB() { UnloadScene(RoomLoungeB); }
    void LoadGirl1() { LoadScene(RoomGirl1); }
    void UnloadGirl1() { UnloadScene(RoomGirl1); }
    void LoadGirl2() { LoadScene(RoomGirl2); }
    void UnloadGirl2() { UnloadScene(RoomGirl2); }
    void LoadGirl3() { LoadScene(RoomGirl3); }
    void UnloadGirl3() { UnloadScene(RoomGirl3); }
    void LoadBargirl() { LoadScene(RoomBargirl); }
    void UnloadBargirl() { UnloadScene(RoomBargirl); }

    // ---- Navigation (scenes/navigation.cpp).
    void Arrow_Click(E arrow);
    void Arrow_MouseMove(E arrow);
    void Blank_MouseMove();        // the bare window and Background

    // ---- Examine Room (scenes/examine_room.cpp), light show (scenes/light_show.cpp).
    void CmdExamine_Click();
    void DFTimer_Timer();
    void LightShowStart();         // first phase, timer on (entering the dance floor)
    void LightShowStop();          // timer off, all six pictures off (leaving it)

    // ---- Verbs, inventory, Examine Self (interaction/).
    void SelectVerb(int verb);
    void AddItem(const std::string& name);
    void RemoveItem();
    void Inv_Click(int index);
    std::string HeldItemName() const;
    bool Holding(const char* item) const;   // inventory verb current and this item in hand
    void CmdSelf_Click();

    // ---- Hotspots (interaction/hotspots*.cpp): one response table per hotspot.
    void Hotspot_Click(E hotspot);

    // ---- Conversations (dialogue/).
    void CloseUp_Click(E closeup);
    void StartConversation(int id);
    void CmdNext_Click();
    void CmdOK_Click();

    // ---- Shell (shell/).
    void menuRestart_Click();
    void menuExit_Click();
    void ResetTimer_Timer();
    bool MainForm_QueryUnload();   // true: the close may go ahead

    // ---- Saved games (shell/saves.cpp).
    // Whether the player is free to act, so that a save or a load makes sense:
    // not while a conversation pages, a box or another window waits for an
    // answer, a restart runs, or the game has been won.
    bool SavingAllowed() const;
    void menuSave_Click();
    void menuLoad_Click();
    void SaveToSlot(int slot);
    void LoadFromSlot(int slot);
    bool SlotsForSaving() const { return slotsSaving_; }

    // Every response-table row that has answered a click, by table and row, so
    // tests can tell which rows a walk through the game never reached.
    std::vector<std::pair<int, int>> RowsAnswered() const;
    void NoteRow(int table, int row);

private:
    void Dispatch(FormId form, int element);         // a click on an element
    void DispatchMove(FormId form, int element);
    void RunTick(FormId form, int timer);
    template <class Fn> void RunHandler(Fn&& handler);
    void StartForm_Load();
    void StartWindowClick(int element);
    void StartWindowTick(int timer);
    void InfoWindowClick(FormId form, int element);
    void SlotsWindowClick(int element);
    void OpenSlotsWindow(bool saving);
    void FillSlotsWindow();
    void UpdateSaveMenu();

    Backend& backend_;
    Forms forms_;
    int depth_ = 0;                 // handlers running (a modal box nests events)
    bool ended_ = false;
    int boxesOpen_ = 0;             // message boxes waiting for an answer
    bool slotsSaving_ = true;       // the slot window saves (else it loads)
    std::deque<std::pair<FormId, int>> pendingTicks_;
    std::vector<std::uint64_t> rowsAnswered_;  // bit sets, one per table
};

}  // namespace rv
