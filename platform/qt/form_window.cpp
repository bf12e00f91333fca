#include "platform/qt/form_window.hpp"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "core/main_form.hpp"
#include "platform/qt/game_text.hpp"
#include "core/keyboard.hpp"
#include "platform/qt/qt_backend.hpp"

namespace rv::ui {

int WindowScaleOf(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* client = qobject_cast<const ClientArea*>(w)) return client->Scale();
    return 1;
}

qreal EffectiveScale(const QWidget* w) { return WindowScaleOf(w) * (w ? w->devicePixelRatioF() : 1.0); }

namespace {

QColor ToColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Client pixels of an element, its edges rounded the way the hit test reads a
// pixel (by its centre), so a drawn element covers exactly the pixels that hit it.
QRect PixelRect(const Element& e) {
    const PixelBox b = PixelBoxOf(e);
    return QRect(b.x, b.y, b.width, b.height);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A flat face of exactly the back colour with a raised edge; without a back
// colour the face is the system button colour.
// The edge is two pixels of the table, so `scale` device-independent pixels each.
QString ButtonStyle(const std::optional<Rgb>& back, int scale) {
    const QString face = back ? QStringLiteral("rgb(%1,%2,%3)").arg(back->r).arg(back->g).arg(back->b)
                              : QStringLiteral("palette(button)");
    return QStringLiteral(
               "QPushButton { background-color: %1; color: black; border-width: %2px; border-style: outset;"
               " border-color: %1; padding: 0px; }"
               "QPushButton:pressed { border-style: inset; }"
               "QPushButton:disabled { color: rgb(128,128,128); }"
               // The focus mark is the game's own (ElementButton), shown only once the keyboard is in use.
               "QPushButton:focus { outline: none; }")
        .arg(face)
        .arg(2 * scale);
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The period's focus mark: a rectangle of alternate pixels, `inset` pixels
// inside the face, at the window's scale.
void DrawFocusMark(QPainter& painter, QRect face, int inset, int scale) {
    const QRect r = face.adjusted(inset * scale, inset * scale, -inset * scale, -inset * scale);
    if (r.width() < 2 || r.height() < 2) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One dot, one gap, each `scale` pixels long, starting in the top left corner.
    const auto dots = [&](QPoint from, QPoint step, int count) {
        for (int i = 0; i < count; i += 2)
            painter.fillRect(QRect(from + step * i * scale, QSize(scale, scale)), Qt::black);
    };
    const int w = r.width() / scale, h = r.height() / scale;
    dots(r.topLeft(), QPoint(1, 0), w);
    dots(QPoint(r.left(), r.bottom() + 1 - scale), QPoint(1, 0), w);
    dots(r.topLeft(), QPoint(0, 1), h);
    dots(QPoint(r.right() + 1 - scale, r.top()), QPoint(0, 1), h);
    painter.restore();
}

}  // namespace

// ---------------------------------------------------------------- ClientArea

ClientArea::ClientArea(QtBackend& backend, FormId form, QWidget* parent)
    : QWidget(parent), backend_(backend), form_(form) {
    setMouseTracking(true);
    setAutoFillBackground(true);
}

QPoint ClientArea::ToDesign(QPoint p) const {
    // Floor division: a drawn pixel block belongs wholly to one designed pixel.
    const auto down = [this](int v) { return v >= 0 ? v / scale_ : -((-v + scale_ - 1) / scale_); };
    return QPoint(down(p.x()), down(p.y()));
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = ToDesign(event->position().toPoint());
    backend_.OnClick(form_, p.x(), p.y());
}

// The second press of a double click: a button takes it as another click, as a
// push button does; a picture or a label does not, so a quick double click on
// a door or a girl does not fire a second action into the scene it opens.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = ToDesign(event->position().toPoint());
    const Form* form = backend_.FormTable(form_);
    if (!form) return;
    const int hit = HitTest(*form, PixelToTwips(p.x()), PixelToTwips(p.y()));
    if (hit >= 0 && form->elements[hit].kind == Kind::Button) backend_.OnClick(form_, p.x(), p.y());
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = ToDesign(event->position().toPoint());
    if (p == lastMove_) return;
    lastMove_ = p;
    backend_.OnMove(form_, p.x(), p.y());
    UpdateCursor(p);
}

void ClientArea::UpdateCursor() {
    // The last place the pointer moved to; the window system reports every move.
    UpdateCursor(lastMove_.x() >= 0 ? lastMove_ : ToDesign(mapFromGlobal(QCursor::pos())));
}

// `p` in designed pixels.
void ClientArea::UpdateCursor(QPoint p) {
    const Form* form = backend_.FormTable(form_);
    if (!form) return;
    bool hand = false;
    if (QRect(QPoint(0, 0), size() / scale_).contains(p)) {
        const int hit = HitTest(*form, PixelToTwips(p.x()), PixelToTwips(p.y()));
        hand = hit >= 0 && form->elements[hit].hand;
    }
    // Set only when it changes: a hand cursor is a picture, and Qt sends the
    // X server the window's cursor again on every call.
    const int want = hand ? scale_ : 0;
    if (want == cursorShown_) return;
    cursorShown_ = want;
    if (hand)
        setCursor(backend_.HandCursor(scale_));
    else
        unsetCursor();
}

// ---------------------------------------------------------------- KeyboardOverlay

KeyboardOverlay::KeyboardOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void KeyboardOverlay::SetMarks(std::vector<QRect> revealed, std::optional<QRect> marker, int scale) {
    if (revealed == revealed_ && marker == marker_ && scale == scale_) return;
    revealed_ = std::move(revealed);
    marker_ = marker;
    scale_ = scale;
    setVisible(!revealed_.empty() || marker_.has_value());
    update();
}

void KeyboardOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int k = scale_;
    // A frame that shows on any picture: black, then white, inside the object's edge.
    for (const QRect& r : revealed_) {
        for (const auto& [inset, colour] : {std::pair{0, QColor(Qt::black)}, std::pair{1, QColor(Qt::white)}}) {
            const QRect f = r.adjusted(inset * k, inset * k, -inset * k, -inset * k);
            painter.fillRect(QRect(f.left(), f.top(), f.width(), k), colour);
            painter.fillRect(QRect(f.left(), f.bottom() + 1 - k, f.width(), k), colour);
            painter.fillRect(QRect(f.left(), f.top(), k, f.height()), colour);
            painter.fillRect(QRect(f.right() + 1 - k, f.top(), k, f.height()), colour);
        }
    }
    // The marker: a thick neon-yellow frame edged in black, round the chosen object.
    if (marker_) {
        const QRect r = *marker_;
        const QColor yellow(255, 255, 0);
        const auto frame = [&](QRect f, int width, const QColor& colour) {
            painter.fillRect(QRect(f.left(), f.top(), f.width(), width), colour);
            painter.fillRect(QRect(f.left(), f.bottom() + 1 - width, f.width(), width), colour);
            painter.fillRect(QRect(f.left(), f.top(), width, f.height()), colour);
            painter.fillRect(QRect(f.right() + 1 - width, f.top(), width, f.height()), colour);
        };
        frame(r, 5 * k, Qt::black);
        frame(r.adjusted(k, k, -k, -k), 3 * k, yellow);
    }
}

