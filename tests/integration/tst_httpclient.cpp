/*
 * Integration tests for NetworkHttpClient against a loopback HTTP server. They cover intact bodies
 * (binary, empty, redirected, slow), the fixed request headers, cookies carried between requests,
 * and how each kind of failure is reported: status errors, dropped or stalled bodies, refused
 * connections and bad proxy settings. A ProgressLog passed to setProgress records the begin, work
 * and end calls, so each test can check their order. While get is running, timers and server
 * signals still fire, and the tests use that to send a second request, disconnect, or delete the
 * client in the middle of a transfer.
 */
#include "loopbackhttpserver.h"
#include "settings/networkhttpclient.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;
using vidmo::HttpReply;
using vidmo::NetworkHttpClient;
using vidmo::test::LoopbackHttpServer;

namespace {

// Records the progress events in order.
class ProgressLog final : public vidmo::IHttpProgress
{
public:
    // Which progress callback ran; End has no argument and is recorded with value 0.
    enum class Kind {
        Begin,
        Work,
        End
    };
    // One recorded callback and the number it was given.
    struct Event
    {
        Kind kind;
        qint64 value;
    };

    void workBegin(qint64 expectedTotal) override { add(Kind::Begin, expectedTotal); }
    void work(qint64 countSoFar) override { add(Kind::Work, countSoFar); }
    void workEnd() override { add(Kind::End, 0); }

    int count(Kind kind) const
    {
        return int(std::count_if(events.begin(), events.end(),
                                 [kind](const Event &e) { return e.kind == kind; }));
    }

    // Empty when the events are one begin, works that never go back, one end;
    // else what is wrong.
    QString fault(qint64 expectedTotal, qint64 finalCount) const
    {
        // The shape must be exactly one begin first and exactly one end last, with only works
        // between; for example, begin(5) end(0) passes this check with no works at all.
        if (events.size() < 2 || events.first().kind != Kind::Begin
            || events.last().kind != Kind::End || count(Kind::Begin) != 1 || count(Kind::End) != 1)
            return QStringLiteral("not begin, work..., end: ") + describe();
        if (events.first().value != expectedTotal)
            return QStringLiteral("begin with %1, expected %2")
                .arg(events.first().value)
                .arg(expectedTotal);
        // Work counts may repeat but must never fall. Starting at 0 means a negative first count
        // also fails.
        qint64 last = 0;
        for (const Event &e : events) {
            if (e.kind != Kind::Work)
                continue;
            if (e.value < last)
                return QStringLiteral("count went back: ") + describe();
            last = e.value;
        }
        // With no work events, last stays 0, so an empty body (total 0, final 0) passes with just
        // begin and end.
        if (last != finalCount)
            return QStringLiteral("last count %1, expected %2").arg(last).arg(finalCount);
        return {};
    }

    // Gives a readable trace for failure messages, such as "begin(5) work(3) work(5) end(0)".
    QString describe() const
    {
        QStringList parts;
        for (const Event &e : events) {
            const char *name = e.kind == Kind::Begin  ? "begin"
                               : e.kind == Kind::Work ? "work"
                                                      : "end";
            parts << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(e.value);
        }
        return parts.join(QLatin1Char(' '));
    }

    // Public so tests can read the first and last events and the size directly.
    QVector<Event> events;
    // Optional hook, called after the event is already appended, so a test can act from inside the
    // progress callback itself.
    std::function<void(Kind)> onEvent;

private:
    // Every callback goes through here, so events and onEvent always see the same sequence.
    void add(Kind kind, qint64 value)
    {
        events.append({kind, value});
        if (onEvent)
            onEvent(kind);
    }
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    // The probe stops listening when it goes out of scope, so the port it was given has nothing
    // behind it afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The fixed seed gives the same bytes on every run, so a failing row repeats. Values span all 256
// bytes, including zero, CR and LF.
QByteArray binaryBody(qsizetype size)
{
    QByteArray body(size, Qt::Uninitialized);
    QRandomGenerator generator(20240611);
    for (qsizetype i = 0; i < size; ++i)
        body[i] = char(generator.bounded(256));
    return body;
}

// Returns 0 when the variable is unset or not a number; throughTinyproxy treats 0 as not
// configured.
int proxyPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("VIDMO_TEST_PROXY_PORT", &ok);
    return ok ? port : 0;
}

// Each value selects one setup branch in failures().
enum class Failure {
    NotFound,
    ServerError,
    Dropped,
    Refused,
    ProxyRefused,
    Stalled,
    BadProxyPort
};

} // namespace

