/*
 * Prepares what the intraday chart needs: points to draw, a free corner for the time label, hover
 * texts and spoken texts. forPosition() gathers one holding's data into an Input, and
 * hasChartableData() tells whether it can be drawn or emptyStateText() is shown instead.
 * normalizedPoints() turns values into coordinates, which timeWindowPlace() and hoveredIndex()
 * then work on. The hovered index goes back to hoverSummary(), so points and values must keep the
 * same order and count. When a point has no recorded time, one is estimated from the market's
 * trading windows.
 */
#include "ViewModels/Dashboard/IntradayChart.h"
#include "Foundation/Numbers.h"

#include "ViewModels/Dashboard/SessionTag.h"
#include "Market/MarketSessionResolver.h"
#include "Market/MarketTime.h"
#include "Store/PetStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace IntradayChart {

namespace {

using Window = std::pair<int, int>;

// Expects the lower-case code that normalised() returns; "US" in capitals would not match.
bool isUS(const QString &symbol)
{
    return symbol.startsWith(u"us"_s);
}

QString normalised(const std::optional<QString> &symbol)
{
    return symbol ? symbol->trimmed().toLower() : QString();
}

// The trading windows in minutes of the zone's day, and that zone's clock now.
std::pair<QList<Window>, WallClock> marketDay(const std::optional<QString> &symbol, bool isOvernight, const QDateTime &now)
{
    const QString code = normalised(symbol);
    if (isUS(code) && isOvernight) {
        // 20:00–04:00 in New York, on the Shanghai clock.
        const int start = NewYorkTime::isDaylightTime(now) ? 8 : 9;
        // 20:00 in New York is 08:00 in Shanghai in daylight time and 09:00 otherwise. Seen from
        // Shanghai the session lies within one day, so its single window needs no split at
        // midnight.
        return {{{start * 60, (start + 8) * 60}}, WallClock::at(now, MarketSessionResolver::kUtcPlus8Seconds)};
    }
    // 570 to 960 is 09:30 to 16:00, read on New York's own clock, so daylight time needs no
    // handling here.
    if (isUS(code))
        return {{{570, 960}}, NewYorkTime::wallClock(now)};
    const WallClock shanghai = WallClock::at(now, MarketSessionResolver::kUtcPlus8Seconds);
    if (code.startsWith(u"hk"_s))
        return {{{570, 720}, {780, 960}}, shanghai};
    // Also the answer for an absent or unknown symbol: 09:30–11:30 and 13:00–15:00.
    return {{{570, 690}, {780, 900}}, shanghai};
}

// The length of the segment a–b inside `box` (Liang–Barsky clipping).
double lengthInside(QPointF a, QPointF b, const QRectF &box)
{
    const QPointF d = b - a;
    double enter = 0;
    double leave = 1;
    // One entry per side: left, right, top, bottom. Negative p means the segment heads inward
    // across that side, and q / p is the share of the segment at which it crosses. Going from x =
    // 0 to 10 with the box's left at 4, p is -10 and q is -4, so it enters at 0.4.
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so there is no crossing to divide for: it is
        // either beyond the side throughout or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return 0;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return 0;
    // A point (a zero-length segment) inside counts a little, so a lone point still blocks.
    return std::max((leave - enter) * std::hypot(d.x(), d.y()), 1e-3);
}

QString fixed(double value, int digits)
{
    return std::isfinite(value) ? Numbers::fixed(value, digits) : MarketFormatting::missing.toString();
}

} // namespace

// A single NaN or infinity rejects the whole series, because the scaling in normalizedPoints()
// takes its range from all the values.
bool hasChartableData(const Input &input)
{
    return input.isLive && input.values.size() >= 2
           && std::all_of(input.values.cbegin(), input.values.cend(), [](double v) { return std::isfinite(v); });
}

QString emptyStateText(const Input &input)
{
    return input.isOvernight ? u"延长时段分时累积中…"_s : u"暂无分时数据"_s;
}

std::optional<QString> timeRangeLabel(const Input &input)
{
    // A ready label wins over the recorded times. Those give a range only when both ends are
    // present and differ.
    if (!input.windowLabel.isEmpty())
        return input.windowLabel;
    if (input.times.isEmpty())
        return std::nullopt;
    const QString &first = input.times.first();
    const QString &last = input.times.last();
    if (first.isEmpty() || last.isEmpty() || first == last)
        return std::nullopt;
    return first + u"–"_s + last;
}

