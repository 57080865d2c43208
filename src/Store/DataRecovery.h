#pragma once

#include "Foundation/SettingsKeys.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Copies of stored values the program could not read, kept in the data
// folder so that nothing the user entered is lost before they decide.
namespace DataRecovery {

// The bytes a stored value stands for: data as it is, text as UTF-8.
QByteArray bytesOf(const QVariant &stored);

// Writes the value to Paths::dataDirectory()/recovery/<key>-<digest>.txt,
// once per distinct content. The path of the copy, or empty on failure.
QString preserve(const SettingKey &key, const QVariant &stored);
// The same for a stored name that may be no key of ours.
QString preserveNamed(const QString &name, const QVariant &stored);

} // namespace DataRecovery
