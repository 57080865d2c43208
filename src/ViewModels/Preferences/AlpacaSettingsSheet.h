#pragma once

#include "Market/Brokerage/AlpacaClient.h"

#include <QColor>
#include <QString>
#include <QUrl>

// The brokerage key sheet without its widgets: its texts, the status line's
// colour and whether the typed keys are the ones in use.
namespace AlpacaSettingsSheet {

// Where the keys are kept and what that means on this machine, naming the file.
QString note(const QString &keyFilePath);
// Green only for an outcome that works (keys in place, saved, connected);
// orange for anything to look at, a failed save above all.
QColor statusColor(const QString &status);
// The fields, trimmed, differ from the pair the requests send: they take
// effect only once saved.
bool hasUnsavedKeys(const QString &typedKey, const QString &typedSecret, const AlpacaKeyPair &inUse);
QString unsavedKeysHint();
// The brokerage's sign-up page.
QUrl signUpUrl();

} // namespace AlpacaSettingsSheet
