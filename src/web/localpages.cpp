/*
 * Builds the self-contained HTML pages a web view shows after a failed load. kindOf matches the
 * address against the server's start and title addresses, text takes each phrase from the language
 * file with a built-in Russian fallback, and coloursOf reads the current skin's palette. document
 * wraps the escaped body in a style sheet fitted to the part of the view its window shows;
 * language and colours are read anew on each pageFor call.
 */
#include "web/localpages.h"

#include "settings/inifile.h"
#include "ui/appcontext.h"
#include "ui/skinengine.h"

#include <QColor>
#include <QPalette>

namespace vidmo {

namespace {

// The language files keep these texts in a section of their own.
const QString Section = QStringLiteral("LocalPages");

// Background, text and accent colours of a page; the accent underlines the heading.
struct Colours
{
    QColor background;
    QColor text;
    QColor accent;
};

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Linear blend per channel, alpha ignored: t of 0 gives a, 1 gives b; black text over a 240
    // grey background at 0.4 gives 96 in each channel.
    auto channel = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

Colours coloursOf(const AppContext *ctx)
{
    if (ctx && ctx->skins) {
        const QPalette p = ctx->skins->palette(ctx->skins->current());
        // A palette without a valid window colour falls back to the fixed grey, black and blue
        // below, as does a missing context or skin engine.
        if (p.color(QPalette::Window).isValid())
            return {p.color(QPalette::Window), p.color(QPalette::WindowText),
                    p.color(QPalette::Highlight)};
    }
    return {QColor(0xf0, 0xf0, 0xf0), QColor(0, 0, 0), QColor(0x33, 0x66, 0xcc)};
}

QString paragraph(const QString &text)
{
    // Escapes the text, so callers pass plain text, not markup.
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// The page's text sits in the part of the view its window shows: an
// outside-site window shows only a cut-out of a larger view.
QString areaStyle(const QRect &area)
{
    // An invalid area, such as a default QRect, fills the whole view; QRect(10, 20, 300, 150)
    // gives left:10px;top:20px;width:300px;height:150px.
    if (!area.isValid())
        return QStringLiteral("left:0;top:0;right:0;bottom:0");
    return QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px")
        .arg(area.left())
        .arg(area.top())
        .arg(area.width())
        .arg(area.height());
}

QString document(const QString &kind, const QString &body, const Colours &c, const QRect &area)
{
    // The advert view is a strip of about a hundred pixels: less of everything.
    const bool small = area.isValid() && area.height() < 200;
    // The nine-argument arg() fills %1 to %9 only, and the trailing arg() then fills the remaining
    // %10, the address line's size; the address colour is the text colour 40% of the way to the
    // background.
    const QString style =
        QStringLiteral("html,body{margin:0;height:100%;overflow:hidden;background:%1;color:%2;"
                       "font:%6px Tahoma,'DejaVu Sans','WenQuanYi Micro Hei',sans-serif}"
                       "#area{position:fixed;%4;box-sizing:border-box;padding:%7;"
                       "overflow:auto;display:flex;flex-direction:column}"
                       // Auto margins centre the text, and let it start at the top
                       // where it is taller than the area.
                       "#text{margin:auto 0}"
                       "h1{font-size:%8px;margin:0 0 %9px;padding-bottom:4px;"
                       "border-bottom:2px solid %3}"
                       "p,li{line-height:1.4;margin:0 0 %9px}ol{margin:0;padding-left:22px}"
                       ".address{color:%5;font-size:%10px;word-break:break-all}")
            .arg(c.background.name(), c.text.name(), c.accent.name(), areaStyle(area),
                 mix(c.text, c.background, 0.4).name(),
                 small ? QStringLiteral("11") : QStringLiteral("13"),
                 small ? QStringLiteral("4px 8px") : QStringLiteral("14px 22px"),
                 small ? QStringLiteral("13") : QStringLiteral("18"),
                 small ? QStringLiteral("3") : QStringLiteral("8"))
            .arg(small ? 10 : 11);
    // body is inserted as it stands, so it must already be escaped markup; kind only tags the area
    // as data-kind.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<title>Vidmo Player</title><style>")
           + style + QStringLiteral("</style></head><body><div id=\"area\" data-kind=\"") + kind
           + QStringLiteral("\"><div id=\"text\">") + body
           + QStringLiteral("</div></div></body></html>");
}

} // namespace

LocalPages::Kind LocalPages::kindOf(const QString &address) const
{
    // Without a context or a server base no address can be the server's, so every page is the
    // Failed one.
    if (!m_ctx || m_ctx->services.serverBase.isEmpty())
        return Kind::Failed;
    // An exact string comparison: any difference in query, case or trailing slash makes the
    // address Failed.
    if (address == m_ctx->server(QStringLiteral("/start8")))
        return Kind::Start;
    if (address == m_ctx->server(QStringLiteral("/title/2.3.html"))
        || address == m_ctx->server(QStringLiteral("/title/2.4.html")))
        return Kind::Title;
    return Kind::Failed;
}

QString LocalPages::text(const char *key, const char16_t *russian) const
{
    if (!m_ctx || !m_ctx->languageFile)
        return QString::fromUtf16(russian);
    QString value = m_ctx->languageFile->readString(Section, QString::fromLatin1(key), {});
    // A missing key or a value of only blanks gives the built-in text; a found value is returned
    // untrimmed.
    return value.trimmed().isEmpty() ? QString::fromUtf16(russian) : value;
}

QString LocalPages::pageFor(const QString &address, const QRect &area) const
{
    const Colours colours = coloursOf(m_ctx);
    const QString heading = QStringLiteral("<h1>%1</h1>");
    switch (kindOf(address)) {
    case Kind::Start: {
        // Each step is escaped before it goes into the list markup.
        const QString steps =
            QStringLiteral("<ol><li>%1</li><li>%2</li><li>%3</li></ol>")
                .arg(text("StartCategory", u"Выберите категорию в ряду кнопок над этой страницей.")
                         .toHtmlEscaped(),
                     text("StartChannel", u"Нажмите на канал в списке справа: он откроется здесь.")
                         .toHtmlEscaped(),
                     text("StartSources",
                          u"Чтобы добавить свой источник каналов, откройте окно настроек "
                          u"(кнопка «Настройки» внизу окна) и перейдите к источникам каналов.")
                         .toHtmlEscaped());
        const QString body =
            heading.arg(text("StartHeading", u"Добро пожаловать в Vidmo Player!").toHtmlEscaped())
            + paragraph(text("StartServer", u"Сервер программы сейчас недоступен, поэтому вы "
                                            u"видите эту страницу. Смотреть и слушать каналы "
                                            u"можно и без него."))
            + paragraph(text("StartFirst", u"С чего начать:")) + steps;
        return document(QStringLiteral("start"), body, colours, area);
    }
    case Kind::Title: {
        const QString body = heading.arg(QStringLiteral("Vidmo Player"))
                             + paragraph(text("TitleText",
                                              u"Выберите канал в списке справа. Каналы некоторых "
                                              u"сайтов открываются в отдельном окне."));
        return document(QStringLiteral("title"), body, colours, area);
    }
    case Kind::Failed:
        break;
    }
    // Kind::Failed leaves the switch to reach this page; the address is shown escaped in the
    // muted, word-breaking style so that a long one wraps.
    const QString body =
        heading.arg(text("FailedHeading", u"Страница не открылась").toHtmlEscaped())
        + paragraph(text("FailedText", u"Не удалось загрузить страницу. Проверьте подключение к "
                                       u"Интернету и попробуйте ещё раз."))
        + QStringLiteral("<p class=\"address\">%1 %2</p>")
              .arg(text("Address", u"Адрес:").toHtmlEscaped(), address.toHtmlEscaped());
    return document(QStringLiteral("failed"), body, colours, area);
}

} // namespace vidmo
