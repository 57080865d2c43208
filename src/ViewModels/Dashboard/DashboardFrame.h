#pragma once

#include "Foundation/Enumerations.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// The tabs of the expanded dashboard; the label is the tab's title.
enum class DashboardTab { market, trades };

template<>
struct EnumTraits<DashboardTab> {
    static constexpr std::array<EnumCase<DashboardTab>, 2> cases{{
        {DashboardTab::market, QLatin1StringView("market"), u"持仓行情"},
        {DashboardTab::trades, QLatin1StringView("trades"), u"交易记录"},
    }};
};

// What the top bar's buttons do.
enum class TopBarAction { addStock, refresh, share, indexSettings, preferences, petStore, extendedSession, debug, pin, collapse };

// One button of the top bar: its icon (a symbol name of our icon set), its
// tooltip (also what a screen reader says) and what it does. The full
// layout's add-stock button is the one with a title.
struct TopBarButton {
    TopBarAction action;
    QString symbol;
    QString tooltip;
    QString title;

    bool operator==(const TopBarButton &other) const = default;
};

// How a tab button looks, selected or not.
struct TabButtonStyle {
    QColor text;
    QColor fill;
    QColor outline;
};

// The dashboard frame's layout rules, texts and colours: which layout a size
// gets, what the top bar shows and which buttons it carries in each layout,
// and how the tab strip is drawn. Pure; the widgets only measure and paint.
namespace DashboardFrame {

// Below either (strictly) the small-window layout is used.
inline constexpr double peekWidthBelow = 820;
inline constexpr double peekHeightBelow = 540;

inline constexpr double cornerRadius = 22;
inline constexpr double topBarHeight = 54;
inline constexpr double peekTopBarHeight = 46;
inline constexpr double topBarPadding = 20;
inline constexpr double peekTopBarPadding = 12;
inline constexpr double topBarSpacing = 10;
inline constexpr double tabStripHeight = 38;
inline constexpr double tabStripPadding = 20;
inline constexpr double tabSpacing = 6;
inline constexpr double buttonSide = 28;
inline constexpr double buttonCornerRadius = 8;
inline constexpr double moodDotSide = 8;

bool usesPeekLayout(QSizeF size);

QString tabIcon(DashboardTab tab);
QString tabTitle(DashboardTab tab);

// "持仓设置" in the small window, else the selected tab's title.
QString title(bool peek, DashboardTab tab);
// None in the small window; "本地记录 · 手动维护" on the trade tab; else
// "<count> 只持仓 · 每 3 秒刷新".
std::optional<QString> subtitle(bool peek, DashboardTab tab, qsizetype positionCount);
// Left to right, the collapse button last.
QList<TopBarButton> topBarButtons(bool peek, bool pinned);

TabButtonStyle tabStyle(bool selected);

QColor panelTopLeading();
QColor panelBottomTrailing();
// Halfway between the two: what the window shows where it has grown and the
// dashboard is not painted yet.
QColor panelMiddle();
// What the dark dashboard gives text without a colour of its own.
QColor defaultTextColor();

} // namespace DashboardFrame