QList<QPointF> normalizedPoints(const QList<double> &values, const QList<double> &xPositions, QSizeF size)
{
    const qsizetype n = values.size();
    if (n < 2)
        return {};
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    const double lo = *low;
    const double hi = *high;
    const double mid = (hi + lo) / 2;
    // The floor keeps tiny moves from filling the whole height and the division below from hitting
    // zero. A flat series gets r = 0.5 and lies on the middle line; 1e-7 covers a series of zeros.
    const double span = std::max({hi - lo, std::fabs(mid) * minimumRelativeSpan, 1e-7});
    const double usable = std::max(1.0, size.height() - 2 * plotInset);
    // The inset is taken off once, so x starts at 0 and a last point at fraction 1 keeps plotInset
    // free to its right.
    const double across = std::max(1.0, size.width() - plotInset);
    // Given positions count only when there is one for each value; otherwise the points are spread
    // evenly, five of them at 0, 0.25, 0.5, 0.75 and 1.
    const bool placed = xPositions.size() == n;
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double fraction = placed ? xPositions[i] : double(i) / double(n - 1);
        const double r = std::clamp((values[i] - mid) / span + 0.5, 0.0, 1.0);
        // y grows downward, so the highest values land near plotInset and the lowest near the
        // bottom.
        points.append({fraction * across, plotInset + usable - r * usable});
    }
    return points;
}

QRectF timeWindowPlace(const QList<QPointF> &points, QSizeF plate, QSizeF size)
{
    const double left = labelSideInset;
    const double right = size.width() - labelSideInset - plate.width();
    const double top = labelEndInset;
    const double bottom = size.height() - labelEndInset - plate.height();
    // The order is the preference: the first corner the line does not touch is taken at once.
    const QRectF corners[] = {{QPointF(right, top), plate},
                              {QPointF(right, bottom), plate},
                              {QPointF(left, top), plate},
                              {QPointF(left, bottom), plate}};
    if (points.isEmpty())
        return corners[0];
    const double nearLine = lineWidth / 2 + labelClearance;
    const double nearDot = dotDiameter / 2 + labelClearance;
    // Remains the answer if the end dot rules out every corner.
    const QRectF *best = &corners[0];
    double bestCrossed = std::numeric_limits<double>::infinity();
    for (const QRectF &corner : corners) {
        // A corner with the end dot beside it is never taken: the latest value stays in view.
        const QRectF dotRoom = corner.adjusted(-nearDot, -nearDot, nearDot, nearDot);
        if (dotRoom.contains(points.last()))
            continue;
        const QRectF lineRoom = corner.adjusted(-nearLine, -nearLine, nearLine, nearLine);
        // A lone point inside the line's room is inside the dot's, skipped above.
        static_assert(dotDiameter >= lineWidth);
        double crossed = 0;
        for (qsizetype i = 1; i < points.size(); ++i)
            crossed += lengthInside(points[i - 1], points[i], lineRoom);
        if (crossed == 0)
            return corner;
        // Strictly less, so on a tie the earlier corner stays.
        if (crossed < bestCrossed) {
            bestCrossed = crossed;
            best = &corner;
        }
    }
    return *best;
}

std::optional<qsizetype> hoveredIndex(const QList<QPointF> &points, std::optional<QPointF> pointer)
{
    if (!pointer || points.isEmpty())
        return std::nullopt;
    qsizetype best = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        // Only the horizontal distance counts, so the pointer may be far above or below the line.
        // On a tie the earlier point stays.
        if (std::fabs(points[i].x() - pointer->x()) < std::fabs(points[best].x() - pointer->x()))
            best = i;
    }
    return best;
}

double readoutCentreY(QPointF hovered, QSizeF size)
{
    // Puts the readout in the opposite half from the hovered point, so it does not cover it.
    return hovered.y() < size.height() / 2 ? size.height() - 13 : 13;
}

// The index has to be valid for input.values, as hoveredIndex() gives it for points made from
// them: the average divides by index + 1.
HoverSummary hoverSummary(const Input &input, qsizetype index, const QDateTime &now)
{
    const QList<double> &values = input.values;
    const double price = values.value(index);
    const double d = 1 + input.dayChangePercent.value_or(0) / 100;
    double previousClose = values.isEmpty() ? price : values.first();
    // Undoes the day's change: 105 at +5% gives 105 / 1.05 = 100. A change near -100% would make
    // the divisor almost zero, so the first value of the series then serves as the base, as it
    // does when price or change is absent.
    if (input.currentPrice && input.dayChangePercent && std::fabs(d) > 0.0001)
        previousClose = *input.currentPrice / d;
    const double change = previousClose != 0 ? (price / previousClose - 1) * 100 : 0;
    // A plain mean of the values up to the hovered one, with no weighting by volume.
    double sum = 0;
    for (qsizetype i = 0; i <= index && i < values.size(); ++i)
        sum += values[i];
    const double average = sum / double(index + 1);
    const int digits = std::fabs(price) < 10 ? 3 : 2;
    return {
        intradayTime(input, index, values.size(), now),
        fixed(price, digits),
        std::isfinite(change) ? Numbers::fixed(change, 2, true) + u'%' : MarketFormatting::missing.toString(),
        fixed(average, digits),
        change >= 0 ? input.gainColor : input.lossColor,
    };
}

