#include "platform/qt/qt_backend.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/main_form.hpp"
#include "scenes/scene_map.hpp"
#include "platform/qt/display_check.hpp"
#include "core/save_file.hpp"
#include "platform/qt/form_window.hpp"
#include "platform/qt/window_hints.hpp"

namespace rv::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---------------------------------------------------------------- accessibility

namespace {

// Pictures and labels that the game answers clicks on offer a "press" action,
// which reaches the game like a click on the element.
class PressableAccessible : public QAccessibleWidget {
public:
    PressableAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QStringList actionNames() const override {
        if (Pressable() && widget()->isEnabled()) return {pressAction()};
        return {};
    }
    void doAction(const QString& name) override {
        if (name != pressAction() || !Pressable() || !widget()->isEnabled()) return;
        // Answer the screen reader first and press afterwards, as Qt's own
        // buttons do: a press that opens a message box would otherwise keep
        // the reader waiting until the box is closed.
        if (auto* v = qobject_cast<ImageView*>(widget())) QTimer::singleShot(0, v, [v] { emit v->pressed(); });
        if (auto* l = qobject_cast<ElementLabel*>(widget())) QTimer::singleShot(0, l, [l] { emit l->pressed(); });
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A picture gone dark is placed but not shown (ImageView::SetShown).
        if (auto* v = qobject_cast<ImageView*>(widget()); v && !v->Shown()) s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        if (t == QAccessible::Value) {
            if (auto* l = qobject_cast<ElementLabel*>(widget())) return l->text();
        }
        return QAccessibleWidget::text(t);
    }

private:
    bool Pressable() const {
        if (auto* v = qobject_cast<ImageView*>(widget())) return v->Pressable();
        if (auto* l = qobject_cast<ElementLabel*>(widget())) return l->Pressable();
        return false;
    }
};

// The game's buttons: a press only while a mouse click could reach the button
// (not while "Next >>" lies over "OK!").
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QStringList actionNames() const override {
        if (Button()->isEnabled() && Button()->Reachable()) return {pressAction()};
        return {};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && Button()->isEnabled() && Button()->Reachable()) Button()->animateClick();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? Button()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }

