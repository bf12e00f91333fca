// The real platform: Qt widgets draw every open window from its element table,
// the sound player (ALSA, or SDL2) plays the sounds, QMessageBox asks the player.
#pragma once

#include <QFont>
#include <QHash>
#include <QObject>
#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/ui_model.hpp"
#include "core/port.hpp"
#include "core/asset_locator.hpp"
#include "platform/qt/game_text.hpp"
#include "platform/qt/picture_store.hpp"
#include "platform/qt/sound_player.hpp"
#include "platform/qt/view_settings.hpp"

class QMessageBox;
class QWidget;
class QCursor;

namespace rv::ui {

class FormWindow;

class QtBackend : public QObject, public Backend {
    Q_OBJECT
public:
    explicit QtBackend(AssetLocator locator = AssetLocator::Default());
    ~QtBackend() override;

    // The game whose events this backend delivers; set once, before Start().
    void Attach(GameInput& game);

    // At start, before the first window: every scene picture and sound must be
    // somewhere the game looks, readable, and whole by its header. When some are
    // not, one box says which, what is wrong with each and where the game
    // looked, and the answer is false.
    bool CheckAssets();
    // The same, for the problems a check already found (StartupWork).
    bool CheckAssets(const std::vector<AssetLocator::Problem>& problems);

    // ---- Backend
    void PlaySound(const std::string& file, bool looped) override;
    std::string LoadPictureFile(const std::string& file) override;
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) override;
    void ShowWindow(FormId form, bool modal) override;
    void CloseWindow(FormId form) override;
    void Refresh(const Forms& forms) override;
    // Draws the attached game's windows again as they stand.
    void Refresh();
    void EndProgram() override;
    SlotRead ReadSlot(int slot) override;
    bool WriteSlot(int slot, const std::string& text, std::string* problem) override;
    std::string LocalTime() override;
    std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                       const std::string& initial, int maxLength) override;

    // Where the saved games live: the desktop's data place for this program
    // (QStandardPaths::AppDataLocation), folder "saves", one file per slot.
    static QString SaveFolder();
    static QString SlotPath(int slot);

    bool Ended() const { return ended_; }
    // Opens the sound device now if it is not opening yet, and waits for it
    // as SoundPlayer::Open does.
    bool SoundOpen() {
        StartSound();
        return sound_ && sound_->Open();
    }
    // Null until the sound device starts opening.
    const SoundPlayer* Sound() const { return sound_.get(); }
    // Starts opening the sound device (once), and plays the sound asked for
    // meanwhile. The backend does so itself once its first window is drawn.
    void StartSound();
    void CloseSound() {
        if (sound_) sound_->Close();
    }
    const AssetLocator& Locator() const { return locator_; }

    // Answers message boxes instead of showing them (tests).
    std::function<BoxAnswer(const std::string& text, const std::string& title, BoxKind kind)> boxHook;
    // Answers text questions instead of showing them (tests).
    std::function<std::optional<std::string>(const std::string& text, const std::string& title,
                                             const std::string& initial)>
        textHook;

    // ---- Read access for tests and the windows.
    QWidget* Window(FormId form) const;          // top-level window, or nullptr
    QWidget* Client(FormId form) const;          // its client area
    QWidget* ElementWidget(FormId form, int element) const;

    // A picture by its key: an element picture carried with the program or a
    // scene picture loaded by LoadPictureFile. Null when there is none or it
    // could not be decoded. `scale` 2 prefers the double-density version.
    QPixmap Picture(const std::string& key, int scale);
    // Resampled once to the device pixels it is drawn over (see PictureStore).
    QPixmap Picture(const std::string& key, int scale, QSize device, qreal dpr);
    int SceneDecodes() const { return pictures_.SceneDecodes(); }
    // How long after a scene shows its neighbours' pictures start to be
    // decoded: after the paint, well before a player's next click.
    static constexpr int kPrefetchDelayMs = 30;
    // The sound device starts opening right after the first window is drawn,
    // and this long after the backend was made at the latest.
    static constexpr int kSoundStartLatestMs = 500;
    const PictureStore& Pictures() const { return pictures_; }
    // The hand, drawn at a window's whole factor, with its hot spot on the fingertip.
    const QCursor& HandCursor(int windowScale = 1);

    // Once the player has pressed any key, the focused button shows its mark.
    bool KeyboardInUse() const { return keyboardInUse_; }

    // ---- The window's size (View menu). Set the remembered choice before
    // Start(); `viewChanged` hears every choice the player makes.
    void SetViewChoice(const ViewChoice& choice) { view_ = choice; }
    const ViewChoice& View() const { return view_; }
    std::function<void(const ViewChoice&)> viewChanged;
    // The whole factor a window is drawn at now: the chosen size where it fits
    // the screen (smaller where it does not); in full screen the largest that fits.
    int FactorFor(FormId form) const;
    // The largest window size, 1 to 3, at which a window fits the screen.
    int LargestWindowSize(FormId form) const;
    void OnWindowSize(int size);
    void OnFullScreen(bool on);
    void RefreshViewMenu();

    // ---- Events from the windows.
    void OnClick(FormId form, int x, int y);
    void OnMove(FormId form, int x, int y);
    void OnElementPressed(FormId form, int element);
    // The keyboard marker: a click / the pointer at a point where a click reaches the element.
    void OnClickElement(FormId form, int element);
    void OnHoverElement(FormId form, int element);
    void OnTick(FormId form, int timer);
    void OnMenu(int item);
    void OnCloseBox(FormId form);
    const Form* FormTable(FormId form) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncAll(const Forms& forms);
    QRect CentreArea(QWidget* w) const;
    bool Centre(QWidget* w);  // true when it asked for a move
    void ApplyView();
    QRect ScreenArea(FormId form, bool whole) const;
    void CentreWhenFramed(QWidget* w);
    QWidget* BoxParent() const;
    // After the windows are in line with the tables: a new scene lets go of
    // the pictures the old one showed.
    void TrimPictures();
    void KeepScenes();
    void PrefetchNeighbour();

    AssetLocator locator_;
    std::unique_ptr<SoundPlayer> sound_;
    // The sound device starts opening once the first window is on screen;
    // until then the latest sound asked for waits here.
    struct PendingSound {
        std::string path;
        bool looped = false;
    };
    std::optional<PendingSound> pendingSound_;
    bool soundQueued_ = false;
    QTimer soundStart_;
    GameInput* game_ = nullptr;
    bool ended_ = false;
    std::array<QPointer<FormWindow>, kFormCount> windows_{};
    PictureStore pictures_{locator_};
    std::string shownScene_;         // the main window's scene picture at the last trim
    std::vector<std::string> neighbours_;  // scene pictures one step away, still to decode
    QTimer prefetch_;
    std::map<int, QCursor> hands_;   // by window scale
    bool keyboardInUse_ = false;
    ViewChoice view_;
};

// The message box of ShowMessageBox, not yet shown.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                                            BoxKind kind);

// Installs the accessibility interfaces of the game's picture and label widgets.
void InstallAccessibility();

}  // namespace rv::ui