// Registers Failure so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Failure)

class tst_HttpClient final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getsBodyIntact_data();
    void getsBodyIntact();
    void sendsFixedHeaders();
    void keepsCookies();
    void failures_data();
    void failures();
    void eventLoopRunsAndSecondRequestIsRefused();
    void disconnectAbortsSlowBody();
    void disconnectClosesIdleConnection();
    void destroyedDuringRequest_data();
    void destroyedDuringRequest();
    void throughTinyproxy();
};

void tst_HttpClient::getsBodyIntact_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("body");
    // When set, the request goes to /old, which the server redirects to /file.
    QTest::addColumn<bool>("redirected");
    // When set, the body is sent in 4 pieces 150 ms apart instead of all at once.
    QTest::addColumn<bool>("slow");

    QTest::newRow("text with trailing line break") << QByteArray("2.5\r\n") << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("binary, 3 MiB") << binaryBody(3 * 1024 * 1024) << false << false;
    QTest::newRow("after a redirect") << QByteArray("moved here\n") << true << false;
    // 64 KiB in 4 pieces is 16 KiB each, so progress should report between pieces.
    QTest::newRow("slow, in pieces") << binaryBody(64 * 1024) << false << true;
    // clang-format on
}

void tst_HttpClient::getsBodyIntact()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, redirected);
    QFETCH(bool, slow);

    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    if (slow)
        server.serveSlowly("/file", body, 4, 150ms);
    else
        server.serve("/file", body, 200, {{"Content-Type", "application/octet-stream"}});
    server.redirect("/old", "/file");

    NetworkHttpClient client;
    ProgressLog log;
    client.setProgress(&log);
    const HttpReply reply = client.get(server.url(redirected ? "/old" : "/file"));

    QVERIFY2(reply.ok, qPrintable(reply.error));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.error.isEmpty());
    QCOMPARE(reply.body.size(), body.size());
    QVERIFY(reply.body == body);
    // Progress must begin with the full size and its last work count must equal the full size.
    const QString fault = log.fault(body.size(), body.size());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (slow) // reported while the pieces came, not only at the end
        QVERIFY2(log.count(ProgressLog::Kind::Work) >= 2, qPrintable(log.describe()));
    // Counts how many requests the server received for the given path.
    const auto asked = [&server](const QByteArray &path) {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&path](const auto &r) { return r.path == path; });
    };
    // The target itself is asked for exactly once, and it is the last request the server saw.
    QCOMPARE(asked("/file"), 1);
    QCOMPARE(server.requests().last().path, QByteArray("/file"));
    // Qt 6.4 now and then sends the first request of a redirect twice on its
    // kept-alive connection; what matters here is that it was asked.
    QCOMPARE(asked("/old") > 0, redirected);
}

