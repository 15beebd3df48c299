/*
 * Sets the translated interface texts of the main window and the settings window through ctx.lang.
 * applyInterfaceTexts walks Rows in order. For each row it finds the window by its Window value
 * and the control by objectName, then writes the text as a caption, a tab text or a tooltip. It
 * then hands MainTexts and SettingsTexts to applyWindowTexts, which passes each control's present
 * text along with the lookup, and last it redraws the settings window's about picture. A row whose
 * window is not open or whose control is not found is skipped, so either window may be absent.
 */
#include "settings/interfacetexts.h"

#include "app/tform1.h"
#include "settings/aboutpicture.h"
#include "settings/tsettingform.h"
#include "ui/appcontext.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace vidmo {

namespace {

// Chooses which window in ctx.windows a row is searched in: Main is Form1 and Settings is
// SettingForm.
enum class Window {
    Settings,
    Main
};
// How a row's text reaches its target: Caption goes through setCaption, TabCaption sets the tab
// text of the page on its enclosing QTabWidget, and Hint sets the widget's tooltip.
enum class Property {
    Caption,
    TabCaption,
    Hint
};

// One entry of Rows: the section and key given to ctx.lang, and the window, object and property
// that receive the text.
struct TextRow
{
    const char *section;
    const char *key;
    Window window;
    const char *target; // objectName; empty: the window itself
    Property property;
};

// The order matters only where one key feeds several targets; it is the
// order the texts are put on screen.
constexpr TextRow Rows[] = {
    {"Settings", "SettingsForm", Window::Settings, "", Property::Caption},
    {"Category", "public", Window::Main, "sBitBtn1", Property::Caption},
    {"Category", "radio", Window::Main, "sBitBtn2", Property::Caption},
    {"Category", "music", Window::Main, "sBitBtn3", Property::Caption},
    {"Category", "entertainment", Window::Main, "sBitBtn4", Property::Caption},
    {"Category", "Research", Window::Main, "sBitBtn5", Property::Caption},
    {"Category", "Sport", Window::Main, "sBitBtn6", Property::Caption},
    {"Category", "movie", Window::Main, "sBitBtn7", Property::Caption},
    {"Category", "Cartoons", Window::Main, "sBitBtn8", Property::Caption},
    {"Category", "Records", Window::Main, "sBitBtn9", Property::Caption},
    {"Category", "foreign", Window::Main, "sBitBtn44", Property::Caption},
    {"Category", "back", Window::Main, "sBitBtn45", Property::Caption},
    {"Settings", "About", Window::Settings, "sTabSheet1", Property::TabCaption},
    {"Settings", "Setting", Window::Settings, "sTabSheet2", Property::TabCaption},
    {"Settings", "noVideo", Window::Settings, "sTabSheet3", Property::TabCaption},
    {"Settings", "proxySetting", Window::Settings, "sTabSheet4", Property::TabCaption},
    {"Settings", "updates", Window::Settings, "sTabSheet5", Property::TabCaption},
    {"Settings", "timer", Window::Settings, "sTabSheet6", Property::TabCaption},
    {"Settings", "language", Window::Settings, "sTabSheet7", Property::TabCaption},
    {"Settings", "minimizeapplication", Window::Settings, "sRadioGroup1", Property::Caption},
    {"Settings", "Closedsection", Window::Settings, "sRadioGroup2", Property::Caption},
    {"Settings", "design", Window::Settings, "sRadioGroup3", Property::Caption},
    {"Settings", "Ontop", Window::Settings, "sRadioGroup4", Property::Caption},
    {"Settings", "Inthesystemtray", Window::Settings, "sBitBtn8", Property::Caption},
    {"Settings", "IntheTaskbar", Window::Settings, "sBitBtn9", Property::Caption},
    {"Settings", "turnon", Window::Settings, "sBitBtn10", Property::Caption},
    {"Settings", "turnoff", Window::Settings, "sBitBtn11", Property::Caption},
    {"Settings", "ip", Window::Settings, "sLabel1", Property::Caption},
    {"Settings", "port", Window::Settings, "sLabel2", Property::Caption},
    {"Settings", "Useproxysettings", Window::Settings, "sCheckBox1", Property::Caption},
    {"Settings", "Savetheconnectionsettings", Window::Settings, "sBitBtn1", Property::Caption},
    {"Settings", "Closetheprogramafter", Window::Settings, "sLabel3", Property::Caption},
    {"Settings", "minutes", Window::Settings, "sLabel4", Property::Caption},
    {"Settings", "confirm", Window::Settings, "sBitBtn2", Property::Caption},
    {"Settings", "Theprogramwillbeclosedafter", Window::Settings, "sLabel11", Property::Caption},
    {"Settings", "seconds", Window::Settings, "sLabel13", Property::Caption},
    {"Settings", "reset", Window::Settings, "sButton2", Property::Caption},
    {"Settings", "ToviewtheTVchannelsyouneed", Window::Settings, "sLabel5", Property::Caption},
    {"Settings", "AdobeFlashPlayerforInternetExplorer", Window::Settings, "sLabel6",
     Property::Caption},
    {"Settings", "Install", Window::Settings, "sBitBtn4", Property::Caption},
    {"Settings", "Install", Window::Settings, "sBitBtn6", Property::Caption},
    {"Settings", "Install", Window::Settings, "sBitBtn7", Property::Caption},
    {"Settings", "Help", Window::Settings, "sBitBtn12", Property::Caption},
    {"Settings", "Download", Window::Settings, "sBitBtn13", Property::Caption},
    {"Settings", "Yourversion", Window::Settings, "sLabel15", Property::Caption},
    {"Settings", "Crucialversion", Window::Settings, "sLabel14", Property::Caption},
    {"Settings", "StatusDownloads", Window::Settings, "sLabel16", Property::Caption},
    {"Settings", "confirm", Window::Settings, "sBitBtn14", Property::Caption},
    {"Settings", "Russian", Window::Settings, "sRadioButton1", Property::Caption},
    {"Settings", "Ukrainian", Window::Settings, "sRadioButton2", Property::Caption},
    {"Settings", "English", Window::Settings, "sRadioButton3", Property::Caption},
    {"Settings", "Belarusian", Window::Settings, "sRadioButton4", Property::Caption},
    {"Settings", "Chinese", Window::Settings, "sRadioButton5", Property::Caption},
    {"Settings", "usethepassword", Window::Settings, "sCheckBox2", Property::Caption},
    {"Hint", "Settings", Window::Main, "sSpeedButton1", Property::Hint},
    {"Settings", "turnoff", Window::Main, "sSpeedButton2", Property::Hint},
    {"Hint", "TVProgram", Window::Main, "sSpeedButton3", Property::Hint},
    {"Hint", "Closedsection", Window::Main, "sSpeedButton4", Property::Hint},
    {"Hint", "favorites", Window::Main, "sSpeedButton5", Property::Hint},
    {"Hint", "Donations", Window::Main, "sSpeedButton6", Property::Hint},
    {"Message", "AddtoFavorites", Window::Main, "N1", Property::Caption},
};
// Ties the table's length to this count, so adding or removing a row does not compile until the
// number is changed with it.
static_assert(std::size(Rows) == 61);

// The main window's texts that the first language files left in Russian.
constexpr WindowText MainTexts[] = {
    {"Hint", "Help", "sSpeedButton7", TextProperty::Hint},
    {"Radio", "Record", "sSpeedButton10", TextProperty::Hint},
    {"Radio", "StopRecording", "sSpeedButton11", TextProperty::Hint},
    {"Radio", "MyRadio", "sSpeedButton14", TextProperty::Hint},
    {"Radio", "MiniRadio", "sSpeedButton13", TextProperty::Hint},
    {"Radio", "RadioOff", "sSpeedButton12", TextProperty::Hint},
    {"Radio", "Volume", "sLabel5"},
};

// Likewise for the settings window. The old-password box holds its prompt as
// text, which a click clears (SettingsActions::afterPromptClick).
constexpr WindowText SettingsTexts[] = {
    {"Settings", "OldPassword", "sEdit8"}, {"Settings", "OK", "sButton1"},
    {"Settings", "Exit", "sBitBtn15"},     {"Settings", "Programlanguage", "sRadioGroup5"},
    {"Settings", "Check", "sButton4"},     {"Settings", "bit32", "sButton3"},
    {"Settings", "bit64", "sBitBtn5"},     {"Sources", "Title", "sourcesButton"},
};

// Writes text to the text property the target's class has, trying button, label, group box, action
// and line edit in turn. A plain widget gets it as its window title only when it is a top-level
// window. Any other object is left unchanged.
void setCaption(QObject *target, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(target)) {
        label->setText(text);
        // Labels are fitted to their text, unless they wrap in a fixed box.
        if (!label->wordWrap())
            label->adjustSize();
    } else if (auto *group = qobject_cast<QGroupBox *>(target)) {
        group->setTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(target)) {
        action->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(target)) {
        edit->setText(text);
    } else if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->isWindow()) {
        // Reached by a row with an empty target, such as the SettingsForm row, which passes the
        // settings window itself.
        widget->setWindowTitle(text);
    }
}

