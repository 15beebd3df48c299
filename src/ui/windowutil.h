#pragma once

#include <QFont>
#include <QString>
#include <Qt>

#include <functional>
#include <span>

class QObject;
class QPoint;
class QWidget;

namespace vidmo {

class SkinButton;

// Title-bar buttons a window offers.
enum class TitleButtons {
    TitleOnly,
    Close,
    CloseMinimize
};

// Makes a top-level window of a fixed client size with the given title-bar
// buttons. `sizeable` windows keep the size only as their initial one. A
// window made a dialog beforehand stays one. Fixed-size windows offer no
// maximise: neither the flags nor the size hints allow it.
void setupWindow(QWidget *window, const QString &objectName, int clientWidth, int clientHeight,
                 TitleButtons buttons, bool sizeable = false);

// Calls handler whenever the left mouse button is pressed on widget: the
// "click into an edit" that some windows answer.
void onLeftPress(QWidget *widget, std::function<void()> handler);

// Gives every button of `buttons` (null entries are skipped) a context menu
// of the window's own: a right-click calls popup with the button and the
// click's position in the button's coordinates, for as long as context lives.
void attachContextMenu(QObject *context, std::span<SkinButton *const> buttons,
                       const std::function<void(SkinButton *, const QPoint &)> &popup);

// Shows a hidden window, or brings a shown one to the front, and activates it.
void bringToFront(QWidget *window);

// Makes window (a dialog) transient for owner, so that the window manager
// keeps it above owner, gives it no taskbar entry of its own and minimises
// and restores it with owner. A hidden owner leaves it transient for the
// program as a whole.
void makeTransientFor(QWidget *window, QWidget *owner);

// Shows a window that was hidden only while the program was in the tray: in
// its old place and without the work a new show of it does.
void showReturning(QWidget *window);
// True while showReturning() shows window.
bool isReturning(const QWidget *window);

// Centres window over reference (or over the screen when reference is null).
void centreOn(QWidget *window, const QWidget *reference);

// Switches a window between stay-on-top and the normal style without hiding
// it: a shown window keeps its state and gets no new show event.
void setStayOnTop(QWidget *window, bool onTop);
bool isStayOnTop(const QWidget *window);

// A font sized in points as the window layouts were drawn: at 96 dots per
// inch, whatever the screen reports, so controls keep their pixel sizes.
QFont layoutFont(const QString &family, int points, bool bold = false);

// Makes Tahoma and MS Sans Serif available: the metric-compatible fonts of
// fonts-wine are not registered with fontconfig, so load them from their files.
void loadLayoutFonts();

} // namespace vidmo