private:
    ElementButton* Button() const { return static_cast<ElementButton*>(widget()); }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("rv::ui::ImageView")) return new PressableAccessible(w, QAccessible::Graphic);
    if (className == QLatin1String("rv::ui::ElementLabel")) return new PressableAccessible(w, QAccessible::StaticText);
    if (className == QLatin1String("rv::ui::ElementButton")) return new ButtonAccessible(w);
    // The game's windows read as windows and dialogs, named by their captions.
    if (className == QLatin1String("rv::ui::FormWindow"))
        return new QAccessibleWidget(w, (w->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog ? QAccessible::Dialog
                                                                                              : QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static bool done = false;
    if (done) return;
    done = true;
    QAccessible::installFactory(AccessibleFactory);
}

// ---------------------------------------------------------------- backend

QtBackend::QtBackend(AssetLocator locator) : locator_(std::move(locator)) {
    InstallAccessibility();
    if (qApp) qApp->installEventFilter(this);
    // One style everywhere, so a button face shows exactly its colour, and the
    // texts it draws itself in the game's face stay crisp at every scale.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(MakeGameStyle(fusion));
    QApplication::setQuitOnLastWindowClosed(false);
    prefetch_.setSingleShot(true);
    prefetch_.setInterval(kPrefetchDelayMs);
    connect(&prefetch_, &QTimer::timeout, this, &QtBackend::PrefetchNeighbour);
    // The hand is the game's emblem: it is also every window's icon.
    QIcon icon;
    for (const char* f : {"HandCursor.png", "HandCursor@2x.png"})
        if (const std::string path = locator_.Find(f); !path.empty()) icon.addFile(Q(path));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
    // The sound libraries are many and large, and loading them takes the
    // dynamic loader's lock: loaded while Qt loads its own plugins and the
    // first window is built, they held the start window back by about ten
    // milliseconds. So the device starts opening once the first window has
    // been drawn (see eventFilter); the title music, asked for before that,
    // starts as soon as it is open, as it always did. Should no window ever
    // be drawn, it opens all the same a little later.
    soundStart_.setSingleShot(true);
    soundStart_.setInterval(kSoundStartLatestMs);
    connect(&soundStart_, &QTimer::timeout, this, &QtBackend::StartSound);
    soundStart_.start();
}

void QtBackend::StartSound() {
    if (sound_ || ended_) return;
    soundStart_.stop();
    // The device runs at the music's own rate, so the themes play bit for bit.
    sound_ = std::make_unique<SoundPlayer>(DeviceRateFor(locator_.Find("dance.wav")));
    if (pendingSound_) sound_->Play(pendingSound_->path, pendingSound_->looped);
    pendingSound_.reset();
}

bool QtBackend::eventFilter(QObject* watched, QEvent* event) {
    // A window is drawn and shown while its expose event is handled; the
    // sound device starts opening right after that.
    if (!soundQueued_ && !sound_ && event->type() == QEvent::Expose) {
        soundQueued_ = true;
        QTimer::singleShot(0, this, &QtBackend::StartSound);
    }
    if (event->type() == QEvent::KeyPress && !keyboardInUse_) {
        // From now on the focus is shown; repaint what has it.
        keyboardInUse_ = true;
        if (QWidget* f = QApplication::focusWidget()) f->update();
    }
    return QObject::eventFilter(watched, event);
}

QtBackend::~QtBackend() {
    for (auto& w : windows_) delete w.data();
}

void QtBackend::Attach(GameInput& game) { game_ = &game; }

bool QtBackend::CheckAssets() { return CheckAssets(locator_.Problems(RequiredAssets())); }

bool QtBackend::CheckAssets(const std::vector<AssetLocator::Problem>& problems) {
    if (problems.empty()) return true;
    std::string list;
    for (const auto& p : problems) list += (list.empty() ? "" : "; ") + p.file + " " + p.what;
    std::fprintf(stderr, "rocco-velvet: cannot start: %s\n", list.c_str());
    ShowMessageBox(AssetProblemsText(problems, locator_.Dirs()), "Rocco Velvet", BoxKind::Ok);
    return false;
}

void QtBackend::PlaySound(const std::string& file, bool looped) {
    if (ended_) return;
    // A new sound stops the one playing even when it cannot be played itself.
    if (!sound_) {
        pendingSound_ = PendingSound{locator_.Find(file), looped};
        return;
    }
    sound_->Play(locator_.Find(file), looped);
}

std::string QtBackend::LoadPictureFile(const std::string& file) {
    pictures_.LoadScene(file);
    return file;
}

QPixmap QtBackend::Picture(const std::string& key, int scale) { return pictures_.Picture(key, scale); }

QPixmap QtBackend::Picture(const std::string& key, int scale, QSize device, qreal dpr) {
    return pictures_.Picture(key, scale, device, dpr);
}

void QtBackend::TrimPictures() {
    if (!game_) return;
    const Form& main = game_->Windows()[FormId::MainForm];
    const std::string scene = main.loaded && Background < static_cast<int>(main.elements.size())
                                  ? main.elements[Background].picture
                                  : std::string();
    if (scene == shownScene_) return;
    shownScene_ = scene;
    // The pictures of the scene just left: hidden now, and not needed until
    // the player comes back.
    for (auto& w : windows_)
        if (w) w->ReleaseHiddenPictures();
    pictures_.ReleaseUnused();
    KeepScenes();
}

void QtBackend::KeepScenes() {
    // The scene pictures of this place and of the places one step away stay
    // decoded, and any that another window shows (a saved game's snapshot).
    QSet<QString> keep;
    const auto add = [&](const std::string& file) {
        if (!file.empty()) keep.insert(Q(file));
    };
    add(shownScene_);
    neighbours_.clear();
    for (int room : RoomsNextTo(game_->SceneShown())) {
        const std::string file = BackgroundOf(room);
        if (file.empty() || keep.contains(Q(file))) continue;
        add(file);
        neighbours_.push_back(file);
    }
    for (auto& w : windows_) {
        if (!w) continue;
        for (const Element& e : game_->Windows()[w->Id()].elements)
            if (e.kind == Kind::Image && e.visible && pictures_.IsScene(e.picture)) add(e.picture);
    }
    pictures_.KeepScenes(keep);
    // The neighbours are decoded while the player looks round, one at a time,
    // so the click that walks there finds its picture ready; then what the
    // scene left behind goes back to the system.
    prefetch_.start();
}

void QtBackend::PrefetchNeighbour() {
    if (ended_) return;
    while (!neighbours_.empty()) {
        const std::string file = neighbours_.front();
        neighbours_.erase(neighbours_.begin());
        if (pictures_.Held(file)) continue;
        pictures_.LoadScene(file);
        break;
    }
    if (!neighbours_.empty()) {
        prefetch_.start();
        return;
    }
#ifdef __GLIBC__
    // The pictures of the scene left are freed, but the allocator keeps their
    // pages, and the free pages between its small blocks, until asked: about
    // 1 MiB at the peak of a walk through the game. This runs in the pause
    // after a scene change, so the click pays nothing for it.
    malloc_trim(0);
#endif
}

const QCursor& QtBackend::HandCursor(int windowScale) {
    const int k = std::max(1, windowScale);
    auto it = hands_.find(k);
    if (it != hands_.end()) return it->second;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap hand = Picture("HandCursor", dpr * k > 1.0 ? 2 : 1);
    QCursor cursor(Qt::PointingHandCursor);
    if (!hand.isNull()) {
        if (k > 1) {
            // Drawn k times larger: the picture's own pixels, each a crisp block.
            const QSize device = (hand.deviceIndependentSize() * k * dpr).toSize();
            hand = hand.scaled(device, Qt::IgnoreAspectRatio,
                               device.width() % hand.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
            hand.setDevicePixelRatio(dpr);
        }
        // The tip of the index finger, in the picture's own pixels, scaled with it.
        cursor = QCursor(hand, 12 * k, 1 * k);
    }
    return hands_.emplace(k, cursor).first->second;
}

QWidget* QtBackend::BoxParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (FormId id : {FormId::FrmSlots, FormId::FrmEnd, FormId::FrmAbout, FormId::FrmCredits, FormId::FrmHelp,
                      FormId::MainForm, FormId::FrmStart}) {
        QWidget* w = Window(id);
        if (w && w->isVisible()) return w;
    }
    return nullptr;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                                            BoxKind kind) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(Q(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(Q(text));
    // The game's own face, like every other text of the game; the box grows to
    // hold it. Without text interaction the label's text is drawn by the style,
    // which keeps the bitmap face crisp on a high-density screen.
    box->setFont(GameFont(Font{}));
    box->setTextInteractionFlags(Qt::NoTextInteraction);
    if (kind == BoxKind::Ok) {
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    } else {
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    }
    return box;
}

BoxAnswer QtBackend::ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) {
    const BoxAnswer refusal = kind == BoxKind::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    if (ended_) return refusal;
    // What the handler changed before asking is on screen behind the box.
    Refresh();
    if (boxHook) return boxHook(text, title, kind);
    const auto box = MakeMessageBox(BoxParent(), text, title, kind);
    // A title and a close box, as message boxes of the period had; the close
    // box answers as Escape does.
    QMessageBox* shown = box.get();
    SetTitleBar(shown, TitleBar::CaptionClose);
    QTimer::singleShot(0, shown, [shown] { SetTitleBar(shown, TitleBar::CaptionClose); });
    const int answer = box->exec();
    if (kind == BoxKind::Ok) return BoxAnswer::Ok;
    return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

std::optional<std::string> QtBackend::AskText(const std::string& text, const std::string& title,
                                             const std::string& initial, int maxLength) {
    if (ended_) return std::nullopt;
    Refresh();
    if (textHook) return textHook(text, title, initial);
    QInputDialog dialog(BoxParent());
    dialog.setWindowTitle(Q(title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(Q(text));
    dialog.setTextValue(Q(initial));
    dialog.setFont(GameFont(Font{}));  // the game's face, as in its message boxes
    // The game keeps this much of a save's name; the field stops there too.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

// ---------------------------------------------------------------- saved games

QString QtBackend::SaveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/saves");
}

QString QtBackend::SlotPath(int slot) { return SaveFolder() + QStringLiteral("/slot%1.sav").arg(slot); }

SlotRead QtBackend::ReadSlot(int slot) {
    SlotRead r;
    QFile file(SlotPath(slot));
    if (!file.exists()) return r;
    if (!file.open(QIODevice::ReadOnly)) {
        r.state = SlotRead::State::Unreadable;
        r.problem = file.errorString().toStdString();
        return r;
    }
    const QByteArray bytes = file.read(static_cast<qint64>(savefile::kMaxBytes) + 1);
    r.state = SlotRead::State::Ok;
    r.text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return r;
}

bool QtBackend::WriteSlot(int slot, const std::string& text, std::string* problem) {
    auto fail = [&](const QString& why) {
        if (problem) *problem = why.toStdString();
        return false;
    };
    if (SaveFolder().startsWith(QLatin1String("/saves")) || !QDir().mkpath(SaveFolder()))
        return fail(QStringLiteral("there is no folder to keep it in (%1)").arg(SaveFolder()));
    // Written beside the old save and renamed over it only when complete, so
    // a crash or a full disk leaves the old save as it was.
    QSaveFile file(SlotPath(slot));
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return fail(file.errorString());
    if (!file.commit()) return fail(file.errorString());
    return true;
}

std::string QtBackend::LocalTime() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

void QtBackend::ShowWindow(FormId id, bool modal) {
    if (ended_ || !game_) return;
    const int slot = static_cast<int>(id);
    FormWindow* w = windows_[slot];
    const bool created = !w;
    if (!w) {
        const Form& form = game_->Windows()[id];
        w = new FormWindow(*this, form);
        windows_[slot] = w;
        w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        w->SetScale(FactorFor(id), form);
        w->adjustSize();
        QWidget* main = Window(FormId::MainForm);
        if (form.border == Border::FixedDialog && main && main != w && main->isVisible()) {
            // Kept with the main window, which keeps it off the task bar.
            NativeWindowOf(w);
            if (main->windowHandle()) w->windowHandle()->setTransientParent(main->windowHandle());
        }
        if (form.border != Border::None)
            SetTitleBar(w, form.border == Border::FixedDialog ? TitleBar::Caption : TitleBar::CaptionMinimiseClose);
        Centre(w);
    } else {
        w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    w->Sync(game_->Windows()[id]);
    if (created && id == FormId::MainForm && view_.fullScreen) w->SetFullScreen(true);
    w->show();
    w->raise();
    w->activateWindow();
    w->SettleFocus(game_->Windows()[id]);
    if (id == FormId::MainForm) RefreshViewMenu();
    if (created && !w->isFullScreen()) {
        const Border border = game_->Windows()[id].border;
        // Qt writes its own hints when it maps the window; ours go on top.
        if (border != Border::None)
            SetTitleBar(w, border == Border::FixedDialog ? TitleBar::Caption : TitleBar::CaptionMinimiseClose);
        if (border != Border::None) CentreWhenFramed(w);
    }
}

QRect QtBackend::CentreArea(QWidget* w) const {
    QWidget* main = Window(FormId::MainForm);
    const Form* form = nullptr;
    for (int i = 0; i < kFormCount; ++i)
        if (windows_[i] == w) form = &game_->Windows()[static_cast<FormId>(i)];
    if (form && form->border == Border::FixedDialog && main && main != w && main->isVisible())
        return main->frameGeometry();
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Places the window's frame, title bar included, in the middle of its area.
// Before the window manager has framed it the frame is not known yet, so the
// place is put right once it is (CentreWhenFramed).
bool QtBackend::Centre(QWidget* w) {
    const QRect over = CentreArea(w);
    if (!over.isValid()) return false;
    NativeWindowOf(w);
    const QMargins m = w->windowHandle()->frameMargins();
    const QSize frame = w->size().grownBy(m);
    QScreen* screen = QGuiApplication::screenAt(over.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPoint want = PlaceWindow(over, frame, screen ? screen->availableGeometry() : QRect()) +
                        QPoint(m.left(), m.top());
    // Where the client really is, from the X server: a reparenting window
    // manager may offset a requested place by its frame, so the request is
    // corrected by what actually happened.
    const QPoint believed = w->windowHandle()->position();
    const QPoint actual = ClientPlaceOnScreen(w).value_or(believed);
    if (actual == want && w->isVisible()) return false;
    w->windowHandle()->setPosition(believed + (want - actual));
    return true;
}

void QtBackend::CentreWhenFramed(QWidget* w) {
    // The window manager frames the window after it is mapped; once the frame
    // is known, centre the framed window and check that it landed.
    QPointer<QWidget> guard(w);
    auto tries = std::make_shared<int>(0);
    auto corrections = std::make_shared<int>(0);
    auto* timer = new QTimer(w);
    timer->setInterval(25);
    connect(timer, &QTimer::timeout, w, [this, guard, tries, corrections, timer] {
        if (!guard) return;
        // Some window managers settle a new window in more than one step: keep
        // an eye on it for a second and put it back where it belongs.
        if (!guard->windowHandle()->frameMargins().isNull() && *corrections < 6 && Centre(guard)) ++*corrections;
        if (++*tries > 40) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// ---------------------------------------------------------------- window size

QRect QtBackend::ScreenArea(FormId form, bool whole) const {
    QWidget* w = Window(form);
    if (!w) w = Window(FormId::MainForm);
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return QRect(0, 0, 768, 445);
    return whole ? screen->geometry() : screen->availableGeometry();
}

int QtBackend::LargestWindowSize(FormId id) const {
    if (!game_) return 1;
    const Form& form = game_->Windows()[id];
    const QSize design(ClientSize(form).x, ClientSize(form).y);
    FormWindow* w = windows_[static_cast<int>(id)];
    // The frame the window manager puts round it, once known; a title bar's worth before.
    QMargins frame(0, 0, 0, 0);
    if (form.border != Border::None) {
        frame = QMargins(4, 30, 4, 4);
        if (w && w->windowHandle() && !w->windowHandle()->frameMargins().isNull())
            frame = w->windowHandle()->frameMargins();
    }
    const int menu = w ? w->MenuBarHeight() : (form.menus.empty() ? 0 : 22);
    const QRect area = ScreenArea(id, false);
    int best = 1;
    for (int k = 2; k <= kLargestWindowSize; ++k) {
        const QSize need = QSize(design.width() * k, design.height() * k + menu).grownBy(frame);
        if (need.width() <= area.width() && need.height() <= area.height()) best = k;
    }
    return best;
}

int QtBackend::FactorFor(FormId id) const {
    if (!game_) return 1;
    int want = view_.windowSize;
    if (view_.fullScreen) {
        // The main window fills the screen: the largest whole factor that fits
        // under its menu bar.
        const Form& main = game_->Windows()[FormId::MainForm];
        FormWindow* mw = windows_[static_cast<int>(FormId::MainForm)];
        const int menu = mw ? mw->MenuBarHeight() : 22;
        const QRect screen = ScreenArea(FormId::MainForm, true);
        want = std::max(1, std::min(screen.width() / ClientSize(main).x, (screen.height() - menu) / ClientSize(main).y));
        if (id == FormId::MainForm) return want;
    }
    return std::max(1, std::min(want, LargestWindowSize(id)));
}

void QtBackend::OnWindowSize(int size) {
    if (ended_) return;
    view_.windowSize = std::clamp(size, 1, kLargestWindowSize);
    view_.fullScreen = false;
    ApplyView();
}

void QtBackend::OnFullScreen(bool on) {
    if (ended_) return;
    view_.fullScreen = on;
    ApplyView();
}

void QtBackend::ApplyView() {
    if (!game_) return;
    for (int i = 0; i < kFormCount; ++i) {
        FormWindow* w = windows_[i];
        if (!w) continue;
        const FormId id = static_cast<FormId>(i);
        if (id == FormId::MainForm) w->SetFullScreen(view_.fullScreen);
        w->SetScale(FactorFor(id), game_->Windows()[id]);
        if (!w->isFullScreen() && w->isVisible()) {
            Centre(w);
            CentreWhenFramed(w);  // and again once the window manager has caught up
        }
    }
    RefreshViewMenu();
    if (viewChanged) viewChanged(view_);
}

void QtBackend::RefreshViewMenu() {
    FormWindow* main = windows_[static_cast<int>(FormId::MainForm)];
    if (!main) return;
    main->ShowViewChoice(main->Scale(), view_.fullScreen, LargestWindowSize(FormId::MainForm));
}

void QtBackend::CloseWindow(FormId id) {
    const int slot = static_cast<int>(id);
    FormWindow* w = windows_[slot];
    if (!w) return;
    windows_[slot] = nullptr;
    w->StopTimers();
    w->hide();
    // Its pictures go now; the window itself only once its events are done.
    w->ReleasePictures();
    pictures_.ReleaseUnused();
    if (game_) KeepScenes();
    // Closing may be asked from inside one of the window's own events.
    w->deleteLater();
}

void QtBackend::Refresh(const Forms& forms) {
    if (ended_) return;
    SyncAll(forms);
}

void QtBackend::Refresh() {
    if (ended_ || !game_) return;
    SyncAll(game_->Windows());
}

void QtBackend::SyncAll(const Forms& forms) {
    for (auto& w : windows_)
        if (w) w->Sync(forms[w->Id()]);
    TrimPictures();
    for (auto& w : windows_)
        if (w && w->isVisible()) w->Client()->UpdateCursor();
}

void QtBackend::EndProgram() {
    if (ended_) return;
    ended_ = true;
    soundStart_.stop();
    pendingSound_.reset();
    if (sound_) sound_->Halt();
    prefetch_.stop();
    for (auto& w : windows_) {
        if (!w) continue;
        w->StopTimers();
        w->hide();
    }
    QCoreApplication::exit(0);
}

QWidget* QtBackend::Window(FormId form) const { return windows_[static_cast<int>(form)].data(); }

QWidget* QtBackend::Client(FormId form) const {
    FormWindow* w = windows_[static_cast<int>(form)];
    return w ? w->Client() : nullptr;
}

QWidget* QtBackend::ElementWidget(FormId form, int element) const {
    FormWindow* w = windows_[static_cast<int>(form)];
    return w ? w->ElementWidget(element) : nullptr;
}

const Form* QtBackend::FormTable(FormId form) const { return game_ ? &game_->Windows()[form] : nullptr; }

void QtBackend::OnClick(FormId form, int x, int y) {
    if (ended_ || !game_) return;
    game_->ClickAt(form, x, y);
}

void QtBackend::OnMove(FormId form, int x, int y) {
    if (ended_ || !game_) return;
    game_->MoveAt(form, x, y);
}

void QtBackend::OnElementPressed(FormId form, int element) {
    if (ended_ || !game_) return;
    // The game presses it only where a mouse click could reach it.
    game_->Click(form, element);
}

void QtBackend::OnClickElement(FormId form, int element) {
    if (ended_ || !game_) return;
    // Through the hit test, like the mouse: what is covered is not clicked.
    if (const auto p = ReachablePoint(game_->Windows()[form], element)) game_->ClickAt(form, p->x, p->y);
}

void QtBackend::OnHoverElement(FormId form, int element) {
    if (ended_ || !game_) return;
    if (const auto p = ReachablePoint(game_->Windows()[form], element)) game_->MoveAt(form, p->x, p->y);
}

void QtBackend::OnTick(FormId form, int timer) {
    if (ended_ || !game_) return;
    game_->Tick(form, timer);
}

void QtBackend::OnMenu(int item) {
    if (ended_ || !game_) return;
    game_->MenuClick(item);
    // Qt flips a check mark by itself; the table has the last word.
    if (!ended_) Refresh();
}

void QtBackend::OnCloseBox(FormId form) {
    if (ended_ || !game_) return;
    if (!Window(form)) return;
    game_->CloseBox(form);
}

}  // namespace rv::ui