// ---------------------------------------------------------------- ImageView

ImageView::ImageView(QtBackend& backend, QWidget* parent) : QWidget(parent), backend_(backend) {}

void ImageView::keyPressEvent(QKeyEvent* event) {
    // An arrow with the focus is a button: Enter and Space press it.
    if ((IsEnter(event->key()) || event->key() == Qt::Key_Space) &&
        !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (!event->isAutoRepeat()) emit pressed();
        return;
    }
    event->ignore();
}

void ImageView::SetPicture(const QPixmap& picture, bool stretch, int density, QSize madeFor) {
    density_ = density;
    madeFor_ = madeFor;
    if (picture.cacheKey() == picture_.cacheKey() && stretch == stretch_ && !picture.isNull() == !picture_.isNull())
        return;
    picture_ = picture;
    stretch_ = stretch;
    UpdateOpaque();
    update();
}

void ImageView::SetShown(bool on) {
    if (on == shown_) return;
    shown_ = on;
    UpdateOpaque();
    update();
    // What Qt tells a screen reader when a widget is shown or hidden; with
    // none listening, nothing to build.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, on ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateOpaque();
}

bool ImageView::event(QEvent* event) {
    // On another screen the device pixels may no longer be whole.
    if (event->type() == QEvent::ScreenChangeInternal) UpdateOpaque();
    return QWidget::event(event);
}

