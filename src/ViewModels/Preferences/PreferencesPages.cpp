/*
 * Builds what each settings page shows as a plain value, read once from the store, so a page does
 * not follow later changes and has to be built again. The wording and the rules sit in small
 * functions that take simple values, and the page builders call them with the current preferences.
 * The interval lists tie this code to PreferencesModel: pages carry a position in a list, and the
 * model turns a chosen position back into minutes or seconds through the same list.
 */
#include "ViewModels/Preferences/PreferencesPages.h"

#include "Foundation/Paths.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Store/AnonymousUsageAnalytics.h"
#include "Store/PetStore.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace PreferencesPages {

namespace {

// Walks the enum's case list rather than the set, so the names come out in the order of the chips
// on the page, however the set sorts them.
QList<NewsProvider> selectedInOrder(const std::set<NewsProvider> &selected)
{
    QList<NewsProvider> kept;
    for (NewsProvider provider : Enum::allCases<NewsProvider>()) {
        if (selected.contains(provider))
            kept.append(provider);
    }
    return kept;
}

QString singleProviderDescription(NewsProvider provider)
{
    switch (provider) {
    case NewsProvider::eastMoney: return u"只读取东方财富全球快讯，新闻链接保持东方财富来源。"_s;
    case NewsProvider::clsTelegraph: return u"只读取财联社公开电报页并跳转财联社原文；公开发行前请确认内容授权。"_s;
    case NewsProvider::jin10Flash: return u"只读取金十数据公开快讯并跳转金十详情页；公开发行前请确认内容授权。"_s;
    case NewsProvider::sinaFinance: return u"只读取新浪财经滚动资讯并跳转新浪财经原文。"_s;
    }
    return {};
}

// A folder as the user would type it: the home folder as "~".
QString shownFolder(const QString &folder, const QString &home)
{
    // Cleaning drops trailing and doubled slashes, so that the prefix test and the cut below work
    // on the same form of both paths.
    const QString clean = QDir::cleanPath(folder);
    const QString cleanHome = QDir::cleanPath(home);
    // The added slash stops a mere name prefix from matching: with home /home/u, /home/u/data
    // becomes ~/data while /home/user2 stays whole. Without the empty check, an empty home would
    // match every absolute path, and /data would read ~/data. The home folder itself is also shown
    // in full.
    if (!cleanHome.isEmpty() && cleanHome != u"/"_s && clean.startsWith(cleanHome + u'/'))
        return u"~"_s + clean.mid(cleanHome.size());
    return clean;
}

} // namespace

// ---- News page ----

const QList<int> &notificationIntervals()
{
    // The order is part of the contract, because pickers and the model exchange positions: index 3
    // means 10 minutes. The list is static so that the returned reference stays valid.
    static const QList<int> minutes{0, 1, 5, 10, 15, 30, 60};
    return minutes;
}

QString notificationIntervalLabel(int minutes)
{
    // Zero stands for no limit, so it gets its own wording instead of "every 0 minutes".
    if (minutes == 0)
        return u"不限制（发现即通知）"_s;
    return u"每 "_s + QString::number(minutes) + u" 分钟最多发 1 条"_s;
}

QString notificationIntervalDetail(int minutes)
{
    return minutes == 0 ? u"发现新资讯后立即通知；同一轮多个新闻源的新内容会合并。"_s
                        : u"多个新闻源的新内容会合并，单次最多发送 1 条系统通知。"_s;
}

QString newsProviderDescription(const std::set<NewsProvider> &selected)
{
    // Three cases follow: no source asks for a selection, a single one gets its own description,
    // and two or more are joined by name in chip order.
    const QList<NewsProvider> kept = selectedInOrder(selected);
    if (kept.isEmpty())
        return u"请至少选择一个新闻源。"_s;
    if (kept.size() == 1)
        return singleProviderDescription(kept.first());
    QStringList labels;
    for (NewsProvider provider : kept)
        labels.append(Enum::label(provider));
    return u"合并"_s + labels.join(u"、"_s) + u"快讯并按标题去重；某个来源失败时不会冒用其他来源。"_s;
}

