#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace vidmo {

// One running program per program directory, so that two players never share
// one Setting.ini. A second start asks the running program to come to the
// front and ends.
//
// The running program owns a name on the session bus, keyed by its program
// directory, so that separate installations keep apart. Without a session bus
// (a bare X session, a service account) a lock file and a local socket in the
// user's runtime directory do the same; the running program offers both, so a
// second start finds it whichever of the two it can reach.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vidmo.Player")

public:
    explicit SingleInstance(const QString &programDir);
    ~SingleInstance() override;

    // True when this is the only program of its directory and should run;
    // false when another runs and has been asked to come to the front.
    bool claim();

    static QString busName(const QString &programDir);
    static QString localName(const QString &programDir);

public Q_SLOTS:
    // Called over the bus by a second start.
    Q_SCRIPTABLE void Activate();

Q_SIGNALS:
    void activationRequested();

private:
    bool claimBus();
    bool askOnBus();
    bool claimLocal();
    bool askLocally();
    void answerLocal();

    QString m_programDir;
    QString m_busName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace vidmo