void ImageView::UpdateOpaque() {
    bool opaque = shown_ && !picture_.isNull() && !picture_.hasAlphaChannel();
    if (opaque) {
        // Only where every device pixel is wholly the picture's: at a
        // fractional screen scale the edge pixels are shared with what lies
        // beneath.
        const qreal dpr = devicePixelRatioF();
        const QSize device = (QSizeF(size()) * dpr).toSize();
        const bool drawnAtOwnSize = picture_.size() == device;  // as PaintPicture draws it
        const QSizeF drawn = drawnAtOwnSize ? picture_.deviceIndependentSize() : QSizeF(size());
        opaque = dpr == std::floor(dpr) && drawn.width() >= width() && drawn.height() >= height();
    }
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ImageView::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    QPainter painter(this);
    if (!picture_.isNull()) PaintPicture(painter);
    if (hasFocus() && backend_.KeyboardInUse()) DrawFocusMark(painter, rect(), 3, WindowScaleOf(this));
}

// No scaled copy is kept here: the picture comes resampled to this widget's
// pixels where that needs more than repeating pixels, and whole multiples (a
// window drawn at 2x or 3x) are repeated by the painter as it draws.
void ImageView::PaintPicture(QPainter& painter) {
    const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (picture_.size() == device) {
        painter.drawPixmap(QPoint(0, 0), picture_);
        return;
    }
    const QSize source = picture_.size();
    const bool whole = !source.isEmpty() && device.width() % source.width() == 0 &&
                       device.height() % source.height() == 0 &&
                       device.width() / source.width() == device.height() / source.height();
    // Each picture pixel a crisp block; anything else (a size the table
    // changed since) smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    painter.drawPixmap(rect(), picture_);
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
    // The text is laid out in the table's own pixels and drawn at the window's factor.
    const int k = WindowScaleOf(this);
    painter.scale(k, k);
    const QRect box = TextBox(element_, size() / k);
    const TextLayout layout = LayoutText(font(), box.width(), text(), element_.align == Align::Center);
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    PaintText(painter, box, layout, font(), color, overstrike_, CentredVertically(element_));
}

// ---------------------------------------------------------------- ElementButton

ElementButton::ElementButton(QtBackend& backend, QWidget* parent) : QPushButton(parent), backend_(backend) {}

void ElementButton::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, as push buttons of the period did.
    if (IsEnter(event->key()) && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (!event->isAutoRepeat()) click();
        return;
    }
    if (event->key() == Qt::Key_Space && !event->modifiers()) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Tab is taken before this; arrows, digits, H and Escape belong to the window.
    event->ignore();
}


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
    const int k = WindowScaleOf(this);
    if (hasFocus() && backend_.KeyboardInUse()) DrawFocusMark(painter, rect(), 4, k);
    // The caption is laid out in the table's own pixels and drawn at the window's factor.
    painter.scale(k, k);
    QRect box = TextBox(element_, size() / k);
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
    const int w = borderWidth_ * WindowScaleOf(this);
    painter.fillRect(rect().adjusted(w, w, -w, -w), fill_);
}

// ---------------------------------------------------------------- FormWindow

FormWindow::FormWindow(QtBackend& backend, const Form& form)
    : backend_(backend), id_(form.id), border_(form.border) {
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
    // The stage holds the client area: exactly its size in a window, the whole
    // screen in full screen, where the client area sits in its middle on black.
    stage_ = new QWidget(this);
    stage_->setObjectName(QStringLiteral("stage"));
    stage_->setAutoFillBackground(true);
    QPalette black = stage_->palette();
    black.setColor(QPalette::Window, Qt::black);
    stage_->setPalette(black);
    auto* stageLayout = new QGridLayout(stage_);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    client_ = new ClientArea(backend, form.id, stage_);
    designSize_ = QSize(ClientSize(form).x, ClientSize(form).y);
    client_->setFixedSize(designSize_);
    stageLayout->addWidget(client_, 0, 0, Qt::AlignCenter);
    layout->addWidget(stage_);
    Build(form);
    Sync(form);
}

void FormWindow::SetScale(int scale, const Form& form) {
    scale = std::max(1, scale);
    if (scale == client_->Scale()) return;
    client_->SetScale(scale);
    client_->setFixedSize(designSize_ * scale);
    // Every element is placed and styled anew at the new factor.
    appliedValid_.assign(appliedValid_.size(), false);
    Sync(form);
    if (!isFullScreen()) {
        // The new size at once, so the window can be placed by it.
        layout()->activate();
        adjustSize();
    }
    client_->UpdateCursor();
}

