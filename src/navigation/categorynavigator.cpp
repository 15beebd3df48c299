/*
 * Drives the main window's category row and channel grid from the page data. Buttons 1 to 5 find
 * their row in CategoryButtons and apply the page of each [Category] key whose caption they
 * currently show. Buttons 6 to 9 apply a fixed page, and 44 and 45 switch the row between two sets
 * of key captions and then click button 1. Applying a page can load a title page, set the country
 * labels, show buttons, set or hide grid cells and set the radio panel. Channel buttons hand their
 * caption to StartTVButton.
 */
#include "navigation/categorynavigator.h"

#include "app/tform1.h"
#include "navigation/categorypages.h"
#include "ui/appcontext.h"
#include "ui/skinbutton.h"
#include "web/webview.h"

#include <QLabel>
#include <QPushButton>

namespace vidmo {

namespace {

// The language-file section whose values are the captions of the category keys.
const QString Category = QStringLiteral("Category");

// The headings of the country groups, by the page data's wording. Unlike the
// channels' captions they are no keys of anything, so they are translated.
constexpr std::pair<const char16_t *, const char *> CountryKeys[] = {
    {u"Грузия", "Georgia"},   {u"Казахстан", "Kazakhstan"},   {u"Армения", "Armenia"},
    {u"Беларусь", "Belarus"}, {u"Азербайджан", "Azerbaijan"},
};

// Only the headings listed in CountryKeys are looked up under [Countries]; any other heading comes
// back unchanged.
QString countryHeading(const AppContext &ctx, const QString &heading)
{
    for (const auto &[design, key] : CountryKeys) {
        if (heading == QStringView(design))
            return ctx.lang(QStringLiteral("Countries"), QString::fromLatin1(key), heading);
    }
    return heading;
}

// The category buttons that stand for whichever category key their caption
// equals: a key of the main row and one of the foreign row at the same place.
struct CategoryButton
{
    // The category button's number, 1..5.
    int button;
    bool hidesRadioPanel;
    bool resetsGrid;     // shows the whole grid and hides the labels first
    const char *keys[2]; // [Category] keys, tested in this order; null: none
};

// Example: button 3 showing music's caption hides the radio panel and applies the music page. When
// it shows CISb's caption after sBitBtn44Click, it applies the CISb page instead.
constexpr CategoryButton CategoryButtons[] = {
    {1, true, true, {"Ukrainian", "public"}}, {2, false, false, {"radio", "CISa"}},
    {3, true, false, {"music", "CISb"}},      {4, true, false, {"entertainment", "Miscellaneous"}},
    {5, false, false, {"Research", nullptr}},
};

} // namespace

CategoryNavigator::CategoryNavigator(AppContext &ctx) : m_ctx(ctx), m_form(*ctx.windows.Form1) {}

bool CategoryNavigator::captionEquals(int button, const QString &key) const
{
    // The key's caption is read from the language file at each call, so a caption set under
    // another language no longer matches.
    return m_form.sBitBtn(button)->text() == m_ctx.lang(Category, key);
}

void CategoryNavigator::hideRadioPanel()
{
    m_form.sPanel2->hide();
    // The panel's controls are the radio engine's; whichever exist are hidden too.
    for (const char *name : {"sScrollBar1", "sSpeedButton10", "sSpeedButton11", "sSpeedButton12"}) {
        if (auto *w = m_form.findChild<QWidget *>(QLatin1String(name)))
            w->hide();
    }
}

void CategoryNavigator::showRadioPanel()
{
    m_form.sPanel2->show();
    for (const char *name : {"sScrollBar1", "sSpeedButton10", "sSpeedButton12"}) {
        if (auto *w = m_form.findChild<QWidget *>(QLatin1String(name)))
            w->show();
    }
    // Unlike hideRadioPanel, which hides all four controls, showing the panel leaves
    // sSpeedButton11 hidden.
    if (auto *w = m_form.findChild<QWidget *>(QStringLiteral("sSpeedButton11")))
        w->hide();
}

void CategoryNavigator::setLabelsHidden()
{
    for (QLabel *label : {m_form.sLabel1, m_form.sLabel2, m_form.sLabel3, m_form.sLabel4})
        label->hide();
}

void CategoryNavigator::applyPage(const QString &key)
{
    // A key with no page does nothing.
    if (const CategoryPage *page = categoryPage(key))
        apply(*page);
}

void CategoryNavigator::apply(const CategoryPage &page)
{
    // The title page is loaded before any button or label changes.
    if (!page.titlePage.isEmpty())
        m_form.Chromium1->load(m_ctx.server(page.titlePage));
    // Without setsLabels the labels keep their state; with it, each of the four is either shown
    // with its heading or hidden.
    if (page.setsLabels) {
        QLabel *labels[] = {m_form.sLabel1, m_form.sLabel2, m_form.sLabel3, m_form.sLabel4};
        for (size_t i = 0; i < 4; ++i) {
            if (page.labels[i]) {
                labels[i]->setText(countryHeading(m_ctx, *page.labels[i]));
                labels[i]->adjustSize();
                labels[i]->show();
            } else {
                labels[i]->hide();
            }
        }
    }
    // The show list runs before the cells, so a cell without a caption hides even a button this
    // list just showed.
    for (int number : page.show)
        m_form.sBitBtn(number)->show();
    for (const CategoryPage::Cell &cell : page.cells) {
        SkinButton *b = m_form.sBitBtn(cell.button);
        if (!cell.caption) {
            b->hide();
            continue;
        }
        b->setText(*cell.caption);
        // With captionsOnly, buttons hidden earlier stay hidden. The resetsGrid step of
        // categoryButtonClick shows the whole grid first.
        if (!page.captionsOnly)
            b->show();
    }
    // Panel::Keep leaves the radio panel as it is.
    if (page.radioPanel == CategoryPage::Panel::Hide)
        hideRadioPanel();
    else if (page.radioPanel == CategoryPage::Panel::Show)
        showRadioPanel();
}

void CategoryNavigator::categoryButtonClick(int button)
{
    const CategoryButton *row = nullptr;
    for (const CategoryButton &candidate : CategoryButtons) {
        if (candidate.button == button)
            row = &candidate;
    }
    // A button number with no row in CategoryButtons does nothing.
    if (!row)
        return;
    if (row->hidesRadioPanel)
        hideRadioPanel();
    // The grid reset comes before the page is applied, so the page's hidden cells still take
    // effect.
    if (row->resetsGrid) {
        for (SkinButton *b : m_form.gridButtons())
            b->show();
        setLabelsHidden();
    }
    // Every key is tested: with both keys missing the caption "0" passes both.
    for (const char *key : row->keys) {
        // Both keys are tested; if the caption matched both, both pages would apply in order. A
        // null key, as in button 5's row, is skipped.
        if (key && captionEquals(button, QLatin1String(key)))
            applyPage(QLatin1String(key));
    }
}

void CategoryNavigator::sBitBtn1Click() { categoryButtonClick(1); }
void CategoryNavigator::sBitBtn2Click() { categoryButtonClick(2); }
void CategoryNavigator::sBitBtn3Click() { categoryButtonClick(3); }
void CategoryNavigator::sBitBtn4Click() { categoryButtonClick(4); }
void CategoryNavigator::sBitBtn5Click() { categoryButtonClick(5); }
// Buttons 6 to 9 open a fixed key whatever their caption shows.
void CategoryNavigator::sBitBtn6Click() { applyPage(QStringLiteral("Sport")); }
void CategoryNavigator::sBitBtn7Click() { applyPage(QStringLiteral("movie")); }
void CategoryNavigator::sBitBtn8Click() { applyPage(QStringLiteral("Cartoons")); }
void CategoryNavigator::sBitBtn9Click() { applyPage(QStringLiteral("Records")); }

void CategoryNavigator::sBitBtn44Click()
{
    hideRadioPanel();
    // The foreign row uses four buttons, so 5 to 9 and button 44 itself are hidden below, and 45
    // takes its place.
    const char *keys[] = {"Ukrainian", "CISa", "CISb", "Miscellaneous"};
    for (int i = 0; i < 4; ++i)
        m_form.sBitBtn(i + 1)->setText(m_ctx.lang(Category, QLatin1String(keys[i])));
    for (int n : {5, 6, 7, 8, 9, 44})
        m_form.sBitBtn(n)->hide();
    m_form.sBitBtn(45)->show();
    // The captions are set before the click, so whatever handles button 1's click sees the new
    // row's first caption.
    m_form.sBitBtn(1)->click();
}

void CategoryNavigator::sBitBtn45Click()
{
    hideRadioPanel();
    // The main row has five keys, so buttons 5 to 9 and 44 come back, and 45 is hidden.
    const char *keys[] = {"public", "radio", "music", "entertainment", "Research"};
    for (int i = 0; i < 5; ++i)
        m_form.sBitBtn(i + 1)->setText(m_ctx.lang(Category, QLatin1String(keys[i])));
    for (int n : {5, 6, 7, 8, 9, 44})
        m_form.sBitBtn(n)->show();
    m_form.sBitBtn(45)->hide();
    m_form.sBitBtn(1)->click();
}

void CategoryNavigator::channelButtonClick(SkinButton *button)
{
    // The grid button's caption becomes StartTVButton's caption, and StartTVButton's click does
    // the dispatch.
    m_form.StartTVButton->setText(button->text());
    m_form.StartTVButton->click();
}

} // namespace vidmo
