// The layers of the program, read from the #include lines of every file under
// src/. The build writes which library each file belongs to (layers.txt):
//   core      no widgets and no platform: INI, tables, parsing
//   widgets   the windows, talking to the platform through interfaces
//   platform  the only place for Qt WebEngine, GStreamer and Qt Network
//   program   main(); tool: the page-tree generator (Qt Core only)
// A project header may be included only from its own layer or one above it,
// and no header outside src/app/ includes the main window's header.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The library a source file belongs to, as named in the layers file; height() ranks the layers and
// allowed() says which platform modules each may use.
enum class Layer {
    Core,
    Widgets,
    Platform,
    Program,
    Tool
};

// How high each layer stands: a file may include project files of its own
// height or lower.
int height(Layer layer)
{
    // Tool shares height 0 with Core, so the height test alone would let core and tool files
    // include each other; includesKeepTheLayers adds a rule that only tool files may include tool
    // files.
    switch (layer) {
    case Layer::Core:
    case Layer::Tool:
        return 0;
    case Layer::Widgets:
        return 1;
    case Layer::Platform:
        return 2;
    case Layer::Program:
        return 3;
    }
    return 0;
}

QString layerName(Layer layer)
{
    // The order must follow the enumerators of Layer, because the enum value is the index:
    // Layer::Platform is 2, and names[2] is "platform".
    static const char *const names[] = {"core", "widgets", "platform", "program", "tool"};
    return QString::fromLatin1(names[static_cast<int>(layer)]);
}

// One #include line: its 1-based line number, whether the name was quoted rather than in angle
// brackets, and the name between the delimiters.
struct Include
{
    int line;
    bool quoted;
    QString name;
};

// A file that cannot be opened yields an empty list, so it produces no faults rather than failing
// the test.
QList<Include> includesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Group 1 is the opening delimiter and group 2 the name up to the first closing one; blanks
    // may stand around '#', so "  #  include <QFile>" gives '<' and "QFile".
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QList<Include> result;
    int line = 0;
    while (!file.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch m = re.match(text);
        if (m.hasMatch())
            result.append({line, m.captured(1) == QLatin1String("\""), m.captured(2)});
    }
    return result;
}

// The platform piece an angle-bracket header belongs to, or an empty text for
// any other (the C++ library, Qt Core, Qt Gui, ...).
QString platformModule(const QString &header)
{
    // A prefix match, so "glib.h" counts as GStreamer through "glib" and "gst/gst.h" through
    // "gst/".
    static const QStringList glib = {QStringLiteral("gst/"), QStringLiteral("glib"),
                                     QStringLiteral("gio/"), QStringLiteral("gobject/")};
    for (const QString &prefix : glib) {
        if (header.startsWith(prefix))
            return QStringLiteral("GStreamer");
    }
    // The first module that matches wins; Qt Core, Qt Gui and any other module not listed fall
    // through to the empty result.
    static const QStringList modules = {QStringLiteral("QtWidgets"), QStringLiteral("QtNetwork"),
                                        QStringLiteral("QtDBus"), QStringLiteral("QtWebEngineCore"),
                                        QStringLiteral("QtWebEngineWidgets")};
    // The installed Qt header directory, given by the build; a bare class name such as
    // "QPushButton" matches when <dir>/QtWidgets/QPushButton exists.
    const QString qtHeaders = QStringLiteral(VIDMO_QT_HEADERS);
    for (const QString &module : modules) {
        if (header == module || header.startsWith(module + QLatin1Char('/'))
            || QFileInfo::exists(qtHeaders + QLatin1Char('/') + module + QLatin1Char('/') + header))
            return module;
    }
    return {};
}

// An empty module stands for the C++ library, Qt Core, Qt Gui or any other header that is not
// listed.
bool allowed(Layer layer, const QString &module)
{
    switch (layer) {
    case Layer::Core:
    case Layer::Tool:
        return module.isEmpty();
    case Layer::Widgets:
        return module.isEmpty() || module == QLatin1String("QtWidgets");
    case Layer::Platform:
    case Layer::Program:
        return true;
    }
    return false;
}

} // namespace

// initTestCase fills m_layer from the layers file; everyFileHasALayer and includesKeepTheLayers
// both walk that map.
class TestLayering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyFileHasALayer();
    void includesKeepTheLayers();
    void classifiesHeaders_data();
    void classifiesHeaders();

private:
    QString m_src;
    // Keys are cleaned with QDir::cleanPath, so they compare equal to the paths from QDirIterator
    // and to resolved include targets.
    QHash<QString, Layer> m_layer; // absolute path -> layer
};

