#pragma once

#include "ui/appcontext.h"
#include "ui/windowutil.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>

#include <type_traits>

namespace vidmo {

// How a secondary window stands to the main window.
enum class MainWindowTie {
    // Transient for the main window: no taskbar entry of its own; it is
    // minimised, sent to the tray and brought back together with the main window.
    Transient,
    // Stands in the main window's place (the mini radio) and so keeps the
    // program's taskbar entry while the main window is hidden.
    InItsPlace
};

// A window other than the main one: created once at start, hidden, centred on
// the main window whenever it is shown; closing it only hides it. A window
// that is not modal also closes on Escape, as its close box would.
template <typename Base>
class SecondaryWindow : public Base
{
public:
    explicit SecondaryWindow(AppContext &ctx, MainWindowTie tie = MainWindowTie::Transient)
        : Base(nullptr), m_ctx(ctx), m_tie(tie)
    {
        if (tie == MainWindowTie::Transient)
            Base::setWindowFlags(Qt::Dialog); // the window type the window system calls transient
        if constexpr (!std::is_base_of_v<QDialog, Base>) {
            // Dialogs answer Escape themselves (reject); these are never modal.
            auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
            escape->setContext(Qt::WindowShortcut);
            QObject::connect(escape, &QShortcut::activated, this, &QWidget::close);
        }
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        if (isNewShow(event))
            centreOn(this, m_ctx.mainWindow);
        if (m_tie == MainWindowTie::Transient)
            makeTransientFor(this, m_ctx.mainWindow);
        Base::showEvent(event);
    }

    // A show of a hidden window, as opposed to a restore or a return from the
    // tray together with the main window, which keep the window as it was.
    bool isNewShow(const QShowEvent *event) const
    {
        return !event->spontaneous() && !isReturning(this);
    }

    AppContext &m_ctx;

private:
    MainWindowTie m_tie;
};

} // namespace vidmo
