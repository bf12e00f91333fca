// One top-level window per open form, with one child widget per element of its
// table, stacked in the table's front-to-back order. The element widgets take
// no mouse input: the client area hit-tests every press and move through the
// game, exactly as the tables say, so what is drawn and what is clicked never
// disagree.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/ui_model.hpp"
#include "platform/qt/view_settings.hpp"

class QAction;
class QPainter;
class QMenuBar;
class QTimer;

namespace rv::ui {

class QtBackend;

// The client area of a window. It is drawn `Scale()` times the designed size;
// every place the game sees (clicks, moves, the cursor) is in designed pixels.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(QtBackend& backend, FormId form, QWidget* parent);
    int Scale() const { return scale_; }
    void SetScale(int scale) { scale_ = scale; }
    // A point of the widget in the designed pixels the game's tables use.
    QPoint ToDesign(QPoint widgetPoint) const;
    // The hand over an element that shows it, else the arrow.
    void UpdateCursor();                 // where the pointer is now
    void UpdateCursor(QPoint clientPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QtBackend& backend_;
    FormId form_;
    QPoint lastMove_{-1, -1};
    int scale_ = 1;
    int cursorShown_ = -1;  // 0 the arrow, k the hand drawn at scale k, -1 not set yet
};

// The keyboard's marks over the scene: while H is held, a frame round every
// object a click could reach; and the marker the arrow keys move.
class KeyboardOverlay : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardOverlay(QWidget* parent);
    void SetMarks(std::vector<QRect> revealed, std::optional<QRect> marker, int scale);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<QRect> revealed_;
    std::optional<QRect> marker_;
    int scale_ = 1;
};

// An image element: its picture stretched to the element's size, or at the
// picture's own size.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(QtBackend& backend, QWidget* parent);
    // `density` 2: the double-density picture, for a window drawn at 2x or
    // more; `madeFor`: the device pixels it was resampled to (empty: none).
    void SetPicture(const QPixmap& picture, bool stretch, int density = 1, QSize madeFor = {});
    bool HasPicture() const { return !picture_.isNull(); }
    const QPixmap& CurrentPicture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    int Density() const { return density_; }
    QSize MadeFor() const { return madeFor_; }
    bool Pressable() const { return pressable_; }
    void SetPressable(bool on) { pressable_ = on; }

    // Whether the picture is drawn. A picture that only decorates (the dance
    // floor's lights, the title cards) goes dark and lights up again without
    // the widget being hidden and shown: every show makes Qt ask the X server
    // where the pointer is, a round trip on each step of the light show. The
    // widget stays placed, draws nothing and reads as invisible to assistive
    // technology; the window hides it for real when its scene is left.
    void SetShown(bool on);
    bool Shown() const { return shown_; }

signals:
    void pressed();  // an assistive technology's "press", or Enter / Space on a focused arrow

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintPicture(QPainter& painter);
    // Opaque while it draws a picture without transparency over every pixel it
    // covers, so that Qt does not paint what lies beneath it first.
    void UpdateOpaque();

    QtBackend& backend_;
    QPixmap picture_;
    bool stretch_ = false;
    int density_ = 1;
    QSize madeFor_;
    bool pressable_ = false;
    bool shown_ = true;
};

// A label element: its caption wrapped at word breaks inside a small margin,
// drawn by the game's text drawing at any screen scale.
class ElementLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElementLabel(QWidget* parent);
    bool Pressable() const { return pressable_; }
    void SetPressable(bool on) { pressable_ = on; }
    // The element's font, frame, back colour and alignment decide its text box.
    void SetElement(const Element& e);

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Element element_;
    bool pressable_ = false;
    bool overstrike_ = false;
};