// Every get must carry the fixed Accept and User-Agent values checked below.
void tst_HttpClient::sendsFixedHeaders()
{
    LoopbackHttpServer server;
    server.serve("/actual/version.txt", "1\n");
    NetworkHttpClient client;
    QVERIFY(client.get(server.url("/actual/version.txt")).ok);

    // Exactly one request means the client made no extra request before or after the get.
    QCOMPARE(server.requests().size(), 1);
    const auto &request = server.requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/actual/version.txt"));
    QCOMPARE(request.header("Accept"), QByteArray("text/html, */*"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
}

// The cookie from the first reply's Set-Cookie must come back on the second request as name=value
// only, without the Path attribute.
void tst_HttpClient::keepsCookies()
{
    LoopbackHttpServer server;
    server.serve("/login", "hello\n", 200, {{"Set-Cookie", "session=abc123; Path=/"}});
    server.serve("/page", "again\n");
    NetworkHttpClient client;

    QVERIFY(client.get(server.url("/login")).ok);
    QVERIFY(client.get(server.url("/page")).ok);

    QCOMPARE(server.requests().size(), 2);
    // The first request goes out before any cookie exists, so it must carry none.
    QVERIFY(!server.requests()[0].hasHeader("Cookie"));
    QCOMPARE(server.requests()[1].header("Cookie"), QByteArray("session=abc123"));
}

void tst_HttpClient::failures_data()
{
    // clang-format off
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("404") << Failure::NotFound << 404 << "404";
    QTest::newRow("500 with a body") << Failure::ServerError << 500 << "500";
    QTest::newRow("dropped mid-body") << Failure::Dropped << 200 << "Incomplete";
    QTest::newRow("connection refused") << Failure::Refused << 0 << "refused";
    QTest::newRow("proxy refused") << Failure::ProxyRefused << 0 << "refused";
    QTest::newRow("stalled") << Failure::Stalled << 200 << "No data";
    QTest::newRow("proxy port out of range") << Failure::BadProxyPort << 0 << "proxy port";
    // clang-format on
}

void tst_HttpClient::failures()
{
    QFETCH(Failure, failure);
    QFETCH(int, status);
    QFETCH(QString, errorPart);

    // 200000 bytes, large enough that dropped and stalled replies can be checked as strict
    // prefixes of it.
    const QByteArray whole = binaryBody(200000);
    LoopbackHttpServer server;
    server.serve("/broken", "oops\n", 500);
    server.serveDropped("/half", whole);
    server.serveSlowly("/stall", whole, 2, 60s);
    NetworkHttpClient client;
    ProgressLog log;
    client.setProgress(&log);

    // The default path /missing is not served, so it yields the 404 row. The two proxy rows keep
    // this URL because they fail before the request reaches the server.
    QString url = server.url("/missing");
    switch (failure) {
    case Failure::NotFound:
        break;
    case Failure::ServerError:
        url = server.url("/broken");
        break;
    case Failure::Dropped:
        url = server.url("/half");
        break;
    case Failure::Refused:
        url = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
        break;
    case Failure::ProxyRefused:
        client.setProxyHost(QStringLiteral("127.0.0.1"));
        client.setProxyPort(closedPort());
        break;
    case Failure::Stalled:
        // The stall route sends 2 pieces 60 s apart; a 300 ms stall timeout ends the request long
        // before the second piece arrives.
        client.setStallTimeout(300ms);
        url = server.url("/stall");
        break;
    case Failure::BadProxyPort:
        client.setProxyHost(QStringLiteral("127.0.0.1"));
        // 70000 is above 65535, the largest TCP port, so the client must reject it with an error
        // mentioning the proxy port.
        client.setProxyPort(70000);
        break;
    }

    const HttpReply reply = client.get(url);

    QVERIFY(!reply.ok);
    // Status is 0 when no HTTP reply arrived; dropped and stalled requests keep 200 because the
    // headers had already come.
    QCOMPARE(reply.status, status);
    QVERIFY2(reply.error.contains(errorPart, Qt::CaseInsensitive), qPrintable(reply.error));
    // What arrived before the failure is kept and must be an exact prefix of the full body.
    if (failure == Failure::Dropped || failure == Failure::Stalled) {
        QVERIFY(reply.body.size() < whole.size());
        QVERIFY(whole.startsWith(reply.body));
    }
    // An error status still returns the server's body.
    if (failure == Failure::ServerError)
        QCOMPARE(reply.body, QByteArray("oops\n"));
    // begin and end also when it fails
    QCOMPARE(log.count(ProgressLog::Kind::Begin), 1);
    // Begin and end are reported even when the request fails.
    QCOMPARE(log.events.first().kind, ProgressLog::Kind::Begin);
    QCOMPARE(log.count(ProgressLog::Kind::End), 1);
    QCOMPARE(log.events.last().kind, ProgressLog::Kind::End);
    // The client must be free again after a failure, ready to take the next get.
    QVERIFY(!client.busy());
}

void tst_HttpClient::eventLoopRunsAndSecondRequestIsRefused()
{
    const QByteArray body = binaryBody(40000);
    LoopbackHttpServer server;
    server.serveSlowly("/slow", body, 4, 100ms);
    server.serve("/other", "other\n");
    NetworkHttpClient client;
    ProgressLog log;
    client.setProgress(&log);

    // The ticker fires every 20 ms and only acts while the first get is busy. Its first busy tick
    // issues a second get, which must be refused at once.
    int ticksWhileBusy = 0;
    bool secondTried = false;
    HttpReply second;
    // Starting from ok = true means the later !ok check proves that a refusal reply was actually
    // assigned.
    second.ok = true;
    QTimer ticker;
    ticker.setInterval(20ms);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (!client.busy())
            return;
        ++ticksWhileBusy;
        if (!secondTried) {
            secondTried = true;
            second = client.get(server.url("/other"));
        }
    });
    ticker.start();
    const HttpReply first = client.get(server.url("/slow"));
    ticker.stop();

    // The slow body takes about 400 ms (4 pieces, 100 ms apart), so at least 2 busy ticks show the
    // event loop ran during get.
    QVERIFY(ticksWhileBusy >= 2);
    QVERIFY(secondTried);
    QVERIFY(!second.ok);
    QVERIFY(!second.error.isEmpty());
    QVERIFY2(first.ok, qPrintable(first.error));
    QVERIFY(first.body == body);
    QVERIFY(!client.busy());
    // Only one request reached the server: the refused get sent nothing.
    QCOMPARE(server.requests().size(), 1);
    // the refused call sent no events into the running transfer's progress
    const QString fault = log.fault(body.size(), body.size());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_HttpClient::disconnectAbortsSlowBody()
{
    const QByteArray body = binaryBody(80000);
    LoopbackHttpServer server;
    server.serveSlowly("/slow", body, 8, 100ms);
    server.serve("/next", "next\n");
    NetworkHttpClient client;
    ProgressLog log;
    client.setProgress(&log);
    // With 80000 bytes in 8 pieces, 2 * 80000 / 8 = 20000, so the disconnect happens in the middle
    // of the body.
    connect(&server, &LoopbackHttpServer::chunkSent, this, [&](const QByteArray &, qint64 sent) {
        if (sent == 2 * body.size() / 8)
            client.disconnect();
    });

    const HttpReply reply = client.get(server.url("/slow"));

    QVERIFY(!reply.ok);
    // The headers had arrived, so the status is 200 even though the reply failed.
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.error.isEmpty());
    QVERIFY(reply.body.size() < body.size());
    QCOMPARE(log.count(ProgressLog::Kind::End), 1);
    QCOMPARE(log.events.last().kind, ProgressLog::Kind::End);
    QVERIFY(!client.busy());
    // The server must see its connection closed, not merely abandoned.
    QTRY_COMPARE(server.openConnections(), 0);

    // After a disconnect the same client must still complete a fresh request.
    const HttpReply next = client.get(server.url("/next"));
    QVERIFY2(next.ok, qPrintable(next.error));
    QCOMPARE(next.body, QByteArray("next\n"));
}

