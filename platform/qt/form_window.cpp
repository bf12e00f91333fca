#include "platform/qt/form_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/game.hpp"
#include "platform/qt/game_text.hpp"
#include "platform/qt/qt_backend.hpp"

namespace rv::ui {

int TwipsToPixelEdge(int twips) {
    const int t = twips + kTwipsPerPixel / 2;
    return t >= 0 ? t / kTwipsPerPixel : -((-t + kTwipsPerPixel - 1) / kTwipsPerPixel);
}

namespace {

QColor ToColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QRect PixelRect(const Element& e) {
    const int x0 = TwipsToPixelEdge(e.left), y0 = TwipsToPixelEdge(e.top);
    const int x1 = TwipsToPixelEdge(e.left + e.width), y1 = TwipsToPixelEdge(e.top + e.height);
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A flat face of exactly the back colour with a raised edge; without a back
// colour the face is the system button colour.
QString ButtonStyle(const std::optional<Rgb>& back) {
    const QString face = back ? QStringLiteral("rgb(%1,%2,%3)").arg(back->r).arg(back->g).arg(back->b)
                              : QStringLiteral("palette(button)");
    return QStringLiteral(
               "QPushButton { background-color: %1; color: black; border-width: 2px; border-style: outset;"
               " border-color: %1; padding: 0px; }"
               "QPushButton:pressed { border-style: inset; }"
               "QPushButton:disabled { color: rgb(128,128,128); }"
               "QPushButton:focus { outline: none; }")
        .arg(face);
}

}  // namespace

// ---------------------------------------------------------------- ClientArea

ClientArea::ClientArea(QtBackend& backend, FormId form, QWidget* parent)
    : QWidget(parent), backend_(backend), form_(form) {
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    backend_.OnClick(form_, p.x(), p.y());
}

// The second press of a double click: a button takes it as another click, as a
// push button does; a picture or a label does not, so a quick double click on
// a door or a girl does not fire a second action into the scene it opens.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    const Form* form = backend_.FormTable(form_);
    if (!form) return;
    const int hit = HitTest(*form, PixelToTwips(p.x()), PixelToTwips(p.y()));
    if (hit >= 0 && form->elements[hit].kind == Kind::Button) backend_.OnClick(form_, p.x(), p.y());
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (p == lastMove_) return;
    lastMove_ = p;
    backend_.OnMove(form_, p.x(), p.y());
    UpdateCursor(p);
}

void ClientArea::UpdateCursor() {
    // The last place the pointer moved to; the window system reports every move.
    UpdateCursor(lastMove_.x() >= 0 ? lastMove_ : mapFromGlobal(QCursor::pos()));
}

void ClientArea::UpdateCursor(QPoint p) {
    const Form* form = backend_.FormTable(form_);
    if (!form) return;
    bool hand = false;
    if (rect().contains(p)) {
        const int hit = HitTest(*form, PixelToTwips(p.x()), PixelToTwips(p.y()));
        hand = hit >= 0 && form->elements[hit].hand;
    }
    if (hand)
        setCursor(backend_.HandCursor());
    else
        unsetCursor();
}

// ---------------------------------------------------------------- ImageView

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::SetPicture(const QPixmap& picture, bool stretch) {
    if (picture.cacheKey() == picture_.cacheKey() && stretch == stretch_ && !picture.isNull() == !picture_.isNull())
        return;
    picture_ = picture;
    stretch_ = stretch;
    scaled_ = QPixmap();
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    if (!stretch_) {
        painter.drawPixmap(QPoint(0, 0), picture_);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (scaled_.isNull() || scaled_.size() != device) {
        scaled_ = picture_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(dpr);
    }
    painter.drawPixmap(QPoint(0, 0), scaled_);
}

// ---------------------------------------------------------------- ElementLabel

ElementLabel::ElementLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(0);
    setIndent(0);
    setAutoFillBackground(false);
}

void ElementLabel::SetElement(const Element& e) {
    element_ = e;
    setFont(GameFont(e.font, &overstrike_));
    update();
}

void ElementLabel::paintEvent(QPaintEvent*) {
    // The back colour is already filled; the frame, then the text.
    QPainter painter(this);
    drawFrame(&painter);
    const QRect box = TextBox(element_, size());
    const TextLayout layout = LayoutText(font(), box.width(), text(), element_.align == Align::Center);
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    PaintText(painter, box, layout, font(), color, overstrike_, CentredVertically(element_));
}

// ---------------------------------------------------------------- ElementButton

ElementButton::ElementButton(QWidget* parent) : QPushButton(parent) {}

void ElementButton::SetElement(const Element& e) {
    element_ = e;
    setFont(GameFont(e.font, &overstrike_));
    update();
}

void ElementButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect box = TextBox(element_, size());
    const TextLayout layout = LayoutText(font(), box.width(), text(), true);
    // A pressed button's caption sinks with its face.
    if (isDown()) box.translate(1, 1);
    const QColor color = isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128);
    PaintText(painter, box, layout, font(), color, overstrike_, true);
}

