#include "Store/StoreStorage.h"

#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Store/DataRecovery.h"
#include "Store/StoreLog.h"

using namespace Qt::Literals::StringLiterals;

StoreStorage::StoreStorage(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

bool StoreStorage::commitSettings()
{
    const bool written = m_settings.commit();
    if (written)
        m_commitRetry.reset();
    else if (!m_commitRetry)
        m_commitRetry = Clock::current().schedule(kCommitRetryDelay, [this] {
            // The handle goes before the attempt, which may need a new one.
            auto finished = std::move(m_commitRetry);
            commitSettings();
        });
    setProblem(Problem::settingsWrite,
               written ? std::nullopt
                       : std::optional(u"设置无法写入磁盘（"_s + m_settings.lastError()
                                       + u"），改动仍保留在内存中，下次保存时会重试。"_s));
    return written;
}

void StoreStorage::setProblem(Problem problem, std::optional<QString> message)
{
    if (message)
        m_problems.insert(problem, *message);
    else
        m_problems.remove(problem);
    std::optional<QString> text;
    if (!m_problems.isEmpty())
        text = QStringList(m_problems.values()).join(u'\n');
    if (text == m_storageError)
        return;
    m_storageError = std::move(text);
    emit storageErrorChanged();
}

void StoreStorage::writeEncoded(const SettingKey &key, Problem problem, const QString &unencodable,
                                const std::function<QByteArray()> &encode)
{
    QByteArray data;
    try {
        data = encode();
    } catch (const Json::EncodeError &error) {
        qCDebug(lcStore).noquote() << key.name << u"not written, it cannot be encoded:" << error.what();
        setProblem(problem, unencodable);
        return;
    }
    setProblem(problem, std::nullopt);
    m_settings.setData(key, data);
    commitSettings();
}

void StoreStorage::noteUnreadable(const SettingKey &key, const QString &what, const QString &whenOverwritten)
{
    const QString copy = DataRecovery::preserve(key, m_settings.raw(key));
    const QString message = copy.isEmpty()
        ? QString(what + u"无法读取，备份副本也没能写入；在你"_s + whenOverwritten + u"之前不会覆盖原来的内容。"_s)
        : QString(what + u"无法读取，原内容已备份到 "_s + copy + u"；在你"_s + whenOverwritten + u"之前不会覆盖它。"_s);
    m_dataRecoveryMessages.append(message);
    emit dataRecoveryMessagesChanged();
}