void TestLayering::initTestCase()
{
    m_src = QDir::cleanPath(QStringLiteral(VIDMO_SOURCE_DIR "/src"));
    QFile list(QStringLiteral(VIDMO_LAYERS_FILE));
    // A failed initTestCase skips every other test slot, so no check runs against an empty map.
    QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
    const QHash<QString, Layer> names = {{QStringLiteral("core"), Layer::Core},
                                         {QStringLiteral("widgets"), Layer::Widgets},
                                         {QStringLiteral("platform"), Layer::Platform},
                                         {QStringLiteral("program"), Layer::Program},
                                         {QStringLiteral("tool"), Layer::Tool}};
    while (!list.atEnd()) {
        // Each non-empty line is a layer name, one blank and a path; the path is everything after
        // the first blank, so it may contain blanks itself.
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // blank > 0 rejects a line with no blank or one that starts with a blank; an unknown layer
        // name fails here too, and the message names the line.
        QVERIFY2(blank > 0 && names.contains(line.left(blank)), qPrintable(line));
        // A path listed twice keeps the layer from its last line.
        m_layer.insert(QDir::cleanPath(line.mid(blank + 1)), names.value(line.left(blank)));
    }
    // A floor against a nearly empty layers file, which would let both checks below pass on almost
    // nothing.
    QVERIFY(m_layer.size() > 100);
}

void TestLayering::everyFileHasALayer()
{
    QStringList unlisted;
    QDirIterator it(m_src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir::cleanPath(it.next());
        if (!m_layer.contains(path))
            unlisted << path;
    }
    QVERIFY2(unlisted.isEmpty(),
             qPrintable(QStringLiteral("in no library: ") + unlisted.join(QStringLiteral(", "))));
}

void TestLayering::includesKeepTheLayers()
{
    const QString mainWindowHeader = QStringLiteral("app/tform1.h");
    QStringList faults;
    for (auto it = m_layer.cbegin(); it != m_layer.cend(); ++it) {
        const QString &path = it.key();
        const Layer layer = it.value();
        const QString relative = QDir(m_src).relativeFilePath(path);
        const bool header = path.endsWith(QLatin1String(".h"));
        for (const Include &inc : includesOf(path)) {
            const QString where = relative + QLatin1Char(':') + QString::number(inc.line)
                                  + QLatin1Char(' ');
            // Angle-bracket names are checked only against the platform modules and are never
            // looked up in m_layer.
            if (!inc.quoted) {
                const QString module = platformModule(inc.name);
                if (!allowed(layer, module))
                    faults << where + layerName(layer) + QStringLiteral(" includes ") + module
                                  + QStringLiteral(" header <") + inc.name + QLatin1Char('>');
                continue;
            }
            // The rule covers only .h files outside app/; a .cpp file anywhere may include the
            // main window's header, and the match is on the exact text "app/tform1.h".
            if (header && inc.name == mainWindowHeader
                && !relative.startsWith(QLatin1String("app/")))
                faults << where
                              + QStringLiteral("a header outside app/ includes the main window's");
            // Quoted names resolve against src/, not against the including file's directory:
            // "foo.h" in src/app/x.cpp is looked up as src/foo.h.
            const QString target = QDir::cleanPath(m_src + QLatin1Char('/') + inc.name);
            const auto found = m_layer.constFind(target);
            if (found == m_layer.cend()) {
                faults << where + QStringLiteral("includes \"") + inc.name
                              + QStringLiteral("\", which is in no library");
                continue;
            }
            // Three faults: a higher target (widgets at height 1 including platform at height 2),
            // any program file, even from another program file, and a tool file included from
            // anything but a tool file.
            if (height(found.value()) > height(layer) || found.value() == Layer::Program
                || (found.value() == Layer::Tool && layer != Layer::Tool))
                faults << where + layerName(layer) + QStringLiteral(" includes ")
                              + layerName(found.value()) + QStringLiteral(" file \"") + inc.name
                              + QLatin1Char('"');
        }
    }
    // QHash iteration order is arbitrary, so the faults are sorted to give the same report on
    // every run.
    faults.sort();
    QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
}

// The header classification itself: a test that cannot tell a widgets header
// from a core one would pass on anything.
void TestLayering::classifiesHeaders_data()
{
    // clang-format off
    QTest::addColumn<QString>("header");
    // An empty module means the header may be included from any layer.
    QTest::addColumn<QString>("module");
    QTest::newRow("core class") << QStringLiteral("QString") << QString();
    QTest::newRow("gui class") << QStringLiteral("QIcon") << QString();
    QTest::newRow("standard") << QStringLiteral("memory") << QString();
    QTest::newRow("widget") << QStringLiteral("QPushButton") << QStringLiteral("QtWidgets");
    QTest::newRow("module path") << QStringLiteral("QtWidgets/QLabel") << QStringLiteral("QtWidgets");
    // These bare class names can be classified only through the Qt header directory.
    QTest::newRow("network") << QStringLiteral("QNetworkReply") << QStringLiteral("QtNetwork");
    QTest::newRow("session bus") << QStringLiteral("QDBusConnection") << QStringLiteral("QtDBus");
    QTest::newRow("web view") << QStringLiteral("QWebEngineView")
                              << QStringLiteral("QtWebEngineWidgets");
    QTest::newRow("web page") << QStringLiteral("QWebEnginePage") << QStringLiteral("QtWebEngineCore");
    QTest::newRow("gstreamer") << QStringLiteral("gst/gst.h") << QStringLiteral("GStreamer");
    // Matched by the "glib" prefix, not by a header directory.
    QTest::newRow("glib") << QStringLiteral("glib.h") << QStringLiteral("GStreamer");
    // clang-format on
}

void TestLayering::classifiesHeaders()
{
    QFETCH(QString, header);
    QFETCH(QString, module);
    QCOMPARE(platformModule(header), module);
}

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
