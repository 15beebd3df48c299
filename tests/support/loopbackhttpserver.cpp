/*
 * Serves canned HTTP/1.1 replies on the loopback interface. Routes set by serve, serveDropped,
 * serveSlowly and redirect are looked up by request path. accept gives each socket a heap
 * Connection; readyRead appends to its buffer, and process parses each complete request, records
 * it, emits requestReceived and passes it to respond. A slow route parks on its connection and is
 * fed by that connection's timer through sendNextChunk; further requests on it wait in the buffer
 * until the body ends. drop and the destructor remove connections and their signal links.
 */
#include "loopbackhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vidmo::test {

namespace {

// Codes not listed get the phrase "Status", so the status line keeps its three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Content-Length is added last from length, which respond always passes as the full body size,
// even for dropped routes that send half and slow routes that send it later.
QByteArray head(int status, const HttpHeaders &headers, qint64 length)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &h : headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    return out;
}

} // namespace

// Names are compared without case, so "content-length" matches "Content-Length".
bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// kind picks respond's branch; chunks and interval are used only by Slow. serveDropped and
// serveSlowly leave status at 200 and headers empty.
struct LoopbackHttpServer::Route
{
    enum class Kind {
        Body,
        Dropped,
        Slow
    };
    Kind kind = Kind::Body;
    int status = 200;
    QByteArray body;
    HttpHeaders headers;
    int chunks = 1;
    std::chrono::milliseconds interval{0};
};

// serial counts connections in accept order, from 1; slow holds the route through a shared_ptr, so
// replacing the route mid-body does not free it.
struct LoopbackHttpServer::Connection
{
    QTcpSocket *socket = nullptr;
    int serial = 0;
    QByteArray buffer;
    // The slow body being sent; requests that come meanwhile wait in buffer.
    std::shared_ptr<Route> slow;
    QByteArray slowPath;
    qint64 slowSent = 0;
    QTimer *timer = nullptr; // a child of the socket
};

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    // Port 0 lets the system pick a free port, which port() reads back; a failed listen shows as
    // isListening() false.
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Closing the listener first stops new connections from arriving during teardown.
    m_server->close();
    for (auto &entry : m_connections) {
        // Links are cut before abort, because abort can emit disconnected, and drop would then
        // erase from the map being walked; the timer is a child of the socket and is freed with
        // it.
        QObject::disconnect(entry.first, nullptr, this, nullptr);
        entry.second->timer->stop();
        entry.first->abort();
        delete entry.first;
    }
    m_connections.clear();
}

bool LoopbackHttpServer::isListening() const { return m_server->isListening(); }

quint16 LoopbackHttpServer::port() const { return m_server->serverPort(); }

QString LoopbackHttpServer::url(const QByteArray &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + QString::fromLatin1(path);
}

void LoopbackHttpServer::serve(const QByteArray &path, const QByteArray &body, int status,
                               const HttpHeaders &headers)
{
    auto route = std::make_shared<Route>();
    route->status = status;
    route->body = body;
    route->headers = headers;
    // A later route for the same path replaces the earlier one.
    m_routes.insert(path, route);
}

void LoopbackHttpServer::serveDropped(const QByteArray &path, const QByteArray &body)
{
    auto route = std::make_shared<Route>();
    route->kind = Route::Kind::Dropped;
    route->body = body;
    m_routes.insert(path, route);
}

void LoopbackHttpServer::serveSlowly(const QByteArray &path, const QByteArray &body, int chunks,
                                     std::chrono::milliseconds interval)
{
    auto route = std::make_shared<Route>();
    route->kind = Route::Kind::Slow;
    route->body = body;
    // Chunks below 1 become 1, so sendNextChunk never divides by zero.
    route->chunks = qMax(1, chunks);
    route->interval = interval;
    m_routes.insert(path, route);
}

void LoopbackHttpServer::redirect(const QByteArray &path, const QByteArray &location, int status)
{
    serve(path, "Moved to " + location + '\n', status,
          {{"Location", location}, {"Content-Type", "text/plain"}});
}

void LoopbackHttpServer::accept()
{
    // One newConnection signal can stand for several pending sockets, so the loop drains them all.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->serial = ++m_serial;
        connection->timer = new QTimer(socket);
        // The Connection lives on the heap behind the unique_ptr, so moving the pointer into the
        // map leaves this reference valid for the lambdas until drop erases it.
        Connection &c = *connection;
        m_connections.emplace(socket, std::move(connection));
        connect(c.timer, &QTimer::timeout, this, [this, &c] { sendNextChunk(c); });
        connect(socket, &QTcpSocket::readyRead, this, [this, &c] {
            c.buffer += c.socket->readAll();
            process(c);
        });
        // Captures the socket rather than the Connection, since drop looks it up and returns if it
        // is already gone.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    }
}

