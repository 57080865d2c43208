#pragma once

#include "Foundation/Settings.h"
#include "Store/Services/LifecycleEvents.h"
#include "Store/PetStore.h"

#include "fakes/FakeClock.h"

#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Reads the store's private running state that no public member shows.
struct PetStoreTestAccess {
    static int marketFailures(const PetStore &store) { return store.m_consecutiveMarketRefreshFailures; }
    static void setMarketFailures(PetStore &store, int count) { store.m_consecutiveMarketRefreshFailures = count; }
    static bool isMarketPolling(const PetStore &store) { return store.m_marketPollingTask.has_value(); }
    static bool isNewsPolling(const PetStore &store) { return store.m_newsPollingTask.has_value(); }
    static int observerCount(const PetStore &store)
    {
        return int(store.m_defaultCenterObservations.size() + store.m_workspaceObservations.size());
    }
    static bool hasEstablishedNewsBaseline(const PetStore &store) { return store.m_hasEstablishedNewsBaseline; }
    static QStringList notifiedNewsOrder(const PetStore &store) { return store.m_notifiedNewsOrder; }
    static QSet<QString> broadcastedNewsIDs(const PetStore &store) { return store.m_broadcastedNewsIDs; }
    static void setLatestJin10News(PetStore &store, QList<StockNews> news) { store.m_latestJin10News = std::move(news); }
    static int latestJin10NewsCount(const PetStore &store) { return int(store.m_latestJin10News.size()); }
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

class FakeSpeech final : public SpeechOutput {
public:
    explicit FakeSpeech(int *stops) : m_stops(stops) { }
    void stopImmediately() override { ++*m_stops; }

private:
    int *m_stops;
};

class FakeAudioMonitor final : public AudioOutputMonitor {
public:
    AudioOutputRoute route;
    AudioOutputRoute currentRoute() const override { return route; }
};

// A store on its own settings file in a temporary folder, with time stopped.
class StoreTest : public ::testing::Test {
protected:
    QString settingsPath() const { return m_dir.path() + QStringLiteral("/config/tallypup/tallypup.conf"); }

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

// Every field the store restores at start, as text, keyed by the settings key it comes from.
QMap<QString, QString> restoredState(const PetStore &store);

Position holding(const QString &name, std::optional<QString> symbol, double value = 1000, double change = 1);
