/*
 * Loads the grid pages once, on first use, from the compiled-in pages.json, and finds a page by
 * its category key. The file is a flat array of lines. Consecutive lines with the same Page value
 * form one page: a line with Row adds that row's three cells, and any other line sets the page's
 * head fields. Problems are logged with qCritical and the bad part is skipped, so a broken file
 * gives fewer pages or none.
 */
#include "navigation/categorypages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtDebug>

// A static library drops resources nobody references; this keeps the pages in.
static void initNavigationResource() { Q_INIT_RESOURCE(navigation); }

namespace vidmo {

namespace {

// Grid buttons are numbered from 10, three to a row over eleven rows, so 10..42.
constexpr int FirstGridButton = 10;
constexpr int GridRows = 11;

QJsonArray readPages()
{
    // The resource must be registered before the file is opened.
    initNavigationResource();
    QFile file(QStringLiteral(":/navigation/pages.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical("navigation: cannot open %s", qPrintable(file.fileName()));
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // After a parse error, or when the top level is not an array, doc.array() is empty and no
    // pages load.
    if (error.error != QJsonParseError::NoError)
        qCritical("navigation: pages.json at offset %d: %s", error.offset,
                  qPrintable(error.errorString()));
    return doc.array();
}

std::optional<QString> optionalText(const QJsonValue &v)
{
    // Only a string counts as a caption. A null, a missing entry or any other value gives nullopt,
    // which hides the button or label.
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

CategoryPage::Panel panelFromName(const QString &name)
{
    if (name == QLatin1String("hide"))
        return CategoryPage::Panel::Hide;
    if (name == QLatin1String("show"))
        return CategoryPage::Panel::Show;
    // A missing RadioPanel reads as an empty name and gives Keep without a log line.
    if (!name.isEmpty())
        qCritical("navigation: unknown radio panel state %s", qPrintable(name));
    return CategoryPage::Panel::Keep;
}

// A row line adds its three cells; any other line is the head of its page.
void addLine(CategoryPage &page, const QJsonObject &o)
{
    if (o.contains(QLatin1String("Row"))) {
        const int row = o.value(QLatin1String("Row")).toInt();
        const QJsonArray cells = o.value(QLatin1String("Cells")).toArray();
        // Row r fills buttons 10+3(r-1) to 12+3(r-1): row 1 fills 10..12, and row 11 fills 40..42.
        if (row < 1 || row > GridRows || cells.size() != 3) {
            qCritical("navigation: page %s: bad row %d", qPrintable(page.key), row);
            return;
        }
        for (int column = 0; column < 3; ++column)
            page.cells.append(
                {FirstGridButton + 3 * (row - 1) + column, optionalText(cells.at(column))});
        return;
    }
    // Each head line overwrites these fields, and an absent key resets its field (empty title
    // page, captionsOnly false).
    page.radioPanel = panelFromName(o.value(QLatin1String("RadioPanel")).toString());
    page.titlePage = o.value(QLatin1String("TitlePage")).toString();
    page.captionsOnly = o.value(QLatin1String("CaptionsOnly")).toBool();
    if (o.contains(QLatin1String("Labels"))) {
        const QJsonArray labels = o.value(QLatin1String("Labels")).toArray();
        page.setsLabels = true;
        // With fewer than four entries, the missing ones read as undefined and those labels are
        // hidden.
        for (int i = 0; i < 4; ++i)
            page.labels[size_t(i)] = optionalText(labels.at(i));
    }
    // Show accumulates across the head lines of a page.
    for (const auto &b : o.value(QLatin1String("Show")).toArray())
        page.show.append(b.toInt());
}

QVector<CategoryPage> loadPages()
{
    QVector<CategoryPage> pages;
    for (const auto &line : readPages()) {
        const QJsonObject o = line.toObject();
        const QString key = o.value(QLatin1String("Page")).toString();
        // Only adjacent lines merge. A key repeated later starts a second page, which categoryPage
        // never returns because it stops at the first.
        if (pages.isEmpty() || pages.last().key != key) {
            pages.append(CategoryPage{});
            pages.last().key = key;
        }
        addLine(pages.last(), o);
    }
    return pages;
}

} // namespace

const QVector<CategoryPage> &categoryPages()
{
    // A function-local static: the file is read once, on the first call, and the vector lives for
    // the rest of the run.
    static const QVector<CategoryPage> pages = loadPages();
    return pages;
}

const CategoryPage *categoryPage(const QString &key)
{
    for (const CategoryPage &page : categoryPages()) {
        if (page.key == key)
            return &page;
    }
    return nullptr;
}

} // namespace vidmo
