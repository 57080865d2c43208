/*
 * Checks that each listed preference gets its default, its validation, its change signal and its
 * place in the settings file from its declaration. One table-driven test takes every preference
 * through the same round: open on an empty file, change, save, reopen, then reopen on a value that
 * must be refused. A second test covers preferences that are written as soon as they change. Both
 * build a Preferences over a storage over the settings file, and reopening that chain stands for a
 * restart of the program.
 */
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// One preference seen only through its declaration: its getter and setter,
// its signal (by name), its key, and what its value looks like stored.
struct Declared {
    // Serves both as the trace label and as the stem of the signal's name, so it must match the
    // signal exactly.
    const char *name;
    const SettingKey &key;
    std::function<bool(const Preferences &)> isDefault;
    std::function<void(Preferences &)> change;
    std::function<bool(const Preferences &)> isChanged;
    // The changed value as the settings hold it.
    QVariant stored;
    // A stored value the declaration must refuse (the default stays).
    QVariant refused;
};

// Looks the signal up at run time: "priceColorStyle" becomes "priceColorStyleChanged()". For a
// name without such a signal the index is -1 and the returned method is invalid, which makes the
// spy built on it invalid too.
QMetaMethod changedSignal(const QObject &object, const char *name)
{
    const QMetaObject *meta = object.metaObject();
    const QByteArray signature = QByteArray(name) + QByteArrayLiteral("Changed()");
    return meta->method(meta->indexOfSignal(signature.constData()));
}

// A file that cannot be opened reads as empty bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PreferencesTest : public StoreTest {
protected:
    // Built from the bottom up, since each object is constructed over the one before it. A second
    // call replaces the settings and the storage, so a Preferences from an earlier call must not
    // be used after it.
    std::unique_ptr<Preferences> open()
    {
        m_settings = std::make_unique<Settings>(settingsPath());
        m_storage = std::make_unique<StoreStorage>(*m_settings);
        return std::make_unique<Preferences>(*m_storage);
    }

    // A member of the derived class, so it is destroyed before m_settings, which comes from the
    // base and which it was built on.
    std::unique_ptr<StoreStorage> m_storage;
};

TEST_F(PreferencesTest, aDeclarationAloneGivesDefaultValidationSignalAndSave)
{
    // Made once and captured by the table's functions, so that the id assigned, the id compared
    // and the text expected in the file are the same.
    const QUuid held = QUuid::createUuid();
    const Declared cases[] = {
        {"returnAnimationEnabled", Keys::returnAnimationEnabled,
         [](const Preferences &p) { return p.returnAnimationEnabled(); },
         [](Preferences &p) { p.setReturnAnimationEnabled(false); },
         [](const Preferences &p) { return !p.returnAnimationEnabled(); }, u"false"_s, u"maybe"_s},
        {"returnAnimationIntervalSeconds", Keys::returnAnimationInterval,
         [](const Preferences &p) { return p.returnAnimationIntervalSeconds() == 30; },
         [](Preferences &p) { p.setReturnAnimationIntervalSeconds(60); },
         [](const Preferences &p) { return p.returnAnimationIntervalSeconds() == 60; }, u"60"_s, u"45"_s},
        {"priceColorStyle", Keys::priceColorStyle,
         [](const Preferences &p) { return p.priceColorStyle() == PriceColorStyle::redUpGreenDown; },
         [](Preferences &p) { p.setPriceColorStyle(PriceColorStyle::greenUpRedDown); },
         [](const Preferences &p) { return p.priceColorStyle() == PriceColorStyle::greenUpRedDown; },
         u"greenUpRedDown"_s, u"blue"_s},
        {"returnDisplayPositionID", Keys::returnDisplayPositionID,
         [](const Preferences &p) { return !p.returnDisplayPositionID(); },
         [held](Preferences &p) { p.setReturnDisplayPositionID(held); },
         [held](const Preferences &p) { return p.returnDisplayPositionID() == held; }, Identifiers::uuidText(held),
         u"not-a-uuid"_s},
        {"newsProviders", Keys::newsProviders,
         [](const Preferences &p) {
             return p.newsProviders() == std::set{NewsProvider::clsTelegraph, NewsProvider::jin10Flash};
         },
         [](Preferences &p) { p.setNewsProviders({NewsProvider::sinaFinance, NewsProvider::eastMoney}); },
         [](const Preferences &p) { return p.newsProviders() == std::set{NewsProvider::eastMoney, NewsProvider::sinaFinance}; },
         QStringList{u"eastMoney"_s, u"sinaFinance"_s}, QStringList{u"reuters"_s}},
    };
    for (const Declared &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path. Without this, the refused value seeded by the case before
        // would still be in the file.
        QFile::remove(settingsPath());
        auto preferences = open();
        EXPECT_TRUE(c.isDefault(*preferences)) << "nothing stored: the default";

        QSignalSpy changed(preferences.get(), changedSignal(*preferences, c.name));
        ASSERT_TRUE(changed.isValid());
        c.change(*preferences);
        // The same change twice: the count of one below shows that an equal value is recognised
        // before anything is announced.
        c.change(*preferences);
        EXPECT_EQ(changed.count(), 1) << "the second, equal assignment announces nothing";
        EXPECT_FALSE(disk()->contains(c.key)) << "written with the others, not on its own";

        preferences->save();
        // Reads the file without the program's own reader, so that the stored form itself is
        // checked, not merely that writing and reading agree.
        QSettings raw(settingsPath(), QSettings::IniFormat);
        EXPECT_EQ(raw.value(QString(c.key.name)), c.stored);
        EXPECT_TRUE(c.isChanged(*open())) << "read back at the next start";

        // A value of the wrong kind or outside the permitted choices, such as 45 for the interval,
        // must give the default of 30 and not the 60 saved before.
        seedRaw(QString(c.key.name), c.refused);
        EXPECT_TRUE(c.isDefault(*open())) << "a refused stored value leaves the default";
    }
}

TEST_F(PreferencesTest, aPreferenceSavedOnItsOwnIsWrittenWhenItChangesButNotWhileBeingRead)
{
    seed([](Settings &s) { s.setString(Keys::intradaySession, u"afterHours"_s); });
    // Taken before opening: equal bytes afterwards show that reading a stored value does not pass
    // for a change and write the file again.
    const QByteArray before = fileBytes(settingsPath());
    auto preferences = open();
    EXPECT_EQ(preferences->selectedIntradaySession(), USExtendedSession::afterHours);
    EXPECT_FALSE(m_settings->hasPendingChanges());
    EXPECT_EQ(fileBytes(settingsPath()), before);

    preferences->setNotificationsEnabled(false);
    preferences->setSelectedIntradaySession(std::nullopt);
    // No save() has been called, so whatever is found here was written by the setters.
    const auto stored = disk();
    EXPECT_EQ(stored->readBool(Keys::notificationsEnabled), false);
    EXPECT_FALSE(stored->contains(Keys::intradaySession)) << "none is a missing key";
}
