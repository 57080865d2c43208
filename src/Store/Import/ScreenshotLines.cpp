/*
 * Groups recognised text fragments into the visual lines of a page and measures each line. The y
 * axis points up here, so a line's top is its largest y. makeLines takes fragments from the top
 * down and compares each with the last line's running centre only. A line holds its fragments in
 * the order they joined, so text() goes through leftToRight() to get reading order.
 */
#include "Store/Import/ScreenshotLines.h"

#include <algorithm>
#include <cmath>

namespace PositionScreenshotOCR {

namespace {

bool isFinite(const QRectF &box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) && std::isfinite(box.height());
}

double heightOf(const Fragment &fragment) { return std::max(0.0, fragment.box.height()); }

} // namespace

QString VisualLine::text() const
{
    QStringList texts;
    for (const Fragment &fragment : leftToRight())
        texts.append(fragment.text);
    return texts.join(u' ');
}

QList<Fragment> VisualLine::leftToRight() const
{
    QList<Fragment> sorted = fragments;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Fragment &a, const Fragment &b) { return a.box.left() < b.box.left(); });
    return sorted;
}

double VisualLine::top() const
{
    double top = centerY;
    for (const Fragment &fragment : fragments)
        top = std::max(top, fragment.box.y() + heightOf(fragment));
    return top;
}

double VisualLine::bottom() const
{
    double bottom = centerY;
    for (const Fragment &fragment : fragments)
        bottom = std::min(bottom, fragment.box.y());
    return bottom;
}

double VisualLine::textHeight() const
{
    QList<double> heights;
    for (const Fragment &fragment : fragments)
        heights.append(heightOf(fragment));
    if (heights.isEmpty())
        return 0;
    std::sort(heights.begin(), heights.end());
    // The upper middle one for an even count: of 1, 2, 3 and 4 it is 3.
    return heights.at(heights.size() / 2);
}

QList<VisualLine> makeLines(QList<Fragment> fragments)
{
    // Has to come before the sort: a NaN mid-y would break the strict ordering it requires.
    fragments.removeIf([](const Fragment &fragment) { return !isFinite(fragment.box); });
    std::stable_sort(fragments.begin(), fragments.end(),
                     [](const Fragment &a, const Fragment &b) { return a.centerY() > b.centerY(); });
    QList<VisualLine> lines;
    double heights = 0; // of the last line's fragments, summed
    for (Fragment &fragment : fragments) {
        const double centerY = fragment.centerY();
        const double height = heightOf(fragment);
        if (!lines.isEmpty()) {
            VisualLine &line = lines.last();
            const auto n = double(line.fragments.size());
            // With heights 0.02 and 0.03 the limit is 0.5 * 0.02 = 0.01, so centres 0.500 and
            // 0.495 share a line, whose centre becomes 0.4975. A fragment of no height never
            // joins, as no distance is below 0.
            if (std::abs(line.centerY - centerY) < kLineTolerance * std::min(height, heights / n)) {
                line.fragments.append(std::move(fragment));
                line.centerY = (line.centerY * n + centerY) / (n + 1);
                heights += height;
                continue;
            }
        }
        lines.append(VisualLine{{std::move(fragment)}, centerY});
        heights = height;
    }
    return lines;
}

} // namespace PositionScreenshotOCR