// ---------------------------------------------------------------- ShapeView

ShapeView::ShapeView(QWidget* parent) : QWidget(parent) {}

void ShapeView::SetShape(QColor border, int borderWidth, QColor fill) {
    border_ = border;
    borderWidth_ = std::max(1, borderWidth);
    fill_ = fill;
    update();
}

void ShapeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), border_);
    const int w = borderWidth_;
    painter.fillRect(rect().adjusted(w, w, -w, -w), fill_);
}

// ---------------------------------------------------------------- FormWindow

FormWindow::FormWindow(QtBackend& backend, const Form& form) : backend_(backend), id_(form.id) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    switch (form.border) {
    case Border::None:
        // A title card window: no frame, and a splash window is kept off the task bar.
        setWindowFlags(form.showInTaskbar ? (Qt::Window | Qt::FramelessWindowHint)
                                          : (Qt::SplashScreen | Qt::FramelessWindowHint));
        break;
    case Border::FixedSingle:
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        break;
    case Border::FixedDialog:
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        break;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    client_ = new ClientArea(backend, form.id, this);
    client_->setFixedSize(form.clientWidth / kTwipsPerPixel, form.clientHeight / kTwipsPerPixel);
    layout->addWidget(client_);
    Build(form);
    Sync(form);
}

FormWindow::~FormWindow() { StopTimers(); }

QWidget* FormWindow::ElementWidget(int i) const {
    return i >= 0 && i < static_cast<int>(widgets_.size()) ? widgets_[i] : nullptr;
}

