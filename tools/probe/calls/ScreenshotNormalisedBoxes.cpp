// Probe call for the holdings parser given fragments with normalised boxes
// (origin lower-left, 0 to 1), as a recogniser that reports them so gives them.
#include "ProbeRegistry.h"

#include "Store/Import/PositionScreenshotOCR.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;
using PositionScreenshotOCR::Fragment;

namespace {

// [text, x, y, width, height]: a box as fractions of the image, y up from its bottom edge.
QList<Fragment> normalisedFragments(const QJsonObject &arguments)
{
    // Fragments keep the order of the input, and one bad entry fails the whole call.
    QList<Fragment> out;
    for (const QJsonValue &value : array(arguments, "fragments"_L1)) {
        const QJsonArray entry = value.toArray();
        if (entry.size() != 5 || !entry.at(0).isString())
            throw Error(u"a fragment must be [text, x, y, width, height]"_s);
        double box[4];
        for (int i = 0; i < 4; ++i) {
            const QJsonValue v = entry.at(i + 1);
            box[i] = v.toDouble();
            if (!v.isDouble() || !std::isfinite(box[i]) || box[i] < -1 || box[i] > 2)
                throw Error(u"a fragment's box must be four fractions of the image"_s);
        }
        // The loop allows values down to -1, which suits an origin but not a size.
        if (box[2] < 0 || box[3] < 0)
            throw Error(u"a fragment's box has a negative width or height"_s);
        const QString text = entry.at(0).toString().trimmed();
        // Blank text is dropped only after its box has been checked. The y given is the lower
        // edge, so QRectF's top() is the bottom of the box as seen.
        if (!text.isEmpty())
            out.append(Fragment{text, QRectF(box[0], box[1], box[2], box[3])});
    }
    return out;
}

const Registrar registrar{{
    {u"PositionScreenshotOCR.parseNormalised"_s,
     u"Holdings (name, value, change; no codes) in recognised fragments [text, x, y, width, height] with normalised "
     u"boxes (fractions of the image, origin lower-left), with the visual lines they formed"_s,
     uR"({"fragments":[["沪深300ETF",0.0479,0.5321,0.2265,0.0233],["4.153",0.4538,0.5368,0.0923,0.0138],["45,678.90",0.047,0.5114,0.1342,0.0126],["-0.85%",0.4513,0.5138,0.0957,0.0103]]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The lines are formed once and used for both outputs, so the texts shown are exactly
         // what the holdings were parsed from. In the example the name spans y 0.5321 to 0.5554
         // and "4.153" lies within that, while the other two fragments end near 0.524, below it.
         const QList<PositionScreenshotOCR::VisualLine> lines =
             PositionScreenshotOCR::makeLines(normalisedFragments(arguments));
         QJsonArray texts;
         for (const PositionScreenshotOCR::VisualLine &line : lines)
             texts.append(line.text());
         QJsonArray rows;
         for (const Position &position : PositionScreenshotOCR::parsePositions(lines))
             rows.append(
                 QJsonObject{{u"name"_s, position.name}, {u"value"_s, position.value}, {u"change"_s, position.change}});
         return QJsonObject{{u"lines"_s, texts}, {u"positions"_s, rows}};
     }},
}};

} // namespace