int FormWindow::MenuBarHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

void FormWindow::SetFullScreen(bool on) {
    if (on == isFullScreen()) return;
    if (on) {
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
    } else {
        showNormal();
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        adjustSize();
    }
    if (fullScreenAction_) fullScreenAction_->setChecked(on);
}

void FormWindow::ShowViewChoice(int scale, bool fullScreen, int largestWindowSize) {
    for (int k = 1; k <= static_cast<int>(sizeActions_.size()); ++k) {
        QAction* a = sizeActions_[k - 1];
        // Only the sizes that fit the screen are offered.
        a->setVisible(k <= largestWindowSize);
        a->setEnabled(!fullScreen);
        a->setChecked(!fullScreen && k == scale);
    }
    if (fullScreenAction_) fullScreenAction_->setChecked(fullScreen);
}

void FormWindow::BuildViewMenu() {
    // The window's size is the player's business, not the game's: this menu
    // comes after the game's own three and reaches no handler of the game.
    QMenu* view = menuBar_->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("menuView"));
    QMenu* size = view->addMenu(QStringLiteral("&Window Size"));
    size->setObjectName(QStringLiteral("menuWindowSize"));
    auto* group = new QActionGroup(this);
    for (int k = 1; k <= kLargestWindowSize; ++k) {
        QAction* a = size->addAction(QStringLiteral("&%1x").arg(k));
        a->setObjectName(QStringLiteral("menuSize%1x").arg(k));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, k] { backend_.OnWindowSize(k); });
        sizeActions_.push_back(a);
    }
    fullScreenAction_ = view->addAction(QStringLiteral("&Full Screen"));
    fullScreenAction_->setObjectName(QStringLiteral("menuFullScreen"));
    fullScreenAction_->setCheckable(true);
    fullScreenAction_->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_Return),
                                     QKeySequence(Qt::ALT | Qt::Key_Enter)});
    fullScreenAction_->setShortcutContext(Qt::WindowShortcut);
    // Shortcuts of a menu's actions only work while the window holds them.
    addAction(fullScreenAction_);
    connect(fullScreenAction_, &QAction::triggered, this, [this](bool on) { backend_.OnFullScreen(on); });
    connect(view, &QMenu::aboutToShow, this, [this] { backend_.RefreshViewMenu(); });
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
        if (form.id == FormId::MainForm) BuildViewMenu();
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
            auto* b = new ElementButton(backend_, client_);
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
            auto* v = new ImageView(backend_, client_);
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
    // Tab visits the buttons and arrows as they read on screen; only those a
    // click could reach take the focus (SyncFocus).
    tabStops_ = TabStops(form);
    QWidget* prev = nullptr;
    for (int i : tabStops_) {
        widgets_[i]->setFocusPolicy(Qt::TabFocus);
        if (prev) setTabOrder(prev, widgets_[i]);
        prev = widgets_[i];
    }
    stopReach_.assign(n, false);
    overlay_ = new KeyboardOverlay(client_);
    overlay_->hide();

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

    const int k = client_->Scale();
    QRect r = PixelRect(e);
    if (e.kind == Kind::Image) {
        auto* v = static_cast<ImageView*>(w);
        // Decoded when the element first shows: most of a window's pictures
        // belong to scenes the player is not in. A hidden one keeps what it
        // holds until its scene is left (ReleaseHiddenPictures).
        const qreal scale = EffectiveScale(this);
        const int density = scale >= 2.0 ? 2 : 1;
        // A stretched picture is resampled once to the pixels it covers.
        const QSize device = e.stretch ? (QSizeF(r.size()) * scale).toSize() : QSize();
        const bool holds = old && old->picture == e.picture && v->HasPicture() && v->Density() == density &&
                           v->MadeFor() == device;
        if (e.visible) {
            const QPixmap picture = holds ? v->CurrentPicture()
                                  : e.stretch ? backend_.Picture(e.picture, density, device, devicePixelRatioF())
                                              : backend_.Picture(e.picture, density);
            v->SetPicture(picture, e.stretch, density, device);
        } else if (!holds) {
            v->SetPicture(QPixmap(), e.stretch, density, device);
        }
        // An image that is not stretched takes the size of its picture.
        if (!e.stretch && v->HasPicture()) r.setSize(v->CurrentPicture().deviceIndependentSize().toSize());
        v->SetPressable(e.hand && reachable_[i] == 1);
        if (changed(&Element::description)) v->setAccessibleName(Q(e.description));
    }
    r = QRect(r.topLeft() * k, r.size() * k);
    if (w->geometry() != r) w->setGeometry(r);

    switch (e.kind) {
    case Kind::Button: {
        auto* b = static_cast<ElementButton*>(w);
        if (changed(&Element::caption)) {
            b->setText(Q(e.caption));
            b->setAccessibleName(Q(e.caption));
        }
        if (changed(&Element::backColor)) b->setStyleSheet(ButtonStyle(e.backColor, k));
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
            l->setLineWidth(k);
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
    ApplyVisible(i, e);
    applied_[i] = e;
    appliedValid_[i] = true;
}

void FormWindow::ApplyVisible(int i, const Element& e) {
    QWidget* w = widgets_[i];
    auto* v = e.kind == Kind::Image ? static_cast<ImageView*>(w) : nullptr;
    // A picture nobody can press or reach by Tab only goes dark while its
    // scene lasts (ImageView::SetShown); anything that can take a press or
    // the focus is hidden for real, so Qt keeps its focus rules.
    const bool decorates = v && !e.hand && !e.tabStop;
    if (e.visible) {
        if (v) v->SetShown(true);
        if (!w->isVisibleTo(client_)) w->setVisible(true);
    } else if (decorates && w->isVisibleTo(client_)) {
        v->SetShown(false);
    } else {
        if (w->isVisibleTo(client_)) w->setVisible(false);
        if (v) v->SetShown(true);
    }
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

int FormWindow::ElementAt(const QWidget* w) const {
    if (!w) return -1;
    for (int i = 0; i < static_cast<int>(widgets_.size()); ++i)
        if (widgets_[i] == w) return i;
    return -1;
}

bool FormWindow::Sync(const Form& form) {
    const int focusedBefore = ElementAt(focusWidget());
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
    SyncFocus(form, focusedBefore);
    return changed;
}

// Only what a click could reach takes the focus; when the focused element goes
// out of reach the focus moves on, to what now stands in its place if anything
// does (the dialogue's "OK!" where "Next >>" was).
void FormWindow::SyncFocus(const Form& form, int focusedBefore) {
    const int n = std::min(static_cast<int>(form.elements.size()), static_cast<int>(widgets_.size()));
    std::vector<bool> was = stopReach_;
    stopReach_.assign(widgets_.size(), false);
    for (int i : tabStops_) {
        if (i >= n) continue;
        stopReach_[i] = KeyboardReachable(form, i);
        const Qt::FocusPolicy policy = stopReach_[i] ? Qt::TabFocus : Qt::NoFocus;
        if (widgets_[i]->focusPolicy() != policy) widgets_[i]->setFocusPolicy(policy);
    }
    int give = -1;
    for (int i : tabStops_)
        if (i < n && stopReach_[i] && !was[i] && form.elements[i].takesFocus) give = i;
    const bool lost = focusedBefore >= 0 && focusedBefore < n && !stopReach_[focusedBefore];
    if (give < 0 && lost) {
        const Element& old = form.elements[focusedBefore];
        for (int i : tabStops_)
            if (i < n && stopReach_[i] && form.elements[i].left == old.left && form.elements[i].top == old.top) give = i;
        if (give < 0) {
            // The next one in reading order after the lost one, round the end.
            const auto at = std::find(tabStops_.begin(), tabStops_.end(), focusedBefore);
            const int start = at == tabStops_.end() ? 0 : static_cast<int>(at - tabStops_.begin());
            const int m = static_cast<int>(tabStops_.size());
            for (int step = 1; step <= m && give < 0; ++step) {
                const int i = tabStops_[(start + step) % m];
                if (i < n && stopReach_[i]) give = i;
            }
        }
    }
    if (give >= 0) {
        ClearMarker();
        widgets_[give]->setFocus(Qt::OtherFocusReason);
    } else if (lost) {
        client_->setFocus(Qt::OtherFocusReason);
    }
    SettleFocus(form);
    if (marker_ && !KeyboardReachable(form, *marker_)) ClearMarker();
    UpdateOverlay();
}

void FormWindow::SettleFocus(const Form& form) {
    // The client area holds the focus on purpose while the marker is out.
    QWidget* f = focusWidget();
    if (f && (ElementAt(f) >= 0 || (f == client_ && marker_))) return;
    for (int i : tabStops_) {
        if (i < static_cast<int>(form.elements.size()) && stopReach_[i]) {
            widgets_[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// ---------------------------------------------------------------- keyboard play

void FormWindow::keyPressEvent(QKeyEvent* event) {
    const Form* form = backend_.FormTable(id_);
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!form || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    switch (key) {
    case Qt::Key_Escape:
        if (marker_) {
            ClearMarker();
            SettleFocus(*form);
            UpdateOverlay();
        } else if (form->cancelElement >= 0 && !event->isAutoRepeat()) {
            backend_.OnElementPressed(id_, form->cancelElement);
        }
        return;
    case Qt::Key_H:
        if (!event->isAutoRepeat() && !PointerTargets(*form).empty()) {
            revealing_ = true;
            UpdateOverlay();
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        MoveMarker(+1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        MoveMarker(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (marker_ && !event->isAutoRepeat()) backend_.OnClickElement(id_, *marker_);
        return;
    default:
        break;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        const int element = VerbKeyElement(*form, key - Qt::Key_0);
        if (element >= 0) {
            if (!event->isAutoRepeat()) backend_.OnElementPressed(id_, element);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_H && !event->isAutoRepeat() && revealing_) {
        revealing_ = false;
        UpdateOverlay();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void FormWindow::changeEvent(QEvent* event) {
    // A key released in another window never reaches this one.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && revealing_) {
        revealing_ = false;
        UpdateOverlay();
    }
    // A dialog has no minimise; where the window manager offers one anyway,
    // minimising would hide the dialog and the window it belongs to and leave
    // nothing to click. The dialog stays.
    if (event->type() == QEvent::WindowStateChange && border_ == Border::FixedDialog &&
        (windowState() & Qt::WindowMinimized)) {
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
    }
    QWidget::changeEvent(event);
}

bool FormWindow::focusNextPrevChild(bool next) {
    // Tab leaves the marker for the buttons.
    if (marker_) {
        ClearMarker();
        UpdateOverlay();
    }
    return QWidget::focusNextPrevChild(next);
}

void FormWindow::MoveMarker(int step) {
    const Form* form = backend_.FormTable(id_);
    if (!form) return;
    const std::optional<int> target = StepTarget(*form, marker_, step);
    if (!target) return;
    marker_ = target;
    // The buttons give up the focus: Enter now clicks the marked object.
    client_->setFocus(Qt::OtherFocusReason);
    UpdateOverlay();
    // The pointer's hover text, as if the mouse rested on it.
    backend_.OnHoverElement(id_, *marker_);
}

void FormWindow::ClearMarker() { marker_.reset(); }

void FormWindow::UpdateOverlay() {
    if (!overlay_) return;
    const Form* form = backend_.FormTable(id_);
    const int k = client_->Scale();
    // The frames go round what a click reaches: the element's place in the table.
    const auto place = [&](int i) {
        const QRect r = PixelRect(form->elements[i]);
        return QRect(r.topLeft() * k, r.size() * k);
    };
    std::vector<QRect> revealed;
    if (form && revealing_)
        for (int i : PointerTargets(*form)) revealed.push_back(place(i));
    std::optional<QRect> marker;
    if (form && marker_ && *marker_ < static_cast<int>(form->elements.size())) marker = place(*marker_);
    overlay_->setGeometry(client_->rect());
    overlay_->raise();
    overlay_->SetMarks(std::move(revealed), marker, client_->Scale());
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

void FormWindow::ReleaseHiddenPictures() {
    for (int i = 0; i < static_cast<int>(widgets_.size()); ++i)
        if (auto* v = qobject_cast<ImageView*>(widgets_[i]); v && appliedValid_[i] && !applied_[i].visible) {
            v->SetPicture(QPixmap(), v->Stretch(), v->Density());
            // The pictures that only went dark with their scene are hidden
            // now, so the scenes to come do not paint past them.
            if (v->isVisibleTo(client_)) v->hide();
            v->SetShown(true);
        }
}

void FormWindow::ReleasePictures() {
    for (QWidget* w : widgets_)
        if (auto* v = qobject_cast<ImageView*>(w)) v->SetPicture(QPixmap(), v->Stretch(), v->Density());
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