void FormWindow::Build(const Form& form) {
    if (!form.menus.empty()) {
        menuBar_ = new QMenuBar(this);
        std::vector<QMenu*> menus;
        for (const Menu& m : form.menus) menus.push_back(menuBar_->addMenu(Q(m.caption)));
        // A menu whose designed items carry a check mark shows marks on all its items.
        std::vector<bool> checkable(form.menus.size(), false);
        for (const MenuItem& item : form.menuItems)
            if (item.checked && item.menu >= 0 && item.menu < static_cast<int>(checkable.size()))
                checkable[item.menu] = true;
        for (int i = 0; i < static_cast<int>(form.menuItems.size()); ++i) {
            const MenuItem& item = form.menuItems[i];
            const int m = std::clamp(item.menu, 0, static_cast<int>(menus.size()) - 1);
            QAction* action = menus[m]->addAction(Q(item.caption));
            action->setObjectName(Q(item.name));
            action->setCheckable(checkable[m]);
            connect(action, &QAction::triggered, this, [this, i] { backend_.OnMenu(i); });
            actions_.push_back(action);
        }
        layout()->setMenuBar(menuBar_);
    }

    const int n = static_cast<int>(form.elements.size());
    widgets_.assign(n, nullptr);
    applied_.assign(n, Element{});
    appliedValid_.assign(n, false);
    reachable_.assign(n, -1);
    // Created back to front: a later sibling is drawn over an earlier one.
    for (int i = n - 1; i >= 0; --i) {
        const Element& e = form.elements[i];
        QWidget* w = nullptr;
        switch (e.kind) {
        case Kind::Button: {
            auto* b = new ElementButton(client_);
            b->setFocusPolicy(Qt::TabFocus);
            connect(b, &QPushButton::clicked, this, [this, i] { backend_.OnElementPressed(id_, i); });
            w = b;
            break;
        }
        case Kind::Label: {
            auto* l = new ElementLabel(client_);
            connect(l, &ElementLabel::pressed, this, [this, i] { backend_.OnElementPressed(id_, i); });
            w = l;
            break;
        }
        case Kind::Image: {
            auto* v = new ImageView(client_);
            connect(v, &ImageView::pressed, this, [this, i] { backend_.OnElementPressed(id_, i); });
            w = v;
            break;
        }
        case Kind::Shape:
            w = new ShapeView(client_);
            break;
        }
        w->setObjectName(Q(e.name));
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->hide();
        widgets_[i] = w;
    }
    // Tab order follows the table (front to back), so the verb buttons come first.
    QWidget* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        if (form.elements[i].kind != Kind::Button) continue;
        if (prev) setTabOrder(prev, widgets_[i]);
        prev = widgets_[i];
    }

    timers_.clear();
    for (int t = 0; t < static_cast<int>(form.timers.size()); ++t) {
        auto* timer = new QTimer(this);
        timer->setObjectName(Q(form.timers[t].name));
        timer->setTimerType(form.timers[t].intervalMs < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
        connect(timer, &QTimer::timeout, this, [this, t] { backend_.OnTick(id_, t); });
        timers_.push_back(timer);
    }
    timerGenerations_.assign(timers_.size(), 0);
}

