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

#include <vector>

#include "core/ui_model.hpp"

class QAction;
class QMenuBar;
class QTimer;

namespace rv::ui {

class QtBackend;

class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(QtBackend& backend, FormId form, QWidget* parent);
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
};

// An image element: its picture stretched to the element's size, or at the
// picture's own size.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent);
    void SetPicture(const QPixmap& picture, bool stretch);
    bool Pressable() const { return pressable_; }
    void SetPressable(bool on) { pressable_ = on; }

signals:
    void pressed();  // an assistive technology's "press"

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
    QPixmap scaled_;  // picture_ at the widget's size, made once per size
    bool stretch_ = false;
    bool pressable_ = false;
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
class ElementButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElementButton(QWidget* parent);
    void SetElement(const Element& e);
    bool Reachable() const { return reachable_; }
    void SetReachable(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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

    // Brings every widget, menu item and timer in line with the table; true
    // when anything on screen changed.
    bool Sync(const Form& form);
    void StopTimers();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build(const Form& form);
    void ApplyElement(int i, const Element& e);
    void ApplyReach(int i, const Element& e, bool reachable);
    void SyncTimers(const Form& form);

    QtBackend& backend_;
    FormId id_;
    ClientArea* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::vector<QAction*> actions_;
    std::vector<QWidget*> widgets_;
    std::vector<Element> applied_;
    std::vector<bool> appliedValid_;
    std::vector<signed char> reachable_;  // per element: -1 not yet known
    std::vector<QTimer*> timers_;
    std::vector<unsigned> timerGenerations_;
    Rgb backColor_{1, 2, 3};
    bool backValid_ = false;
};

// Client pixels of a place in twips, rounded the way the hit test reads a
// pixel (by its centre), so a drawn element covers exactly the pixels that hit it.
int TwipsToPixelEdge(int twips);

}  // namespace rv::ui
