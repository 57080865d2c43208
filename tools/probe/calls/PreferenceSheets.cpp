// Probe calls for the settings sheets' rules taken on their own terms: the
// price slider on a given track width, its value under a pointer and what a
// screen reader reads, and the index bar's toggle through the store.
#include "ProbeRegistry.h"
#include "StoreParts.h"

#include "Foundation/SettingsKeys.h"
#include "ViewModels/Preferences/PriceRangeSliderModel.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

namespace Slider = PriceRangeSliderModel;

// Refuses a crossed range before any slider arithmetic sees it. Equal ends pass: 10 to 10 is
// accepted as a range of no width, while 15 to 10 throws.
Slider::Range sliderRange(const QJsonObject &arguments)
{
    const QJsonObject r = object(arguments, "range"_L1);
    const Slider::Range out{number(r, "low"_L1), number(r, "high"_L1)};
    if (out.low > out.high)
        throw Error(u"the range's low end is above its high end"_s);
    return out;
}

// Accepts widths above 0 up to and including 1e6. The first test is written as a negation so that
// NaN, for which every comparison is false, is refused too; the upper limit also keeps out
// infinity.
double trackWidth(const QJsonObject &arguments)
{
    const double width = number(arguments, "trackWidth"_L1);
    if (!(width > 0) || width > 1e6)
        throw Error(u"argument \"trackWidth\" must be above 0"_s);
    return width;
}

QJsonArray watchList(const QList<WatchIndex> &indices)
{
    QJsonArray out;
    for (const WatchIndex &index : indices)
        out.append(index.encode());
    return out;
}

// The name in "what" goes into the error text, so a caller can tell a bad "stored" from a bad
// "toggles". The order of the entries is kept, which matters for toggles, as they are applied one
// after another.
QList<WatchIndex> watchIndices(const QJsonValue &value, const QString &what)
{
    if (!value.isArray())
        throw Error(what + u" must be an array of indices"_s);
    QList<WatchIndex> out;
    for (const QJsonValue &entry : value.toArray())
        out.append(decoded(what, [&] { return WatchIndex::decode(entry); }));
    return out;
}

const Registrar registrar{{
    {u"PriceRangeSlider.xOnTrack"_s,
     u"The x of a value's thumb (its left edge) on a track of the given width, held to the range"_s,
     uR"({"value":15,"trackWidth":400,"range":{"low":9.872,"high":14.808}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // A value outside the range is no error: the example's 15 lies above the high end 14.808
         // and is held to it by xPosition.
         return Slider::xPosition(number(arguments, "value"_L1), trackWidth(arguments), sliderRange(arguments));
     }},
    {u"PriceRangeSlider.valueAt"_s,
     u"The value under a pointer at x on a track of the given width: held to the track, snapped to the step, held to "
     u"the range"_s,
     uR"({"x":277.2,"trackWidth":400,"range":{"low":9.872,"high":14.808},"step":0.05})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const double step = number(arguments, "step"_L1);
         // The negated comparison catches zero, negative steps and NaN; infinity would pass it and
         // needs the second test.
         if (!(step > 0) || !std::isfinite(step))
             throw Error(u"argument \"step\" must be above 0"_s);
         return Slider::valueAt(number(arguments, "x"_L1), trackWidth(arguments), sliderRange(arguments), step);
     }},
    {u"PriceRangeSlider.accessibleValue"_s, u"What a screen reader reads as the slider's value"_s,
     uR"({"lowerValue":11.95,"upperValue":12.7})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return Slider::accessibleValue(number(arguments, "lowerValue"_L1), number(arguments, "upperValue"_L1));
     }},
    {u"MarketFeed.toggleWatchIndex"_s,
     u"Toggles indices one after another on the stored watch list (absent: the first start's); answers the list and "
     u"what is stored after each toggle"_s,
     uR"({"stored":[{"symbol":"sh000001","name":"上证指数"},{"symbol":"sz399001","name":"深证成指"}],"toggles":[{"symbol":"sh000001","name":"上证"},{"symbol":"hkHSI","name":"恒生指数"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Writes the list only when the argument is there. Leaving "stored" out keeps the setting
         // unset, as on a first start, whereas an empty array stores an empty list.
         StoreParts parts([&](Settings &settings) {
             if (arguments.contains("stored"_L1))
                 settings.setData(SettingsKeys::watchIndices,
                                  WatchIndices::encode(watchIndices(arguments.value("stored"_L1), u"stored"_s)));
         });
         // One market serves the whole call, so a later toggle works on the list the earlier ones
         // left.
         const auto market = parts.makeMarket();
         QJsonArray out;
         // The toggles are read and checked in full before the first is applied, since the loop
         // evaluates this list once.
         for (const WatchIndex &index : watchIndices(required(arguments, "toggles"_L1), u"toggles"_s)) {
             market->toggleWatchIndex(index);
             // Read back from the settings after each toggle, to set what was saved beside what
             // the market holds. It is returned as the stored text, not as parsed JSON, and null
             // means nothing is stored.
             const auto stored = parts.settings().readData(SettingsKeys::watchIndices);
             out.append(QJsonObject{{u"watchIndices"_s, watchList(market->watchIndices())},
                                    {u"stored"_s, stored ? QJsonValue(QString::fromUtf8(*stored)) : QJsonValue()}});
         }
         return out;
     }},
}};

} // namespace
