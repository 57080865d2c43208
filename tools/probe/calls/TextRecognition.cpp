// Probe calls for the text recogniser's own arithmetic: how a long page is cut
// into bands and how the boxes of its bands become the page's, and how lines
// are shared out among the readers.
#include "ProbeRegistry.h"

#include "Foundation/Numbers.h"
#include "Platform/TextRecognition/LineReading.h"
#include "Platform/TextRecognition/TextDetection.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Calls that would list more bands, boxes, lines or runs than this are refused.
constexpr int kMostBands = 10000;
constexpr int kMostLines = 100000;

QJsonArray bandList(const std::vector<TextDetection::Band> &bands)
{
    QJsonArray list;
    for (const TextDetection::Band &band : bands)
        list.append(QJsonArray{band.top, band.bottom});
    return list;
}

double finite(const QJsonValue &value, const QString &what)
{
    const std::optional<double> number = numberValue(value);
    if (!number || !Numbers::isSane(*number))
        throw Error(what + u" must be finite numbers"_s);
    return *number;
}

// [left, top, width, height] in pixels from the page's top-left corner.
TextDetection::Box box(const QJsonValue &value)
{
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != 4)
        throw Error(u"a box must be [left, top, width, height]"_s);
    const double left = finite(numbers.at(0), u"a box"_s), top = finite(numbers.at(1), u"a box"_s);
    const double right = left + finite(numbers.at(2), u"a box"_s), bottom = top + finite(numbers.at(3), u"a box"_s);
    return {{QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)}, 1};
}

QJsonValue bands(const QJsonObject &arguments)
{
    const int height = integer(arguments, "height"_L1), bandHeight = integer(arguments, "bandHeight"_L1);
    const int overlap = integer(arguments, "overlap"_L1);
    if (height <= 0 || bandHeight <= 0 || overlap < 0 || overlap >= bandHeight)
        throw Error(u"\"height\" and \"bandHeight\" must be above 0, \"overlap\" at least 0 and below \"bandHeight\""_s);
    if (height / (bandHeight - overlap) > kMostBands)
        throw Error(u"more than 10000 bands"_s);
    return bandList(TextDetection::bands(height, bandHeight, overlap));
}

QJsonValue joinBands(const QJsonObject &arguments)
{
    std::vector<TextDetection::Band> bands;
    for (const QJsonValue &value : array(arguments, "bands"_L1)) {
        const QJsonArray rows = value.toArray();
        if (rows.size() != 2 || !rows.at(0).isDouble() || !rows.at(1).isDouble())
            throw Error(u"a band must be [top, bottom]"_s);
        bands.push_back({rows.at(0).toInt(), rows.at(1).toInt()});
    }
    std::vector<std::vector<TextDetection::Box>> found;
    qsizetype count = 0;
    for (const QJsonValue &value : array(arguments, "boxes"_L1)) {
        found.emplace_back();
        for (const QJsonValue &entry : value.toArray()) {
            if (++count > kMostBands)
                throw Error(u"more than 10000 boxes"_s);
            found.back().push_back(box(entry));
        }
    }
    if (found.size() != bands.size())
        throw Error(u"\"boxes\" must hold one list of boxes for each band"_s);
    const double margin = number(arguments, "margin"_L1);
    if (!Numbers::isSane(margin) || margin < 0)
        throw Error(u"\"margin\" must be a finite number of pixels, at least 0"_s);
    QJsonArray joined;
    for (const TextDetection::Box &kept : TextDetection::joinBands(bands, found, margin)) {
        const QRectF r = kept.bounds();
        joined.append(QJsonArray{r.left(), r.top(), r.width(), r.height()});
    }
    return joined;
}

QJsonValue shares(const QJsonObject &arguments)
{
    QList<int> costs;
    const QJsonArray list = array(arguments, "costs"_L1);
    if (list.size() > kMostLines)
        throw Error(u"more than 100000 costs"_s);
    for (const QJsonValue &value : list) {
        const double cost = finite(value, u"\"costs\""_s);
        if (cost < 0 || cost > 1e6 || cost != std::floor(cost))
            throw Error(u"\"costs\" must be whole numbers from 0 to 1000000"_s);
        costs.append(int(cost));
    }
    const int count = integer(arguments, "count"_L1);
    if (count < 1 || count > kMostBands)
        throw Error(u"\"count\" must be from 1 to 10000"_s);
    QJsonArray runs;
    for (const LineReading::Span &run : LineReading::shares(costs, count))
        runs.append(QJsonArray{run.begin, run.end});
    return runs;
}

const Registrar registrar{{
    {u"LineReading.shares"_s,
     u"Lines in order of width, by their \"costs\", cut into at most \"count\" runs [begin, end) of consecutive lines of about an equal share of the total cost each, none empty: the runs the readers take"_s,
     uR"({"costs":[1,1,1,1,2,2,4,4],"count":4})"_s, shares},
    {u"TextDetection.bands"_s,
     u"The bands [top, bottom) a page \"height\" rows tall is detected in: whole when it is at most \"bandHeight\", else in bands that tall overlapping by \"overlap\" or more, the last one ending at the page's end"_s,
     uR"({"height":15282,"bandHeight":2340,"overlap":585})"_s, bands},
    {u"TextDetection.joinBands"_s,
     u"The boxes [left, top, width, height] of a page's \"bands\" (\"boxes\": one list per band, in page pixels) as the page's, in reading order: a box within \"margin\" of a band's cut edge is left to a band that holds it whole, a text found by two bands kept once from the band where it stands furthest from a cut"_s,
     uR"({"bands":[[0,100],[60,160]],"boxes":[[[10,10,40,10],[10,70,40,10],[60,92,40,8]],[[10,71,40,10],[60,92,40,16],[10,140,40,10]]],"margin":10})"_s,
     joinBands},
}};

} // namespace
