/*
 * Plain functions that keep no state of their own: the caller passes in a path, a status line or
 * the typed keys and gets back text, a colour, a flag or a link.
 */
#include "ViewModels/Preferences/AlpacaSettingsSheet.h"

#include "ViewModels/Shared/Palette.h"
#include "Market/Brokerage/AlpacaCredentials.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace AlpacaSettingsSheet {

QString note(const QString &keyFilePath)
{
    return u"免费账户使用实时指示报价；夜盘成交与分钟走势可能延迟约 15 分钟。自填密钥只保存在本机数据目录的 "_s
           + QDir::toNativeSeparators(keyFilePath)
           + u"，文件只有当前用户可以读取；不使用系统密钥环，也不会要求输入登录密码。多人共用的电脑不建议保存有交易权限的密钥。"_s;
}

QColor statusColor(const QString &status)
{
    if (AlpacaCredentials::outcome(status) == AlpacaCredentials::StatusOutcome::working)
        return Palette::systemGreen(0.8);
    return Palette::systemOrange(0.85);
}

bool hasUnsavedKeys(const QString &typedKey, const QString &typedSecret, const AlpacaKeyPair &inUse)
{
    // Only the typed side is trimmed, so spaces pasted around a key don't count as a change; the
    // pair in use must already be trimmed to compare equal.
    return typedKey.trimmed() != inUse.apiKey || typedSecret.trimmed() != inUse.apiSecret;
}

QString unsavedKeysHint()
{
    return u"输入的密钥尚未保存，保存后才会用于行情请求。"_s;
}

QUrl signUpUrl()
{
    return QUrl(u"https://app.alpaca.markets/signup"_s);
}

} // namespace AlpacaSettingsSheet