// Reads back the property that setCaption writes, tested in the same order, so applyWindowTexts
// can give ctx.lang the control's present text. Unlike setCaption, this returns windowTitle for
// any widget, top-level or not, and returns an empty string for a non-widget.
QString caption(const QObject *target)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(target))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(target))
        return label->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(target))
        return group->title();
    if (const auto *action = qobject_cast<const QAction *>(target))
        return action->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(target))
        return edit->text();
    if (const auto *widget = qobject_cast<const QWidget *>(target))
        return widget->windowTitle();
    return {};
}

// Renames the tab that shows target by walking up its parents to the first QTabWidget and setting
// the text at the page's index. A page sits inside the tab widget's internal stack rather than
// directly under it, so a single parent() call would not reach the QTabWidget.
void setTabCaption(QObject *target, const QString &text)
{
    auto *page = qobject_cast<QWidget *>(target);
    // If target is not a widget, page is null and the loop never runs. If no ancestor is a
    // QTabWidget, the walk ends at the top and nothing changes.
    for (QObject *p = target ? target->parent() : nullptr; page && p; p = p->parent()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
            tabs->setTabText(tabs->indexOf(page), text);
            return;
        }
    }
}

} // namespace

// Rows are applied first, then the two WindowText tables, then the about picture. The window
// pointers are read again for each row, so a window opened or closed between calls is handled.
void applyInterfaceTexts(AppContext &ctx)
{
    for (const TextRow &row : Rows) {
        // The static_cast gives the conditional a common type, because Form1 and SettingForm have
        // different window classes.
        QWidget *window = row.window == Window::Main ? static_cast<QWidget *>(ctx.windows.Form1)
                                                     : ctx.windows.SettingForm;
        if (!window)
            continue;
        const QString name = QString::fromLatin1(row.target);
        // An empty target means the window itself. findChild searches all descendants, and the
        // row's window keeps same-named controls apart: sBitBtn8 is found in Form1 for a Main row
        // and in SettingForm for a Settings row.
        QObject *target = name.isEmpty() ? window : window->findChild<QObject *>(name);
        if (!target)
            continue;
        // This is the two-argument lookup; unlike applyWindowTexts, no current text is passed
        // along.
        const QString text = ctx.lang(QString::fromLatin1(row.section),
                                      QString::fromLatin1(row.key));
        switch (row.property) {
        case Property::Caption:
            setCaption(target, text);
            break;
        case Property::TabCaption:
            setTabCaption(target, text);
            break;
        case Property::Hint:
            // Only widgets carry tooltips, so a Hint row whose target is a non-widget, such as a
            // QAction, changes nothing.
            if (auto *w = qobject_cast<QWidget *>(target))
                w->setToolTip(text);
            break;
        }
    }
    // Runs after Rows, so those texts are already on screen when the newer tables are applied.
    if (TForm1 *main = ctx.windows.Form1)
        applyWindowTexts(ctx, main, MainTexts);
    if (TSettingForm *settings = ctx.windows.SettingForm) {
        applyWindowTexts(ctx, settings, SettingsTexts);
        // The picture is drawn once from aboutTexts(ctx) at Image1's present size, and it is
        // redrawn each time these texts are applied.
        settings->Image1->setPixmap(drawAboutPicture(settings->Image1->size(), aboutTexts(ctx)));
    }
}

// Unlike Rows, each lookup here also gets the control's present caption or tooltip, read just
// before the call, so a key missing from the language file leaves the control as it was. window
// must not be null, and a target that is not among its descendants is skipped.
void applyWindowTexts(const AppContext &ctx, QWidget *window, std::span<const WindowText> texts)
{
    for (const WindowText &t : texts) {
        auto *target = window->findChild<QObject *>(QString::fromLatin1(t.target));
        if (!target)
            continue;
        const QString section = QString::fromLatin1(t.section);
        const QString key = QString::fromLatin1(t.key);
        // A Hint entry whose target is not a widget is skipped.
        if (t.property == TextProperty::Hint) {
            if (auto *w = qobject_cast<QWidget *>(target))
                w->setToolTip(ctx.lang(section, key, w->toolTip()));
        } else {
            // The fallback comes from the same property that is then overwritten. For a line edit
            // that is its text, not a placeholder.
            setCaption(target, ctx.lang(section, key, caption(target)));
        }
    }
}

} // namespace vidmo