QString newsScopeDetail(bool holdingsOnly, const std::set<NewsProvider> &selected)
{
    if (!holdingsOnly)
        return u"显示所选新闻源的全部财经快讯。"_s;
    // Only this source brings the polling of news for each holding into the text; without it the
    // wording promises just a filter over the chosen sources.
    if (selected.contains(NewsProvider::eastMoney))
        return u"轮询持仓个股新闻，并补充标题含持仓名称或代码的财经快讯。"_s;
    return u"仅保留已选新闻源中标题或正文包含持仓名称、代码的内容。"_s;
}

QString newsProviderTooltip(const std::set<NewsProvider> &selected, NewsProvider provider)
{
    if (!selected.contains(provider))
        return u"启用此新闻源"_s;
    // A selected source that is the only one left gets the hint that one must stay, in place of
    // the offer to turn it off.
    return selected.size() == 1 ? u"至少保留一个新闻源"_s : u"取消此新闻源"_s;
}

bool isBroadcastBlocked(bool headphonesOnly, bool isHeadphoneOutput)
{
    // Blocked in one case of four: headphones are required and the output is not headphones. The
    // page and the model's preview both ask here, so they apply the same rule.
    return headphonesOnly && !isHeadphoneOutput;
}

NewsPage newsPage(const PetStore &store)
{
    const Preferences &preferences = store.preferences();
    const std::set<NewsProvider> &selected = preferences.newsProviders();
    NewsPage page;
    for (NewsProvider provider : Enum::allCases<NewsProvider>())
        page.chips.append({provider, Enum::label(provider), selected.contains(provider),
                           newsProviderTooltip(selected, provider)});
    page.providerDescription = newsProviderDescription(selected);
    page.holdingsOnly = preferences.newsHoldingsOnly();
    page.scopeDetail = newsScopeDetail(page.holdingsOnly, selected);
    // A saved 10 gives index 3. A value that is not in the list gives -1, which is raised to 0 so
    // the picker still has a valid row. The cast gives std::max two arguments of the same type.
    page.intervalIndex = std::max(0, int(notificationIntervals().indexOf(preferences.newsPushIntervalMinutes())));
    page.intervalDetail = notificationIntervalDetail(preferences.newsPushIntervalMinutes());
    page.liveBroadcastEnabled = preferences.liveBroadcastEnabled();
    page.broadcastReturnsEnabled = preferences.broadcastReturnsEnabled();
    page.broadcastScope = preferences.broadcastNewsScope();
    page.broadcastScopeDetail = BroadcastNewsScopes::detail(page.broadcastScope);
    // Depends only on the chosen sources; it is set even while the live broadcast is off.
    page.showsJin10Warning = !selected.contains(NewsProvider::jin10Flash);
    page.headphonesOnly = preferences.broadcastHeadphonesOnly();
    page.isHeadphoneOutput = store.news().isBroadcastHeadphoneOutput();
    page.broadcastBlocked = isBroadcastBlocked(page.headphonesOnly, page.isHeadphoneOutput);
    page.outputStatusText = store.broadcastOutputStatusText();
    if (store.news().isSpeechMissing())
        page.speechMissingNote = NewsAndAlerts::kSpeechMissingMessage;
    return page;
}

// ---- Market page ----

QString returnDisplayExplanation(ReturnDisplayMode mode)
{
    return mode == ReturnDisplayMode::totalPortfolio ? u"宠物数字、情绪动画和涨跌气泡使用全部持仓的加权收益率。"_s
                                                     : u"宠物数字、情绪动画和涨跌气泡只使用所选个股的今日涨跌幅。"_s;
}