void FormWindow::ApplyElement(int i, const Element& e) {
    QWidget* w = widgets_[i];
    const Element* old = appliedValid_[i] ? &applied_[i] : nullptr;
    const auto changed = [&](auto member) { return !old || old->*member != e.*member; };

    QRect r = PixelRect(e);
    if (e.kind == Kind::Image) {
        auto* v = static_cast<ImageView*>(w);
        const int scale = devicePixelRatioF() > 1.0 ? 2 : 1;
        const QPixmap picture = backend_.Picture(e.picture, scale);
        v->SetPicture(picture, e.stretch);
        // An image that is not stretched takes the size of its picture.
        if (!e.stretch && !picture.isNull()) r.setSize(picture.deviceIndependentSize().toSize());
        v->SetPressable(e.hand && reachable_[i] == 1);
        if (changed(&Element::description)) v->setAccessibleName(Q(e.description));
    }
    if (w->geometry() != r) w->setGeometry(r);

    switch (e.kind) {
    case Kind::Button: {
        auto* b = static_cast<ElementButton*>(w);
        if (changed(&Element::caption)) {
            b->setText(Q(e.caption));
            b->setAccessibleName(Q(e.caption));
        }
        if (changed(&Element::backColor)) b->setStyleSheet(ButtonStyle(e.backColor));
        b->SetElement(e);
        break;
    }
    case Kind::Label: {
        auto* l = static_cast<ElementLabel*>(w);
        if (changed(&Element::caption)) {
            l->setText(Q(e.caption));
            l->setAccessibleName(Q(e.caption));
        }
        if (changed(&Element::description)) l->setAccessibleDescription(Q(e.description));
        if (changed(&Element::backColor) || changed(&Element::foreColor)) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, ToColor(e.foreColor));
            pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
            if (e.backColor) pal.setColor(QPalette::Window, ToColor(*e.backColor));
            l->setPalette(pal);
            l->setAutoFillBackground(e.backColor.has_value());
        }
        if (changed(&Element::borderStyle)) {
            l->setFrameStyle(e.borderStyle == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
            l->setLineWidth(1);
        }
        if (changed(&Element::align))
            l->setAlignment((e.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        l->SetPressable(e.hand && reachable_[i] == 1);
        l->SetElement(e);
        break;
    }
    case Kind::Shape:
        if (!old || old->borderColor != e.borderColor || old->borderWidthPx != e.borderWidthPx ||
            old->fillColor != e.fillColor)
            static_cast<ShapeView*>(w)->SetShape(ToColor(e.borderColor), e.borderWidthPx, ToColor(e.fillColor));
        if (changed(&Element::description)) w->setAccessibleName(Q(e.description));
        break;
    case Kind::Image:
        break;
    }
    if (w->isEnabled() != e.enabled) w->setEnabled(e.enabled);
    if (w->isVisibleTo(client_) != e.visible) w->setVisible(e.visible);
    applied_[i] = e;
    appliedValid_[i] = true;
}

void ElementButton::SetReachable(bool on) {
    reachable_ = on;
    const Qt::FocusPolicy policy = on ? Qt::TabFocus : Qt::NoFocus;
    if (focusPolicy() != policy) setFocusPolicy(policy);
    // Space must not press a button that has just been covered.
    if (!on && hasFocus()) clearFocus();
}

void FormWindow::ApplyReach(int i, const Element& e, bool reachable) {
    reachable_[i] = reachable ? 1 : 0;
    QWidget* w = widgets_[i];
    if (auto* b = qobject_cast<ElementButton*>(w)) b->SetReachable(reachable);
    else if (auto* v = qobject_cast<ImageView*>(w)) v->SetPressable(e.hand && reachable);
    else if (auto* l = qobject_cast<ElementLabel*>(w)) l->SetPressable(e.hand && reachable);
}

bool FormWindow::Sync(const Form& form) {
    bool changed = false;
    const QString caption = Q(form.caption);
    if (windowTitle() != caption) setWindowTitle(caption);
    if (!backValid_ || backColor_ != form.backColor) {
        changed = true;
        QPalette pal = client_->palette();
        pal.setColor(QPalette::Window, ToColor(form.backColor));
        client_->setPalette(pal);
        backColor_ = form.backColor;
        backValid_ = true;
    }
    const int n = std::min(static_cast<int>(form.elements.size()), static_cast<int>(widgets_.size()));
    for (int i = 0; i < n; ++i) {
        // What can be pressed without the mouse follows the game's reach rule;
        // an element's reach changes when another one moves over it or away.
        const bool reach = Reachable(form, i);
        if (reachable_[i] != (reach ? 1 : 0)) ApplyReach(i, form.elements[i], reach);
        if (!appliedValid_[i] || applied_[i] != form.elements[i]) {
            ApplyElement(i, form.elements[i]);
            changed = true;
        }
    }
    for (int i = 0; i < static_cast<int>(actions_.size()) && i < static_cast<int>(form.menuItems.size()); ++i) {
        QAction* a = actions_[i];
        const MenuItem& item = form.menuItems[i];
        if (a->text() != Q(item.caption)) a->setText(Q(item.caption));
        if (a->isEnabled() != item.enabled) a->setEnabled(item.enabled);
        if (a->isCheckable() && a->isChecked() != item.checked) a->setChecked(item.checked);
    }
    SyncTimers(form);
    return changed;
}

void FormWindow::SyncTimers(const Form& form) {
    for (int t = 0; t < static_cast<int>(timers_.size()) && t < static_cast<int>(form.timers.size()); ++t) {
        const Timer& want = form.timers[t];
        QTimer* timer = timers_[t];
        if (!want.enabled || want.intervalMs <= 0) {
            timer->stop();
        } else if (!timer->isActive() || timer->interval() != want.intervalMs ||
                   timerGenerations_[t] != want.generation) {
            // Switching a timer on again starts its interval anew.
            timer->start(want.intervalMs);
        }
        timerGenerations_[t] = want.generation;
    }
}

void FormWindow::StopTimers() {
    for (QTimer* t : timers_) t->stop();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The game decides whether a window closes; it unloads it itself.
    event->ignore();
    const FormId id = id_;
    QtBackend* backend = &backend_;
    QTimer::singleShot(0, backend, [backend, id] { backend->OnCloseBox(id); });
}

}  // namespace rv::ui
