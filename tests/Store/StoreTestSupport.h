#pragma once

#include "Foundation/Settings.h"
#include "Store/Services/LifecycleEvents.h"
#include "Store/PetStore.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeNotificationService.h"
#include "fakes/RecordingSpeech.h"
#include "support/TestPositions.h"

#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The store's running state that no part shows through its own interface.
struct StoreTestAccess {
    static void setMarketFailures(MarketFeed &market, int count) { market.m_consecutiveMarketRefreshFailures = count; }
    static int observerCount(const AppSession &session)
    {
        return int(session.m_applicationObservations.size() + session.m_workspaceObservations.size());
    }
    static void setLatestJin10News(NewsAndAlerts &news, QList<StockNews> items) { news.m_latestJin10News = std::move(items); }
    static int latestJin10NewsCount(const NewsAndAlerts &news) { return int(news.m_latestJin10News.size()); }
};

class FakeApplicationEvents final : public ApplicationEventSource {
public:
    bool active = true;
    bool anyWindowVisible = true;
    bool isActive() const override { return active; }
    bool isAnyWindowVisible() const override { return anyWindowVisible; }
};

class FakeWorkspaceEvents final : public WorkspaceEventSource {
};

// The system's default output as the store's monitors see it: the route, the
// monitor watching it now (if any) and how many the store made.
struct FakeAudioDevice {
    AudioOutputRoute route;
    int monitorsMade = 0;
    AudioOutputMonitor *watching = nullptr;

    // A monitor tells the store about the new route, as a real one would.
    void change(const AudioOutputRoute &to)
    {
        route = to;
        if (watching && watching->onRouteChange)
            watching->onRouteChange(to);
    }
};

class FakeAudioMonitor final : public AudioOutputMonitor {
public:
    explicit FakeAudioMonitor(std::shared_ptr<FakeAudioDevice> device)
        : m_device(std::move(device))
    {
        ++m_device->monitorsMade;
        m_device->watching = this;
    }
    ~FakeAudioMonitor() override
    {
        if (m_device->watching == this)
            m_device->watching = nullptr;
    }
    AudioOutputRoute currentRoute() const override { return m_device->route; }

    // Monitors of the device, made whenever the store asks for one.
    static AudioOutputMonitorFactory factory(std::shared_ptr<FakeAudioDevice> device)
    {
        return [device] { return std::make_unique<FakeAudioMonitor>(device); };
    }

private:
    std::shared_ptr<FakeAudioDevice> m_device;
};

// Services that record what the store says and posts: a speaker, an output
// (headphones unless told otherwise) and a desktop that accepts every
// notification (unless told otherwise). The pointers stay valid while the
// store that received the services lives.
struct RecordingServices {
    explicit RecordingServices(bool headphones = true)
    {
        auto speech = std::make_unique<RecordingSpeech>();
        speaker = speech.get();
        device->route = headphones ? AudioOutputRoute{QStringLiteral("耳机"), true}
                                   : AudioOutputRoute{QStringLiteral("内置扬声器"), false};
        auto service = std::make_unique<FakeNotificationService>();
        desktop = service.get();
        services.speaker = std::move(speech);
        services.makeAudioOutputMonitor = FakeAudioMonitor::factory(device);
        services.notifications = std::move(service);
    }

    RecordingSpeech *speaker = nullptr;
    std::shared_ptr<FakeAudioDevice> device = std::make_shared<FakeAudioDevice>();
    FakeNotificationService *desktop = nullptr;
    PetStoreServices services;
};

// A store on its own settings file in a temporary folder, with time stopped.
class StoreTest : public ::testing::Test {
protected:
    QString settingsPath() const { return m_dir.path() + QStringLiteral("/config/tallypup/tallypup.conf"); }
    QString ticksPath() const { return m_dir.path() + QStringLiteral("/data/tallypup/intraday-ticks.json"); }

    // Writes settings before the store starts, the way a previous run left them.
    void seed(const std::function<void(Settings &)> &write, const QString &path = {})
    {
        Settings settings(path.isEmpty() ? settingsPath() : path);
        write(settings);
        ASSERT_TRUE(settings.commit());
    }

    // Raw access for values our own writer would never produce.
    void seedRaw(const QString &key, const QVariant &value, const QString &path = {})
    {
        QSettings raw(path.isEmpty() ? settingsPath() : path, QSettings::IniFormat);
        raw.setValue(key, value);
        raw.sync();
    }

    PetStore &start(PetStoreServices services = {})
    {
        m_store.reset();
        m_settings = std::make_unique<Settings>(settingsPath());
        if (services.intradayTicksFile.isEmpty())
            services.intradayTicksFile = ticksPath();
        m_store = std::make_unique<PetStore>(*m_settings, std::move(services));
        return *m_store;
    }

    // What is on disk now, read by a fresh reader.
    std::unique_ptr<Settings> disk() const { return std::make_unique<Settings>(settingsPath()); }

    QTemporaryDir m_dir;
    FakeClock m_clock;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<PetStore> m_store;
};

// Counts every signal any part of the store sends, whatever it announces.
class StoreSignalCounter {
public:
    explicit StoreSignalCounter(const PetStore &store);
    int count() const;

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// Every field the store restores at start, as text, keyed by the settings key it comes from.
QMap<QString, QString> restoredState(const PetStore &store);

// The user's three lists as the store shows them, in their stored form.
struct ShownLists {
    QByteArray positions;
    QByteArray journal;
    QByteArray alerts;
    bool operator==(const ShownLists &) const = default;
};
ShownLists shownLists(const PetStore &store);
void PrintTo(const ShownLists &lists, std::ostream *out);

// A trade of 100 at 40 on the given day after one in October 2025.
TradeRecord journalEntry(const QString &name, const QString &symbol, qint64 day = 0);

// A file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString &path);

using TestPositions::holding;
