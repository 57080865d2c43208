// Probe calls for the text recogniser's own arithmetic: which pictures are
// pages, which inputs the detector takes, how a long page (or a large look at
// one) is cut into bands and how the boxes of its bands become the page's,
// and how lines are shared out among the readers; and what the store keeps
// of a picture for its thumbnails.
#include "ProbeRegistry.h"

#include "Foundation/Numbers.h"
#include "Platform/TextRecognition/LineReading.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Platform/TextRecognition/TextDetection.h"
#include "Store/Import/ScreenshotPreview.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Calls that would list more bands, boxes, lines or runs than this are refused.
constexpr int kMostBands = 10000;
// Limits the list of costs that shares() takes in; the number of runs it may ask for is limited by
// kMostBands.
constexpr int kMostLines = 100000;

// Writes each band as [top, bottom], the same form joinBands() reads, so the answer of the bands
// call can be used as its "bands" argument.
QJsonArray bandList(const std::vector<TextDetection::Band> &bands)
{
    QJsonArray list;
    for (const TextDetection::Band &band : bands)
        list.append(QJsonArray{band.top, band.bottom});
    return list;
}

// Refuses a value that is no number as well as one that is not finite, with `what` naming the
// argument at fault. A box's right and bottom edges are sums of such values, so one infinite
// number would spoil its corners.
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
    // The corners go round from the top left by way of the top right: [10, 70, 40, 10] becomes
    // (10,70), (50,70), (50,80), (10,80).
    return {{QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)}, 1};
}

QJsonValue bands(const QJsonObject &arguments)
{
    const int height = integer(arguments, "height"_L1), bandHeight = integer(arguments, "bandHeight"_L1);
    const int overlap = integer(arguments, "overlap"_L1);
    // The overlap must stay below the band's height, because the difference is how far one band
    // moves on from the last. At equal values the division below would be by zero.
    if (height <= 0 || bandHeight <= 0 || overlap < 0 || overlap >= bandHeight)
        throw Error(u"\"height\" and \"bandHeight\" must be above 0, \"overlap\" at least 0 and below \"bandHeight\""_s);
    // Estimated before any band is made, so a huge request is refused without building its list.
    // The example's 15282 / (2340 - 585) is 8, far below the limit.
    if (height / (bandHeight - overlap) > kMostBands)
        throw Error(u"more than 10000 bands"_s);
    return bandList(TextDetection::bands(height, bandHeight, overlap));
}

// "width" and "height", each from 1 to 1,000,000.
QSize pictureSize(const QJsonObject &arguments)
{
    const int width = integer(arguments, "width"_L1), height = integer(arguments, "height"_L1);
    if (width < 1 || height < 1 || width > 1'000'000 || height > 1'000'000)
        throw Error(u"\"width\" and \"height\" must be from 1 to 1000000"_s);
    return {width, height};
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
    // Counts over all the bands together, so the limit holds for the whole call and not for each
    // list.
    qsizetype count = 0;
    for (const QJsonValue &value : array(arguments, "boxes"_L1)) {
        // A list is added even for a band without boxes, which keeps found[i] the boxes of
        // bands[i].
        found.emplace_back();
        for (const QJsonValue &entry : value.toArray()) {
            if (++count > kMostBands)
                throw Error(u"more than 10000 boxes"_s);
            found.back().push_back(box(entry));
        }
    }
    // Boxes and bands are matched by position alone, so unequal numbers would leave a band without
    // its boxes or boxes without their band.
    if (found.size() != bands.size())
        throw Error(u"\"boxes\" must hold one list of boxes for each band"_s);
    const double margin = number(arguments, "margin"_L1);
    if (!Numbers::isSane(margin) || margin < 0)
        throw Error(u"\"margin\" must be a finite number of pixels, at least 0"_s);
    QJsonArray joined;
    // In the example the first band's [60,92,40,8] stops at its cut at 100, while the second band
    // holds the same text as [60,92,40,16]; joining has to settle such pairs.
    for (const TextDetection::Box &kept : TextDetection::joinBands(bands, found, margin)) {
        // A box is kept as four corners, so its bounds are taken to return to the [left, top,
        // width, height] form of the arguments.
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
        // The range and the whole-number test come before the conversion, so int(cost) is exact
        // and cannot overflow. A cost of 0 is allowed.
        if (cost < 0 || cost > 1e6 || cost != std::floor(cost))
            throw Error(u"\"costs\" must be whole numbers from 0 to 1000000"_s);
        costs.append(int(cost));
    }
    const int count = integer(arguments, "count"_L1);
    // At least one run must be asked for; the upper limit is the one for bands, not the larger one
    // for lines.
    if (count < 1 || count > kMostBands)
        throw Error(u"\"count\" must be from 1 to 10000"_s);
    QJsonArray runs;
    // Each run is written as [begin, end) in indices of the costs as given, so the costs should be
    // in the order the lines are to be read in.
    for (const LineReading::Span &run : LineReading::shares(costs, count))
        runs.append(QJsonArray{run.begin, run.end});
    return runs;
}

