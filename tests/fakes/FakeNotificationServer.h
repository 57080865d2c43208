#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A freedesktop notification server for tests, on a bus connection of its
// own (a private bus): it records every call as received, answers Notify
// with numbers from 1 (the same number when replacing one of its own), and
// emits ActionInvoked and NotificationClosed when told.
class FakeNotificationServer final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        // What the server answered.
        uint id = 0;
    };

    // Takes the server's name and object path on bus.
    explicit FakeNotificationServer(QDBusConnection bus, QObject *parent = nullptr);
    ~FakeNotificationServer() override;

    bool isRegistered() const { return m_registered; }

    // The user clicked an action of notification id.
    bool invokeAction(uint id, const QString &actionKey);
    bool close(uint id, uint reason = 2);

    // Every method called, by name, in order.
    QStringList calls;
    QList<Received> notifications;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
    // Answer Notify with an error instead.
    bool refuses = false;

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

private:
    bool emitSignal(const QString &name, const QVariantList &arguments);

    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_nextId = 1;
    QList<uint> m_open;
};
