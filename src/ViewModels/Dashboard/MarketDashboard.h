#pragma once

#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Dashboard/MarketIndexCard.h"
#include "ViewModels/Dashboard/PositionRow.h"
#include "Models/Position.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class PetStore;

// The market tab: a summary strip (total value, today's return, a status
// line and a refresh button), a row of index cards, and the position table
// whose header and rows scroll sideways together when the window is narrow.
// Widths are plain arithmetic on the offered width; every text and colour
// is read from the store when it changes.
namespace MarketDashboard {

inline constexpr double summarySpacing = 18;
inline constexpr double summaryHorizontalPadding = 20;
inline constexpr double summaryVerticalPadding = 14;
inline constexpr double refreshButtonSide = 30;
inline constexpr double indexStripHeight = 92;
inline constexpr double indexStripSpaceBelow = 14;
inline constexpr double indexCardSpacing = 10;
inline constexpr double headerHeight = 36;
inline constexpr double emptyStateMinimumHeight = 240;

struct Widths {
    double nameWidth = 0;
    double chartWidth = 0;
    // The last column takes what the table's columns leave of its band.
    double positionValueWidth = 0;
    // The header's and the rows' own width, paddings included.
    double contentWidth = 0;
    // At least the offered width; wider content scrolls sideways.
    double tableWidth = 0;
};
// nameWidth = 0.17 w within 150…200, chartWidth = 0.3 w within 260…360. The
// table fills the tab's one content column, inside the summary strip's side
// paddings, when its columns fit there; otherwise it is as wide as they are.
Widths widths(double offered);

// The table's edges in the offered width: the header band, the row dividers
// and the index cards all start and end there, on the summary strip's
// padding when the columns fit inside it, else centred.
PositionRow::Band tableBand(double offered);
// The index cards keep to the table's edges: spread over its band, each at
// least a card's own 150 wide; more than fit stay 150 and run on past the
// right edge (the strip scrolls). Each card's left edge and width.
QList<PositionRow::Band> indexCardPlaces(qsizetype count, const PositionRow::Band &table);
// The strip's scrolling width: the offered width, or, when the cards run
// past the table, as far as the last card and the table's right margin.
int indexStripWidth(const QList<PositionRow::Band> &cards, const PositionRow::Band &table, double offered);

// The five cards shown while the store has no index quotes: fixed levels, no change.
QList<MarketIndexSnapshot> placeholderIndices();
// The published indices, or the placeholders while there are none.
QList<MarketIndexSnapshot> displayedIndices(const QList<MarketIndexSnapshot> &published);

// "HH:mm:ss 更新" of the last success in the local time zone; before any,
// "正在刷新…" while a refresh runs, else "等待行情".
QString marketUpdateText(const std::optional<QDateTime> &updatedAt, bool isLoading);
// Some holding's symbol begins with "us" (any case) and its market is now
// in pre-market, after-hours or overnight trading.
bool hasExtendedSessionUSPosition(const QList<Position> &positions, const QDateTime &now);

// The two figures both summary strips show.
struct Summary {
    QString totalValue;
    QString returnText;
    QColor returnColor;

    bool operator==(const Summary &other) const = default;
};
Summary summary(double totalPositionValue, std::optional<double> totalReturn, const MarketColorPalette &palette);
Summary summary(const PetStore &store, const MarketColorPalette &palette);

// The status line's first line: the market error in orange, else the
// brokerage hint while a US holding trades in an extended session, else
// "主要指数与持仓分时".
struct StatusLine {
    enum class Kind { error, brokerageHint, plain };
    Kind kind = Kind::plain;
    QString text;
    QColor color;
    // The brokerage hint only: its symbol, "去配置 ↗" while the keys are
    // missing, and the tooltip.
    QString symbol;
    QString action;
    QString tooltip;

    bool operator==(const StatusLine &other) const = default;
};
StatusLine statusLine(const std::optional<QString> &marketError, bool hasExtendedSessionUSPosition,
                      bool hasBrokerageKeys, const QString &alpacaStatus);
StatusLine statusLine(const PetStore &store, const QDateTime &now);

// The table's rows and header at an offered width.
PositionRow::Metrics rowMetrics(const Widths &widths);

// The empty table.
QString emptyTitle();
QString emptyDetail();
QString emptyButtonTitle();

} // namespace MarketDashboard