void tst_HttpClient::disconnectClosesIdleConnection()
{
    LoopbackHttpServer server;
    server.serve("/a", "a\n");
    NetworkHttpClient client;

    QVERIFY(client.get(server.url("/a")).ok);
    QVERIFY(client.get(server.url("/a")).ok);
    client.disconnect();
    QTRY_COMPARE(server.openConnections(), 0);
    QVERIFY(client.get(server.url("/a")).ok);

    const auto &requests = server.requests();
    QCOMPARE(requests.size(), 3);
    // The first two requests share one kept-alive connection; after disconnect, the third must
    // open a new one.
    QCOMPARE(requests[1].connection, requests[0].connection); // kept alive until then
    QVERIFY(requests[2].connection != requests[1].connection);
}

void tst_HttpClient::destroyedDuringRequest_data()
{
    // Chooses where the client is deleted: from inside the work() progress callback, or from the
    // server's chunkSent signal.
    QTest::addColumn<bool>("fromListener");
    QTest::newRow("from the event loop") << false;
    QTest::newRow("from the progress listener") << true;
}

void tst_HttpClient::destroyedDuringRequest()
{
    QFETCH(bool, fromListener);

    const QByteArray body = binaryBody(80000);
    LoopbackHttpServer server;
    server.serveSlowly("/slow", body, 8, 100ms);
    // Allocated on the heap so it can be deleted while its own get is still running; the QPointer
    // becomes null on deletion.
    auto *client = new NetworkHttpClient;
    QPointer<NetworkHttpClient> alive(client);
    ProgressLog log;
    client->setProgress(&log);
    // Stays -1 until destroy runs; it then records how many events existed at the moment of
    // deletion.
    qsizetype eventsAtDeath = -1;
    // Both hooks can fire again after deletion, so the QPointer check prevents a second delete.
    auto destroy = [&] {
        if (!alive)
            return;
        eventsAtDeath = log.events.size();
        delete client;
    };
    if (fromListener) {
        log.onEvent = [&](ProgressLog::Kind kind) {
            if (kind == ProgressLog::Kind::Work)
                destroy();
        };
    } else {
        connect(&server, &LoopbackHttpServer::chunkSent, this,
                [&](const QByteArray &, qint64 sent) {
                    // Fires once more than 20000 bytes (a quarter of 80000) have gone out.
                    if (sent > body.size() / 4)
                        destroy();
                });
    }

    // The call goes through the interface pointer, and get must still return a failed reply after
    // the client was deleted during it.
    vidmo::IHttpClient *http = client;
    const HttpReply reply = http->get(server.url("/slow"));

    QVERIFY(!alive);
    QVERIFY(!reply.ok);
    QVERIFY(!reply.error.isEmpty());
    // No progress event may arrive after the client is gone.
    QCOMPARE(log.events.size(), eventsAtDeath); // nothing reached the listener afterwards
    QTRY_COMPARE(server.openConnections(), 0);
}

