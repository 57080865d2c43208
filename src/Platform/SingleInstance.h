#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;

// One running copy per user. The first launch takes a lock file and listens
// on a local socket beside it; a later launch finds the lock taken, asks the
// first copy (through the socket) to show itself, and exits. The lock, not
// the socket, decides who is first, so two launches racing each other cannot
// both win, and a lock left by a crashed copy is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // Files live in folder (created owner-only when missing).
    explicit SingleInstance(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/tallypup, else a per-user folder under the temp dir.
    static QString defaultFolder();

    // True when this process is now the running copy.
    bool claim();

    // From a later launch: asks the running copy to come to the front.
    // False when it could not be reached in time.
    bool notifyRunningInstance(std::chrono::milliseconds timeout = std::chrono::seconds(3));

    QString socketPath() const;

signals:
    // The running copy was asked to show itself by a later launch.
    void activationRequested();

private:
    void readRequest();

    QString m_folder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
