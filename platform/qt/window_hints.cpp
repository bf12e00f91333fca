#include "platform/qt/window_hints.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace rv::ui {

namespace {

// The Motif window-manager hints, as every X11 desktop reads them.
enum : std::uint32_t {
    kHintFunctions = 1u << 0,
    kHintDecorations = 1u << 1,
    kFuncMove = 1u << 2,
    kFuncMinimise = 1u << 3,
    kFuncClose = 1u << 5,
    kDecorBorder = 1u << 1,
    kDecorTitle = 1u << 3,
    kDecorMenu = 1u << 4,
    kDecorMinimise = 1u << 5,
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

unsigned long NativeWindowOf(QWidget* window) {
    if (!window) return 0;
    window = window->window();
    if (!window->windowHandle()) {
        // winId() marks the window native, and Qt then marks its siblings (the
        // other children of its parent) native as well unless told not to.
        const bool before = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
        window->winId();
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, before);
    }
    return window->windowHandle() ? static_cast<unsigned long>(window->windowHandle()->winId()) : 0;
}

void SetTitleBar(QWidget* window, TitleBar bar) {
    if (!window) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(NativeWindowOf(window));
    const xcb_atom_t hints = Atom(c, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE) return;

    std::uint32_t functions = kFuncMove;
    std::uint32_t decorations = kDecorBorder | kDecorTitle;
    if (bar != TitleBar::Caption) {
        functions |= kFuncClose;
        decorations |= kDecorMenu;
    }
    if (bar == TitleBar::CaptionMinimiseClose) {
        functions |= kFuncMinimise;
        decorations |= kDecorMinimise;
    }
    const std::uint32_t value[5] = {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, 5, value);
    xcb_flush(c);
}

std::optional<QPoint> ClientPlaceOnScreen(QWidget* window) {
    if (!window) return std::nullopt;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(NativeWindowOf(window));
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (!setup) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    if (!reply) return std::nullopt;
    const QPoint native(reply->dst_x, reply->dst_y);
    std::free(reply);
    // The X server counts device pixels; the caller places the window in Qt's
    // own pixels, which differ once the screen is scaled (QT_SCALE_FACTOR=2).
    // Qt keeps a screen's top-left corner where it is and scales from there.
    const qreal ratio = window->devicePixelRatioF();
    if (ratio == 1.0) return native;
    QScreen* screen = window->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint(0, 0);
    return origin + (native - origin) / ratio;
}

}  // namespace rv::ui
