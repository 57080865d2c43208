#pragma once

#include <QString>

// The brokerage key pair's rules and the status line that reports on it.
namespace AlpacaCredentials {

inline const QString kNotConfigured = QStringLiteral("未配置 Alpaca · 延长时段分时只能由本机边看边攒，App 没开的时段会缺");
inline const QString kConfigured = QStringLiteral("Alpaca 已配置 · 夜盘/盘前/盘后自动拉取开盘至今的完整分时");
inline const QString kBundledEnabled = QStringLiteral("个人包内置 Alpaca 已启用 · 延长时段自动获取完整分时");
inline const QString kIncomplete = QStringLiteral("请完整填写 API Key 和 Secret Key");
inline const QString kMissingKey = QStringLiteral("请填写 API Key");
inline const QString kMissingSecret = QStringLiteral("请填写 Secret Key");
inline const QString kSavedRefreshing = QStringLiteral("密钥已保存在本机，正在刷新美股行情…");
inline const QString kSaveFailed = QStringLiteral("保存失败，请检查本机应用数据目录权限");
inline const QString kRestoredBundled = QStringLiteral("已恢复个人包内置 Alpaca 延长时段行情");
inline const QString kDisabled = QStringLiteral("已停用 Alpaca 延长时段行情");
inline const QString kRemoveFailed = QStringLiteral("本机凭证文件清除失败");
inline const QString kOvernightConnected = QStringLiteral("Alpaca 夜盘已连接 · 免费实时指示价");
inline const QString kConnectedWithoutQuotes = QStringLiteral("Alpaca 已连接，但当前持仓暂时没有夜盘报价");
inline const QString kOvernightFailedPrefix = QStringLiteral("Alpaca 夜盘连接失败：");
// A line break inside a key would end up in a raw request header.
inline const QString kStoredKeysUnsafe =
    QStringLiteral("本机凭证文件里的密钥含有换行等控制字符，已停用；请重新填写并保存");
inline const QString kEnteredKeysUnsafe = QStringLiteral("密钥含有换行等控制字符，请重新粘贴后保存");

enum class Check { usable, incomplete, unsafe };

// What a status line reports: keys in place (or just saved, or a connection
// that answered), or something for the user to look at: nothing configured,
// a refused or failed save or removal, a failed connection.
enum class StatusOutcome { working, attention };
StatusOutcome outcome(const QString &status);

// For a pair already trimmed of white space and line breaks at both ends.
Check check(const QString &apiKey, const QString &apiSecret);
// What an incomplete pair lacks: kMissingKey, kMissingSecret, or kIncomplete when both are blank.
QString incompleteStatus(const QString &apiKey, const QString &apiSecret);

} // namespace AlpacaCredentials
