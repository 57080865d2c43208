/*
 * Answers what the dashboard frame shows, from its arguments and fixed constants alone. The window
 * size picks the layout through usesPeekLayout(), and that answer is the `peek` flag which the
 * title, subtitle and button functions take. Nothing is remembered between calls, so after a
 * change of size, tab, count or pin the caller has to ask again.
 */
#include "ViewModels/Dashboard/DashboardFrame.h"

#include "ViewModels/Shared/Palette.h"

using namespace Qt::Literals::StringLiterals;
using Palette::white;

namespace DashboardFrame {

bool usesPeekLayout(QSizeF size)
{
    // One short side is enough: 1000 × 500 gets the small layout, while exactly 820 × 540 gets the
    // full one.
    return size.width() < peekWidthBelow || size.height() < peekHeightBelow;
}

QString tabIcon(DashboardTab tab)
{
    return tab == DashboardTab::market ? u"chart.line.uptrend.xyaxis"_s : u"doc.text.fill"_s;
}

QString tabTitle(DashboardTab tab)
{
    return Enum::label(tab);
}

QString title(bool peek, DashboardTab tab)
{
    return peek ? u"持仓设置"_s : tabTitle(tab);
}

std::optional<QString> subtitle(bool peek, DashboardTab tab, qsizetype positionCount)
{
    // Tested before the tab, so the small window has no subtitle on the trade tab either.
    if (peek)
        return std::nullopt;
    if (tab == DashboardTab::trades)
        return u"本地记录 · 手动维护"_s;
    // The text is fixed; it does not follow the real polling interval.
    return QString::number(positionCount) + u" 只持仓 · 每 3 秒刷新"_s;
}

QList<TopBarButton> topBarButtons(bool peek, bool pinned)
{
    const QString extended = u"美股延长时段行情设置（夜盘/盘前/盘后）"_s;
    // The icon shows the present state but the tooltip names what a click will do, so the two read
    // as opposites. Both layouts share this button and the next.
    const TopBarButton pin{TopBarAction::pin, pinned ? u"pin.fill"_s : u"pin"_s, pinned ? u"取消置顶"_s : u"保持置顶"_s, {}};
    const TopBarButton collapse{TopBarAction::collapse, u"xmark"_s, u"收起到宠物"_s, {}};
    // The small layout has a refresh button, which the full one lacks; index settings,
    // preferences, pet store and debug are found only in the full one.
    if (peek) {
        return {
            {TopBarAction::addStock, u"plus"_s, u"添加股票"_s, {}},
            {TopBarAction::refresh, u"arrow.clockwise"_s, u"刷新行情"_s, {}},
            {TopBarAction::share, u"square.and.arrow.up"_s, u"生成收益海报"_s, {}},
            {TopBarAction::extendedSession, u"moon.stars.fill"_s, extended, {}},
            pin,
            collapse,
        };
    }
    return {
        // The titled button has no tooltip of its own; its title names it.
        {TopBarAction::addStock, u"plus"_s, {}, u"添加股票"_s},
        {TopBarAction::share, u"square.and.arrow.up"_s, u"晒收益"_s, {}},
        {TopBarAction::indexSettings, u"slider.horizontal.3"_s, u"自定义指数栏"_s, {}},
        {TopBarAction::preferences, u"gearshape.fill"_s, u"设置"_s, {}},
        {TopBarAction::petStore, u"bag.fill"_s, u"宠物商城"_s, {}},
        {TopBarAction::extendedSession, u"moon.stars.fill"_s, extended, {}},
        {TopBarAction::debug, u"ladybug.fill"_s, u"调试"_s, {}},
        pin,
        collapse,
    };
}

TabButtonStyle tabStyle(bool selected)
{
    if (selected)
        return {Qt::white, Palette::withOpacity(Palette::tradeActionGreen(), 0.22f), Palette::withOpacity(Palette::tradeActionGreen(), 0.42f)};
    return {white(0.46f), white(0.045f), white(0.055f)};
}

QColor panelTopLeading()
{
    return QColor::fromRgbF(0.12f, 0.13f, 0.17f);
}

QColor panelBottomTrailing()
{
    return QColor::fromRgbF(0.045f, 0.05f, 0.07f);
}

QColor panelMiddle()
{
    const QColor a = panelTopLeading();
    const QColor b = panelBottomTrailing();
    // Computed from the two end colours, so it follows when either is edited; now about 0.083,
    // 0.09 and 0.12.
    return QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2, (a.blueF() + b.blueF()) / 2);
}

QColor defaultTextColor()
{
    return white(0.9);
}

} // namespace DashboardFrame