// A button element: the styled face, and its caption centred and wrapped at
// word breaks onto as many lines as it needs, as push buttons always did.
// It also knows whether a mouse click could reach it (the game's reach rule);
// one that could not takes no Tab focus and offers no press to assistive
// technology.
// Enter and Space press it, as push buttons of the period did, and once the
// player has used the keyboard the focused one shows a dotted rectangle
// inside its face.
class ElementButton : public QPushButton {
    Q_OBJECT
public:
    ElementButton(QtBackend& backend, QWidget* parent);
    void SetElement(const Element& e);
    bool Reachable() const { return reachable_; }
    void SetReachable(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QtBackend& backend_;
    Element element_;
    bool overstrike_ = false;
    bool reachable_ = true;
};

class ShapeView : public QWidget {
    Q_OBJECT
public:
    explicit ShapeView(QWidget* parent);
    void SetShape(QColor border, int borderWidth, QColor fill);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor border_, fill_;
    int borderWidth_ = 1;
};

class FormWindow : public QWidget {
    Q_OBJECT
public:
    FormWindow(QtBackend& backend, const Form& form);
    ~FormWindow() override;

    FormId Id() const { return id_; }
    ClientArea* Client() const { return client_; }
    QWidget* ElementWidget(int i) const;
    int ElementAt(const QWidget* w) const;  // -1 when it is no element's widget

    // Brings every widget, menu item and timer in line with the table; true
    // when anything on screen changed.
    bool Sync(const Form& form);
    void StopTimers();

    // Lets go of the pictures of the elements that are hidden now (the scene
    // they belong to was left), or of all of them (the window closes). A
    // hidden element asks for its picture again when it shows.
    void ReleaseHiddenPictures();
    void ReleasePictures();

    // Keyboard play. The marker is the object the arrow keys have chosen.
    std::optional<int> Marker() const { return marker_; }
    bool Revealing() const { return revealing_; }
    // Gives the focus to the first button the keyboard can reach, if nothing useful has it.
    void SettleFocus(const Form& form);

    // The window's size: the client area drawn `scale` times the designed
    // size; in full screen, in the middle of the screen on black.
    int Scale() const { return client_->Scale(); }
    void SetScale(int scale, const Form& form);
    void SetFullScreen(bool on);
    // The View menu's marks, and which window sizes it offers.
    void ShowViewChoice(int scale, bool fullScreen, int largestWindowSize);
    QSize DesignSize() const { return designSize_; }
    int MenuBarHeight() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Build(const Form& form);
    void BuildViewMenu();
    void ApplyElement(int i, const Element& e);
    void ApplyVisible(int i, const Element& e);
    void ApplyReach(int i, const Element& e, bool reachable);
    void SyncTimers(const Form& form);
    void SyncFocus(const Form& form, int focusedBefore);
    void MoveMarker(int step);
    void ClearMarker();
    void UpdateOverlay();

    QtBackend& backend_;
    FormId id_;
    Border border_;
    QWidget* stage_ = nullptr;
    ClientArea* client_ = nullptr;
    QSize designSize_;
    QMenuBar* menuBar_ = nullptr;
    std::vector<QAction*> sizeActions_;
    QAction* fullScreenAction_ = nullptr;
    std::vector<QAction*> actions_;
    std::vector<QWidget*> widgets_;
    std::vector<Element> applied_;
    std::vector<bool> appliedValid_;
    std::vector<signed char> reachable_;  // per element: -1 not yet known
    std::vector<QTimer*> timers_;
    std::vector<unsigned> timerGenerations_;
    Rgb backColor_{1, 2, 3};
    bool backValid_ = false;
    std::vector<int> tabStops_;           // elements Tab may visit, in reading order
    std::vector<bool> stopReach_;         // per element: a Tab stop in reach at the last Sync
    KeyboardOverlay* overlay_ = nullptr;
    std::optional<int> marker_;
    bool revealing_ = false;
};

// The whole factor a widget's window is drawn at (View > Window Size, or full screen).
int WindowScaleOf(const QWidget* w);

// How many device pixels one designed pixel of the game covers in this widget:
// the window's whole factor times the screen's device pixel ratio. Everything
// that paints at more than one pixel per designed pixel (pictures, text, marks)
// asks here, so the window size and a HiDPI screen are one and the same thing.
qreal EffectiveScale(const QWidget* w);

}  // namespace rv::ui
