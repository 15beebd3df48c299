/*
 * Keeps one running program per program directory and lets a second start hand over to it. claim
 * first tries to register a session bus name derived from a hash of the directory; if that name is
 * taken, it calls Activate on the holder and ends when a reply comes. It then takes a lock file
 * and opens a local socket under the runtime directory, or, if the lock is held, sends the request
 * line to that socket and ends on the expected answer. A program that claimed the bus still goes
 * on to take the lock, so it answers both ways; both routes end in activationRequested. If an
 * owner exists but never answers, claim returns true and the program runs anyway.
 */
#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace vidmo {

namespace {

const char ObjectPath[] = "/org/vidmo/Player";
const char Interface[] = "org.vidmo.Player";
// The line a second start sends and the line the running program returns; both end in a newline.
const QByteArray Request = "activate\n";
const QByteArray Answer = "ok\n";
// Applied to each separate wait below, not to the exchange as a whole.
constexpr int AnswerTimeoutMs = 5000;

// The program directory as one short key: the same for every spelling of
// the path, different for every other installation.
QString directoryKey(const QString &programDir)
{
    // canonicalFilePath is empty for a path that does not exist; the absolute path then stands in,
    // so the key is never built from nothing.
    QString path = QFileInfo(programDir).canonicalFilePath();
    if (path.isEmpty())
        path = QDir(programDir).absolutePath();
    // The first 16 hex digits of the SHA-1 hash, 64 bits of it.
    return QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString runtimeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temporary directory where no runtime location is known.
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

} // namespace

SingleInstance::SingleInstance(const QString &programDir)
    : QObject(nullptr), m_programDir(programDir), m_busName(busName(programDir))
{}

SingleInstance::~SingleInstance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Only when this object holds the path, which happens only after claimBus succeeded.
    if (bus.isConnected() && bus.objectRegisteredAt(QString::fromLatin1(ObjectPath)) == this) {
        bus.unregisterObject(QString::fromLatin1(ObjectPath));
        bus.unregisterService(m_busName);
    }
}

QString SingleInstance::busName(const QString &programDir)
{
    // A bus name element must not begin with a digit.
    return QString::fromLatin1(Interface) + QStringLiteral(".d") + directoryKey(programDir);
}

QString SingleInstance::localName(const QString &programDir)
{
    return runtimeDir() + QStringLiteral("/vidmo-player-") + directoryKey(programDir);
}

bool SingleInstance::claim()
{
    // A bus name that is taken but whose holder does not reply falls through to the local way.
    if (!claimBus() && askOnBus())
        return false;
    if (!claimLocal() && askLocally())
        return false;
    // Whoever holds the name or the lock does not answer: run rather than not at all.
    return true;
}

bool SingleInstance::claimBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true; // no bus: the local way decides
    // DontQueueService fails at once instead of waiting in line for the name; DontAllowReplacement
    // keeps a later start from taking it over.
    const auto reply = bus.interface()->registerService(
        m_busName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply or any outcome other than ServiceRegistered, such as the name already being
    // owned, means not claimed.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    // ExportScriptableSlots exposes only Q_SCRIPTABLE slots, here Activate, under the class's
    // D-Bus interface.
    bus.registerObject(QString::fromLatin1(ObjectPath), this,
                       QDBusConnection::ExportScriptableSlots);
    return true;
}

bool SingleInstance::askOnBus()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        m_busName, QString::fromLatin1(ObjectPath), QString::fromLatin1(Interface),
        QStringLiteral("Activate"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block,
                                                                  AnswerTimeoutMs);
    // An error reply or a timeout gives some other message type, so both count as no answer.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::claimLocal()
{
    const QString name = localName(m_programDir);
    m_lock = std::make_unique<QLockFile>(name + QStringLiteral(".lock"));
    // Held as long as the program runs, however long; a lock left by a
    // program that ended without removing it is taken over.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 tries once and returns at once.
    if (!m_lock->tryLock(0))
        return false;
    // Listening would fail while an old socket of the same name remains.
    QLocalServer::removeServer(name); // a socket left by a crash
    m_server = new QLocalServer(this);
    // Only the same user can connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answerLocal);
    m_server->listen(name);
    return true;
}

bool SingleInstance::askLocally()
{
    QLocalSocket socket;
    socket.connectToServer(localName(m_programDir));
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    // Reads until at least as many bytes as the answer has arrived; each wait may last up to the
    // timeout.
    while (socket.bytesAvailable() < Answer.size()) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    return socket.readAll().startsWith(Answer);
}

void SingleInstance::answerLocal()
{
    // Takes every pending connection, since one signal can stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // A socket frees itself once the peer or this side disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial request returns and waits for the next readyRead.
            if (socket->bytesAvailable() < Request.size())
                return;
            // Exactly the request's length is read; anything else gets no answer and is only
            // disconnected.
            if (socket->read(Request.size()) == Request) {
                socket->write(Answer);
                socket->flush();
                // The answer is written and flushed first, so the second start gets its reply
                // before this program comes to the front.
                Activate();
            }
            socket->disconnectFromServer();
        });
    }
}

// Bus callers and local socket requests both end here.
void SingleInstance::Activate() { Q_EMIT activationRequested(); }

} // namespace vidmo
