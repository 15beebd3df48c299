/*
 * Helpers shared by the program's windows: title-bar flags and size, forwarding left presses and
 * context-menu requests, ordering, centring and stay-on-top changes of shown windows, and fonts
 * sized at a fixed 96 dots per inch. The functions keep no state of their own, apart from the
 * property showReturning sets around a show and the one-time font loading.
 */
#include "ui/windowutil.h"

#include "ui/skinbutton.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace vidmo {

void setupWindow(QWidget *window, const QString &objectName, int clientWidth, int clientHeight,
                 TitleButtons buttons, bool sizeable)
{
    window->setObjectName(objectName);
    // CustomizeWindowHint drops the default decorations, so only the hints added below appear; the
    // window's current type picks Dialog or Window, which keeps a dialog a dialog.
    Qt::WindowFlags flags = (window->windowType() == Qt::Dialog ? Qt::Dialog : Qt::Window)
                            | Qt::CustomizeWindowHint;
    switch (buttons) {
    case TitleButtons::TitleOnly:
        flags |= Qt::WindowTitleHint;
        break;
    case TitleButtons::Close:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case TitleButtons::CloseMinimize:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                 | Qt::WindowMinimizeButtonHint;
        break;
    }
    if (!sizeable)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    window->setWindowFlags(flags);
    if (sizeable)
        window->resize(clientWidth, clientHeight);
    else
        window->setFixedSize(clientWidth, clientHeight);
}

namespace {

class LeftPressFilter final : public QObject
{
public:
    // The filter is a child of widget, so it is deleted along with it; nothing else holds it.
    LeftPressFilter(QWidget *widget, std::function<void()> handler)
        : QObject(widget), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_handler();
        // The press still reaches the widget: the base filter returns false, so the handler only
        // observes it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void onLeftPress(QWidget *widget, std::function<void()> handler)
{
    new LeftPressFilter(widget, std::move(handler));
}

void attachContextMenu(QObject *context, std::span<SkinButton *const> buttons,
                       const std::function<void(SkinButton *, const QPoint &)> &popup)
{
    for (SkinButton *button : buttons) {
        if (!button)
            continue;
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // With context as the receiver the connection ends when context is destroyed; popup is
        // captured by value, so the caller's function object need not outlive this call.
        QObject::connect(button, &QWidget::customContextMenuRequested, context,
                         [button, popup](const QPoint &pos) { popup(button, pos); });
    }
}

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void makeTransientFor(QWidget *window, QWidget *owner)
{
    QWindow *ownerHandle = owner && !owner->isHidden() ? owner->windowHandle() : nullptr;
    // winId() creates the native window if there is none yet, so windowHandle() below is not null
    // even for a window never shown.
    window->winId(); // the tie belongs to the native window
    window->windowHandle()->setTransientParent(ownerHandle);
}

namespace {
const char ReturningProperty[] = "vidmoReturning";
} // namespace

void showReturning(QWidget *window)
{
    // The property exists only for the duration of show(), so show handlers that call isReturning
    // see true and any later show sees false.
    window->setProperty(ReturningProperty, true);
    window->show();
    window->setProperty(ReturningProperty, QVariant());
}

bool isReturning(const QWidget *window) { return window->property(ReturningProperty).toBool(); }

void centreOn(QWidget *window, const QWidget *reference)
{
    QRect area;
    if (reference && reference->isVisible()) {
        area = reference->geometry();
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    // Client area over client area: the frame of a window not shown yet is
    // unknown, and the window manager frames both windows alike.
    QRect client = window->geometry();
    client.moveCenter(area.center());
    // pos() includes the frame and geometry() does not, so their difference is the frame offset: a
    // 200 by 100 client centred on (500, 400) starts near (400, 350), and with a frame offset of
    // (4, 30) the window moves to about (396, 320).
    window->move(client.topLeft() - (window->geometry().topLeft() - window->pos()));
}

void setStayOnTop(QWidget *window, bool onTop)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == window->windowFlags())
        return;
    // Without a native window there is nothing to hide and show again, so the ordinary
    // setWindowFlags() is enough there.
    if (QWindow *handle = window->windowHandle()) {
        // setWindowFlags() would hide a shown window and show it again, which
        // runs its show handler; tell the window system directly instead.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

bool isStayOnTop(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QFont layoutFont(const QString &family, int points, bool bold)
{
    QFont font(family);
    // Layouts assume 96 dots per inch, so points become pixels at 96/72: 8 points gives 10.67,
    // rounded to 11 pixels; a pixel size ignores the screen's own resolution.
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void loadLayoutFonts()
{
    // Only the first call registers files and substitutions; later calls return at once.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const char *const files[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                 "/usr/share/wine/fonts/tahomabd.ttf",
                                 "/usr/share/wine/fonts/ms_sans_serif.ttf"};
    for (const char *file : files) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    // Where the files are missing, let the families fall back to a sans font
    // of similar width rather than whatever fontconfig picks first.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans Condensed"),
                                                          QStringLiteral("DejaVu Sans")});
    // MS Sans Serif falls back to Tahoma first, so it uses the loaded Tahoma file where that
    // exists.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
}

} // namespace vidmo
