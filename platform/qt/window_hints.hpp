// What a fixed window of the game asks of the window manager: which title-bar
// buttons it has and what the player may do with it. Qt can ask for buttons
// but not for "move only"; on X11 the hints are written here directly, so a
// dialog shows a title and, where the design gives one, a close box, and no
// minimise or maximise. Elsewhere this does nothing.
#pragma once

#include <optional>

#include <QPoint>

class QWidget;

namespace rv::ui {

enum class TitleBar {
    Caption,                  // a title only: the window's own button closes it
    CaptionClose,             // a title and a close box
    CaptionMinimiseClose,     // a title, minimise and close (the main window)
};

// The native window of a top-level widget, created if need be. Unlike a bare
// QWidget::winId() this leaves the window's siblings alone: Qt would make them
// native too, and a message box parented to the main window would turn the
// main window's menu bar and client area into X windows of their own.
unsigned long NativeWindowOf(QWidget* window);

// Writes the hints on the window's native window (created if need be). Call
// again after show(): Qt rewrites its own version of them when it maps a window.
void SetTitleBar(QWidget* window, TitleBar bar);

// Where the window's client area really lies on the screen, as the X server
// tells it (Qt's own idea may be off by the frame of a reparenting window
// manager). None off X11.
std::optional<QPoint> ClientPlaceOnScreen(QWidget* window);

}  // namespace rv::ui