MarketPage marketPage(const PetStore &store)
{
    const Preferences &preferences = store.preferences();
    const QList<Position> &positions = store.holdings().positions();
    MarketPage page;
    page.displayMode = preferences.returnDisplayMode();
    // The note and the picker exclude each other: in single-position mode exactly one of them
    // shows, and in portfolio mode neither does.
    const bool selecting = page.displayMode == ReturnDisplayMode::selectedPosition;
    page.showsNoPositionsNote = selecting && positions.isEmpty();
    page.showsPositionPicker = selecting && !positions.isEmpty();
    for (const Position &position : positions) {
        // The size is read before the append, so it equals the row this position is about to take:
        // a match on the second position gives index 1. If no position has the saved id, the index
        // keeps its default.
        if (preferences.returnDisplayPositionID() == position.id)
            page.selectedPositionIndex = int(page.positionOptions.size());
        page.positionOptions.append({position.id, position.name});
    }
    page.explanation = returnDisplayExplanation(page.displayMode);
    page.colorStyle = preferences.priceColorStyle();
    page.includeUSInReturn = preferences.includeUSInReturn();
    page.alpacaStatus = store.market().alpacaStatus();
    return page;
}

// ---- Pet page ----

const QList<int> &returnAnimationIntervals()
{
    // petPage() below maps 60 to index 1 by hand instead of searching this list, so a change of
    // order or content here needs a change there too.
    static const QList<int> seconds{30, 60};
    return seconds;
}

QString returnAnimationIntervalLabel(int seconds)
{
    return u"最近 "_s + QString::number(seconds) + u" 秒"_s;
}

PetPage petPage(const PetStore &store, const ViewSettings &viewSettings)
{
    const Preferences &preferences = store.preferences();
    PetPage page;
    page.toolbarAlwaysVisible = viewSettings.compactToolbarAlwaysVisible();
    page.returnAnimationEnabled = preferences.returnAnimationEnabled();
    // The store reads anything but 60 as 30.
    page.returnAnimationIntervalIndex = preferences.returnAnimationIntervalSeconds() == 60 ? 1 : 0;
    page.returnChangeBubbleEnabled = preferences.returnChangeBubbleEnabled();
    page.bubbleMarket = preferences.returnBubbleMarket();
    page.bubbleMarketStatusText = store.returnBubbleMarketStatusText();
    page.bubbleMarketOpen = store.isReturnBubbleMarketOpen();
    return page;
}

// ---- Privacy page ----

PrivacyPage privacyPage(const QUrl &collector, const QString &configFolder, const QString &dataFolder,
                        const QString &homeFolder)
{
    PrivacyPage page;
    page.localData = u"持仓、调试和所有偏好设置保存在本机；持仓截图只在设备上识别，不会作为附件上传。设置在 "_s
                     + shownFolder(configFolder, homeFolder) + u"，密钥文件、恢复副本和导入的宠物在 "_s
                     + shownFolder(dataFolder, homeFolder) + u"。"_s;
    // Tells the user exactly what an event contains, so a change to the events or their fields has
    // to be matched in this text.
    const QString contents =
        u"匿名使用事件每条只含：事件名（启动、拖动宠物、打开持仓、添加/删除/修改持仓、截图识别、选择宠物、保存价格监控）、"
        u"本机随机生成的安装编号、应用版本、操作系统名称和版本、系统语言，以及个别事件的添加方式（搜索或手动）或识别条数；"
        u"不含任何持仓名称、代码、数量、价格或金额，也不读取 MAC 地址等硬件信息。"_s;
    // An empty collector address means the page says nothing is sent; otherwise only the host is
    // named, without the path or query.
    const QString sending = collector.isEmpty()
        ? u"本版本没有配置统计地址，不发送任何事件。"_s
        : u"本次运行配置了统计地址 "_s + collector.host() + u"，会按上述内容发送。"_s;
    page.usageEvents = contents + sending + u"你可以查看隐私政策和第三方组件说明。"_s;
    page.privacyPolicy = QUrl(u"https://tallypup.app/tallypup/privacy"_s);
    page.componentNotices = QUrl(u"https://tallypup.app/tallypup/third-party-notices"_s);
    return page;
}

// Fills in the running program's own address and folders; the overload above takes them as
// arguments, so its text can be produced for any set of values.
PrivacyPage privacyPage()
{
    return privacyPage(AnonymousUsageAnalytics::endpoint(), Paths::configDirectory(), Paths::dataDirectory(),
                       QDir::homePath());
}

} // namespace PreferencesPages
