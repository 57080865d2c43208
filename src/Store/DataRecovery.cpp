#include "Store/DataRecovery.h"

#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace DataRecovery {

QByteArray bytesOf(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::QByteArray:
        return stored.toByteArray();
    case QMetaType::QString:
        return stored.toString().toUtf8();
    case QMetaType::QStringList:
        return stored.toStringList().join(u'\n').toUtf8();
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
        return QJsonDocument::fromVariant(stored).toJson();
    default:
        return stored.toString().toUtf8();
    }
}

QString preserve(const SettingKey &key, const QVariant &stored)
{
    return preserveNamed(QString(key.name), stored);
}

QString preserveNamed(const QString &name, const QVariant &stored)
{
    const QByteArray bytes = bytesOf(stored);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12);
    // A name from the file becomes part of a path: only its plain characters do.
    QString safeName;
    for (const QChar c : name)
        safeName.append(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' ? c : u'_');
    const QString path = Paths::dataDirectory() + u"/recovery/"_s + safeName.left(80) + u'-'
        + QString::fromLatin1(digest) + u".txt"_s;
    // The same unreadable value is met at every start; one copy is enough.
    if (QFileInfo::exists(path))
        return path;
    return SafeFile::write(path, bytes) ? path : QString();
}

} // namespace DataRecovery