void tst_HttpClient::throughTinyproxy()
{
    // The test fails rather than skips when no proxy is configured.
    const int port = proxyPort();
    if (port <= 0)
        QFAIL("VIDMO_TEST_PROXY_PORT is not set: start tinyproxy (scripts/services.sh)");

    LoopbackHttpServer server;
    server.serve("/actual/version.txt", "2.5\n");
    NetworkHttpClient client;
    client.setProxyHost(QStringLiteral("127.0.0.1"));
    client.setProxyPort(port);

    const HttpReply proxied = client.get(server.url("/actual/version.txt"));
    QVERIFY2(proxied.ok, qPrintable(proxied.error));
    QCOMPARE(proxied.body, QByteArray("2.5\n"));
    QCOMPARE(server.requests().size(), 1);
    // The proxy adds a Via header naming itself, and must pass the client's User-Agent through
    // unchanged.
    QVERIFY2(server.requests()[0].header("Via").contains("tinyproxy"),
             server.requests()[0].header("Via").constData());
    QCOMPARE(server.requests()[0].header("User-Agent"),
             QByteArray("Mozilla/3.0 (compatible; Indy Library)"));

    // The proxy answers for a server it cannot reach.
    const HttpReply unreachable = client.get(
        QStringLiteral("http://127.0.0.1:%1/actual/version.txt").arg(closedPort()));
    QVERIFY(!unreachable.ok);
    // Status 400 or above shows that the proxy itself answered with an error status for the
    // unreachable target.
    QVERIFY2(unreachable.status >= 400, qPrintable(unreachable.error));

    // An empty host means no proxy, whatever the port; it applies to the next request.
    client.setProxyHost(QString());
    // With the host cleared, this request goes direct, so the server sees no Via header.
    const HttpReply direct = client.get(server.url("/actual/version.txt"));
    QVERIFY2(direct.ok, qPrintable(direct.error));
    QCOMPARE(server.requests().size(), 2);
    QVERIFY(!server.requests()[1].hasHeader("Via"));
}

// Uses the standard Qt test main, unlike the WebEngine test, which exits early.
QTEST_MAIN(tst_HttpClient)
#include "tst_httpclient.moc"
