/*
 * Checks the Alpaca key sheet through its static functions, so no window, store or network is set
 * up. Status texts go in and a colour comes out, typed keys are compared with the pair in use, and
 * the note is searched for what it must and must not say.
 */
#include "ViewModels/Preferences/AlpacaSettingsSheet.h"

#include "Market/Brokerage/AlpacaCredentials.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Status = AlpacaCredentials;

TEST(AlpacaSettingsSheet, theStatusIsGreenOnlyForAnOutcomeThatWorks)
{
    // One status of each kind supplies the reference colours for the table below. They must
    // differ, or every row would pass whatever the colour.
    const QColor green = AlpacaSettingsSheet::statusColor(Status::kConfigured);
    const QColor orange = AlpacaSettingsSheet::statusColor(Status::kNotConfigured);
    ASSERT_NE(green, orange);
    // Comparing channels pins the hue but leaves the exact shade free to change.
    EXPECT_GT(green.greenF(), green.redF());
    EXPECT_GT(orange.redF(), orange.greenF());
    const struct {
        QString status;
        bool green;
    } cases[] = {
        {Status::kConfigured, true},
        {Status::kBundledEnabled, true},
        {Status::kSavedRefreshing, true},
        {Status::kRestoredBundled, true},
        {Status::kOvernightConnected, true},
        {Status::kConnectedWithoutQuotes, true},
        {Status::kNotConfigured, false},
        {Status::kIncomplete, false},
        {Status::kSaveFailed, false},
        {Status::kDisabled, false},
        {Status::kRemoveFailed, false},
        {Status::kStoredKeysUnsafe, false},
        {Status::kEnteredKeysUnsafe, false},
        {Status::kOvernightFailedPrefix + u"API Key 无效或没有行情权限"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlpacaSettingsSheet::statusColor(c.status), c.green ? green : orange) << c.status.toStdString();
}

// The comparison trims both fields first and needs both to match: emptying the secret alone counts
// as a change, while two empty fields against an empty pair do not.
TEST(AlpacaSettingsSheet, typedKeysAreUnsavedUntilTheyEqualThePairInUse)
{
    const AlpacaKeyPair inUse{u"PKTEST"_s, u"s3cret"_s};
    EXPECT_FALSE(AlpacaSettingsSheet::hasUnsavedKeys(u"PKTEST"_s, u"s3cret"_s, inUse));
    EXPECT_FALSE(AlpacaSettingsSheet::hasUnsavedKeys(u" PKTEST\n"_s, u"s3cret "_s, inUse)) << "saving would only trim";
    EXPECT_TRUE(AlpacaSettingsSheet::hasUnsavedKeys(u"PKTES"_s, u"s3cret"_s, inUse));
    EXPECT_TRUE(AlpacaSettingsSheet::hasUnsavedKeys(u"PKTEST"_s, QString(), inUse));
    EXPECT_FALSE(AlpacaSettingsSheet::hasUnsavedKeys(QString(), QString(), {}));
}

TEST(AlpacaSettingsSheet, theNoteNamesTheKeyFileAndThisPlatform)
{
    const QString note = AlpacaSettingsSheet::note(u"/home/ann/.local/share/tallypup/market-data-credentials.json"_s);
    EXPECT_TRUE(note.contains(u"/home/ann/.local/share/tallypup/market-data-credentials.json"_s));
    EXPECT_TRUE(note.contains(u"只有当前用户可以读取"_s));
    // Keys are kept in a file here, so wording about a Mac or its keychain would mislead the user.
    EXPECT_FALSE(note.contains(u"Mac"_s));
    EXPECT_FALSE(note.contains(u"钥匙串"_s));
    EXPECT_EQ(AlpacaSettingsSheet::signUpUrl().scheme(), u"https"_s);
    EXPECT_EQ(AlpacaSettingsSheet::signUpUrl().path(), u"/signup"_s);
}
