/*
 * Keeps the key pair as a small JSON object in one file under the data folder. load() is
 * loadChecked() without the file-type flag, so both read by the same rules. Reading checks the
 * kind and size of the file first, then narrows permissions, then parses; save() sets the
 * permissions as part of the write.
 */
#include "Models/CredentialStore.h"

#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"
#include "Foundation/StrictJson.h"
#include "Models/ModelsLog.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace TallypupCredentialStore {

QString directoryPath()
{
    return Paths::dataDirectory();
}

QString filePath()
{
    return directoryPath() + u'/' + QString(fileName);
}

std::optional<Credentials> load()
{
    return loadChecked().credentials;
}

Loaded loadChecked()
{
    Loaded loaded;
    const QString path = filePath();
    // The file holds two short strings; anything large is not ours.
    const SafeFile::ReadResult file = SafeFile::readRegular(path, 64 * 1024);
    switch (file.outcome) {
    case SafeFile::ReadResult::Outcome::read:
        break;
    case SafeFile::ReadResult::Outcome::notRegularFile:
        qCDebug(lcModels).noquote() << path << u"is not a regular file; taken as no keys";
        loaded.notRegularFile = true;
        return loaded;
    case SafeFile::ReadResult::Outcome::tooLarge:
        qCDebug(lcModels).noquote() << path << u"is too large to hold keys; taken as no keys";
        return loaded;
    // Both cases return with notRegularFile still false, so a caller cannot tell a missing file
    // from one that failed to read.
    case SafeFile::ReadResult::Outcome::missing:
    case SafeFile::ReadResult::Outcome::failed:
        return loaded;
    }
    // Older versions, or a copy made by hand, may have left the keys readable by others.
    SafeFile::narrowToOwner(directoryPath());
    // Narrowing comes before parsing, so a file whose content does not decode still ends up closed
    // to other users.
    SafeFile::narrowToOwner(path);
    // Both strings are read in one attempt, so a file lacking either gives no credentials instead
    // of half a pair.
    loaded.credentials = Json::attempt(lcModels(), path, [&] {
        const Json::ObjectReader reader(Json::parseObject(file.bytes));
        return Credentials{reader.string("apiKey"_L1), reader.string("apiSecret"_L1)};
    });
    return loaded;
}

bool save(const QString &apiKey, const QString &apiSecret)
{
    QJsonObject object;
    object.insert("apiKey"_L1, apiKey);
    object.insert("apiSecret"_L1, apiSecret);
    SafeFile::Options options;
    options.permissions = SafeFile::kOwnerReadWrite;
    options.directoryPermissions = SafeFile::kOwnerOnlyDirectory;
    return SafeFile::write(filePath(), Json::compact(object), options);
}

bool remove()
{
    const QString path = filePath();
    // QFile::remove() reports false for a file that is not there, so absence is settled first and
    // counts as success.
    if (!QFile::exists(path))
        return true;
    return QFile::remove(path);
}

} // namespace TallypupCredentialStore
