#pragma once

#include "ProbeRegistry.h"

#include "Foundation/Settings.h"
#include "Store/AppSession.h"
#include "Store/Holdings.h"
#include "Store/MarketFeed.h"
#include "Store/NewsAndAlerts.h"
#include "Store/Preferences.h"
#include "Store/StoreStorage.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace Probe {

// The store's parts over a settings file of their own in a temporary folder,
// seeded by `seed` before anything reads it. Nothing polls or fetches: calls
// drive the parts' members directly.
class StoreParts {
public:
    explicit StoreParts(const std::function<void(Settings &)> &seed = {})
        : m_settings(m_dir.path() + QStringLiteral("/tallypup.conf"))
    {
        if (!m_dir.isValid())
            throw Error(QStringLiteral("cannot make a temporary settings folder"));
        if (seed)
            seed(m_settings);
        if (!m_settings.commit())
            throw Error(QStringLiteral("cannot write a temporary settings file"));
        m_storage = std::make_unique<StoreStorage>(m_settings);
        m_preferences = std::make_unique<Preferences>(*m_storage);
        m_holdings = std::make_unique<Holdings>(*m_storage);
        m_session = std::make_unique<AppSession>(nullptr, nullptr);
    }

    Settings &settings() { return m_settings; }
    StoreStorage &storage() { return *m_storage; }

    // A news part as the store makes it at start, without speech or an output monitor.
    std::unique_ptr<NewsAndAlerts> makeNews()
    {
        return std::make_unique<NewsAndAlerts>(*m_storage, *m_preferences, *m_holdings, *m_session, nullptr, nullptr);
    }

    // A market part as the store makes it at start, its tick books in the temporary folder.
    std::unique_ptr<MarketFeed> makeMarket()
    {
        return std::make_unique<MarketFeed>(*m_storage, *m_holdings, *m_session, *m_preferences,
                                            m_dir.path() + QStringLiteral("/intraday-ticks.json"));
    }

private:
    QTemporaryDir m_dir;
    Settings m_settings;
    std::unique_ptr<StoreStorage> m_storage;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Holdings> m_holdings;
    std::unique_ptr<AppSession> m_session;
};

} // namespace Probe
