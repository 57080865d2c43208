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
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file holds two short strings; anything large is not ours.
    if (file.size() > 64 * 1024) {
        qCDebug(lcModels).noquote() << file.fileName() << u"is too large to hold keys; taken as no keys";
        return std::nullopt;
    }
    return Json::attempt(lcModels(), file.fileName(), [&] {
        const Json::ObjectReader reader(Json::parseObject(file.readAll()));
        return Credentials{reader.string("apiKey"_L1), reader.string("apiSecret"_L1)};
    });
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
    if (!QFile::exists(path))
        return true;
    return QFile::remove(path);
}

} // namespace TallypupCredentialStore