int elapsedTradingMinutes(const std::optional<QString> &symbol, bool isOvernight, const QDateTime &now)
{
    const auto [windows, clock] = marketDay(symbol, isOvernight, now);
    // An invalid date counts as Sunday, so it takes the weekend branch and yields the full
    // session.
    const int weekday = clock.date.isValid() ? clock.date.dayOfWeek() : Qt::Sunday;
    int elapsed = 0;
    for (const auto &[start, end] : windows) {
        if (weekday == Qt::Saturday || weekday == Qt::Sunday)
            elapsed += end - start;
        else
            elapsed += std::max(0, std::min(clock.minuteOfDay, end) - start);
    }
    return elapsed;
}

QString intradayTime(const Input &input, qsizetype index, qsizetype count, const QDateTime &now)
{
    if (index >= 0 && index < input.times.size() && !input.times[index].isEmpty())
        return input.times[index];
    const QList<Window> windows = marketDay(input.symbol, input.isOvernight, now).first;
    // A lone point divides by 1 and not by 0, which places it at the opening.
    const double progress = double(index) / double(std::max<qsizetype>(count - 1, 1));
    const int elapsed = elapsedTradingMinutes(input.symbol, input.isOvernight, now);
    // std::round takes halves away from zero.
    int remaining = int(std::round(progress * std::max(0, elapsed)));
    int minute = windows.first().first;
    bool placed = false;
    // Walks the estimate through the windows, skipping the lunch break. With 180 minutes elapsed,
    // index 3 of 5 gives 135: the first 120 use up the morning and 15 remain, so the time is
    // 13:15.
    for (const auto &[start, end] : windows) {
        const int length = end - start;
        // Strictly less, so exactly 120 minutes reads 11:30, the end of the morning, and not
        // 13:00.
        if (length < remaining) {
            remaining -= length;
            minute = end;
            continue;
        }
        minute = start + remaining;
        placed = true;
        break;
    }
    // Reached only when the index lies past count - 1, since the elapsed minutes cannot exceed the
    // windows' total. The last close then caps the time.
    if (!placed)
        minute = windows.last().second;
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

QString accessibleName(const Input &input)
{
    const QString last = input.currentPrice ? MarketFormatting::price(*input.currentPrice)
                                            : MarketFormatting::missing.toString();
    QString text = input.name + u" 分时，最新 "_s + last + u"，今日 "_s + MarketFormatting::percent(input.dayChangePercent);
    if (!input.sessionLabel.isEmpty())
        text += u"，"_s + input.sessionLabel;
    return text;
}

QString accessibilityHint(const Input &input)
{
    return input.destination ? u"悬停查看分时数据，点击打开雪球"_s : u"暂无可打开的股票代码"_s;
}

Input forPosition(const PetStore &store, const Position &position, const MarketColorPalette &palette,
                  const QDateTime &now)
{
    Input input;
    const PositionMarkets &markets = store.market().positionMarkets();
    const auto snapshot = markets.constFind(position.id);
    const bool hasSnapshot = snapshot != markets.cend();
    // Without a snapshot two zeros take the place of the trend, so the list is not empty.
    input.values = hasSnapshot ? snapshot->trend : QList<double>{0, 0};
    if (hasSnapshot) {
        input.times = snapshot->trendTimes;
        input.xPositions = snapshot->trendXPositions;
        input.windowLabel = snapshot->trendWindowLabel;
        input.isLive = snapshot->isLive();
        input.currentPrice = snapshot->currentPrice;
    }
    // Comes from the store and not from the snapshot, so the line colour, the hover base and the
    // spoken text all rest on the same figure.
    input.dayChangePercent = store.displayableTodayChange(position);
    input.color = palette.color(input.dayChangePercent);
    input.symbol = position.symbol;
    // One badge resolved for `now` supplies both the overnight flag and the label, so the two
    // cannot disagree.
    const MarketSessionBadge badge = MarketSessionResolver::session(position.symbol, now);
    input.isOvernight = badge.phase == MarketSessionPhase::overnight;
    input.destination = StockCommunityLink::xueqiuURL(position.symbol);
    input.gainColor = palette.gain;
    input.lossColor = palette.loss;
    input.name = position.name;
    input.sessionLabel = badge.label();
    return input;
}

} // namespace IntradayChart