void LoopbackHttpServer::drop(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->second->timer->stop();
    // Cutting both links keeps any later signal from reaching a lambda that holds the freed
    // Connection; deleteLater is used because this runs from the socket's own signal.
    QObject::disconnect(socket, nullptr, this, nullptr);
    QObject::disconnect(it->second->timer, nullptr, this, nullptr);
    m_connections.erase(it);
    socket->deleteLater();
}

void LoopbackHttpServer::process(Connection &connection)
{
    // Parsing pauses while a slow body is in flight; sendNextChunk calls process again when it
    // ends, so queued requests are answered in order.
    while (!connection.slow) {
        const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Lines are split on '\n' and trimmed, so both CRLF and bare LF heads parse; a line with
        // no colon, or one starting with a colon, is skipped.
        const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // A missing or non-numeric Content-Length counts as 0.
        if (request.hasHeader("Content-Length"))
            length = request.header("Content-Length").toLongLong();
        // Waits for the whole body: a head ending at offset 100 with Content-Length 10 needs 114
        // bytes buffered.
        if (connection.buffer.size() < end + 4 + length)
            return;
        request.body = connection.buffer.mid(end + 4, length);
        connection.buffer.remove(0, end + 4 + length);

        QByteArray path = request.target;
        if (path.startsWith("http://")) {
            const qsizetype slash = path.indexOf('/', 7);
            path = slash < 0 ? QByteArray("/") : path.mid(slash);
        }
        const qsizetype query = path.indexOf('?');
        request.path = query < 0 ? path : path.left(query);
        request.connection = connection.serial;

        m_requests.append(request);
        Q_EMIT requestReceived(request);
        respond(connection, request);
        // A dropped route leaves the socket closing, so requests still in the buffer are not
        // answered.
        if (connection.socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void LoopbackHttpServer::respond(Connection &connection, const RecordedRequest &request)
{
    QTcpSocket *socket = connection.socket;
    // The lookup uses the path without the query, so "/a?x=1" is answered by the "/a" route.
    const std::shared_ptr<Route> route = m_routes.value(request.path);
    if (!route) {
        const QByteArray body = "not found\n";
        socket->write(head(404, {{"Content-Type", "text/plain"}}, body.size()) + body);
        return;
    }
    switch (route->kind) {
    case Route::Kind::Body:
        socket->write(head(route->status, route->headers, route->body.size()) + route->body);
        return;
    case Route::Kind::Dropped:
        socket->write(head(route->status, route->headers, route->body.size())
                      + route->body.left(route->body.size() / 2));
        socket->disconnectFromHost(); // after the pending bytes are written
        return;
    case Route::Kind::Slow:
        socket->write(head(route->status, route->headers, route->body.size()));
        connection.slow = route;
        connection.slowPath = request.path;
        connection.slowSent = 0;
        connection.timer->setInterval(route->interval);
        // The first chunk goes out at once and the timer sends the rest.
        sendNextChunk(connection);
        // The timer starts only when the first chunk did not end the body, as with chunks set to
        // 1.
        if (connection.slow)
            connection.timer->start();
        return;
    }
}

void LoopbackHttpServer::sendNextChunk(Connection &connection)
{
    const Route &route = *connection.slow;
    const qint64 size = route.body.size();
    // Ceiling division: 10 bytes in 3 chunks gives pieces of 4, 4 and 2; an empty body gives an
    // empty chunk and ends at once.
    const qint64 piece = (size + route.chunks - 1) / route.chunks;
    const QByteArray chunk = route.body.mid(connection.slowSent, piece);
    connection.socket->write(chunk);
    connection.slowSent += chunk.size();
    // Path and count are copied before the signal, because a listener may close the client, and
    // drop then frees this Connection.
    const QByteArray path = connection.slowPath;
    const qint64 sent = connection.slowSent;
    const bool done = sent >= size;
    if (done) {
        connection.slow.reset();
        connection.timer->stop();
    }
    QTcpSocket *socket = connection.socket;
    Q_EMIT chunkSent(path, sent);
    // A listener may have closed the client, and with it this connection.
    if (done && m_connections.count(socket))
        process(connection);
}

} // namespace vidmo::test