// Short questions are answered by a lambda in their entry, while calls that check lists or build
// them name a function above. Those about a picture's size share pictureSize() and so accept the
// same range of sides.
const Registrar registrar{{
    {u"ScreenshotPreview.kept"_s,
     u"What the store keeps of an imported picture of \"width\" × \"height\" pixels for the thumbnails while it is reviewed: the part kept, its middle at most four times as long as its short side ([left, top, width, height]), and the size it is kept at (at most 160 pixels on its short side)"_s,
     uR"({"width":1170,"height":22188})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Both questions are asked about the same size, so the part and the size belong together.
         // For the example's short side of 1170, four times as long is 4680 of the 22188 rows.
         const QSize picture = pictureSize(arguments);
         const QRect part = ScreenshotPreview::keptPart(picture);
         const QSize size = ScreenshotPreview::keptSize(picture);
         return QJsonObject{{u"part"_s, QJsonArray{part.x(), part.y(), part.width(), part.height()}},
                            {u"size"_s, QJsonArray{size.width(), size.height()}}};
     }},
    {u"ScreenshotImage.hasPageShape"_s,
     u"Whether a picture of \"width\" × \"height\" pixels may be a screenshot or a cut of one: its short side at least 16 pixels and its long side at most 250 times that; anything thinner is refused before it is decoded"_s,
     uR"({"width":1,"height":100000})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return ScreenshotImage::hasPageShape(pictureSize(arguments)); }},
    {u"TextDetection.fitsDetector"_s,
     u"Whether the text detector may be given an input \"width\" × \"height\" pixels: OpenCV 4.6 adds the indices of its last layer up in 32-bit parts, and past (2H + 1) · H · W / 4 + W = 2^31 reads far outside its buffer"_s,
     uR"({"width":2656,"height":1504})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return TextDetection::fitsDetector(pictureSize(arguments)); }},
    {u"TextDetection.tallestInput"_s,
     u"The tallest detector input (a multiple of 32, at least 32) of \"width\" pixels that fits the detector and holds at most \"mostPixels\" pixels"_s,
     uR"({"width":2656,"mostPixels":921600})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const int width = integer(arguments, "width"_L1);
         const double most = number(arguments, "mostPixels"_L1);
         // The limit is checked while it is still a double, because converting one outside the
         // range of qint64 would be undefined.
         if (width < 1 || width > 1'000'000 || !Numbers::isSane(most) || most < 1 || most > 1e12)
             throw Error(u"\"width\" must be from 1 to 1000000 and \"mostPixels\" from 1 to 1e12"_s);
         // The conversion drops a fraction, so 921600.9 pixels count as 921600.
         return TextDetection::tallestInput(width, qint64(most));
     }},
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
