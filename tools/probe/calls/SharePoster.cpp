// Probe calls for the share poster (its slogan, percent and money texts, the
// date line and the saved file's name), the pet stage's popover (market value
// text; its bars are MiniBars.values, its holdings NewsMerge.topPositions)
// and the control panel's tile look. Numbers may also be given as "nan", "inf" or "-inf"; local times
// are written without a zone ("2025-03-03T12:00:05") and read in the probe's
// own time zone, so the answers do not depend on it.
#include "ProbeRegistry.h"

#include "ViewModels/Stage/ControlPanel.h"
#include "ViewModels/Stage/PetStage.h"
#include "ViewModels/Share/SharePoster.h"


using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

QDateTime localTime(const QJsonObject &arguments, QLatin1StringView key)
{
    const QDateTime moment = QDateTime::fromString(string(arguments, key), Qt::ISODate);
    if (!moment.isValid() || moment.timeSpec() != Qt::LocalTime)
        throw Error(u"argument \""_s + QString(key) + u"\" must be a local time without a zone, like 2025-03-03T12:00:05"_s);
    return moment;
}

QString colourText(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

const Registrar registrar{{
    {u"SharePoster.slogan"_s, u"The poster's line under the pet for a return in percent and the pet's name"_s,
     uR"({"returnRate":2,"petName":"豆芽丁"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return SharePoster::slogan(number(arguments, "returnRate"_L1), string(arguments, "petName"_L1));
     }},
    {u"SharePoster.percent"_s, u"The poster's return and holding change text: sign above 0, two decimals; -- when not finite"_s,
     uR"({"value":-0.004})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return SharePoster::percent(number(arguments, "value"_L1)); }},
    {u"SharePoster.signedMoney"_s, u"Today's profit as the poster writes it: ¥, 万 from 10000, 亿 from 100000000, signed; -- when not finite"_s,
     uR"({"amount":12345.678})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return SharePoster::signedMoney(number(arguments, "amount"_L1)); }},
    {u"SharePoster.dateText"_s, u"The poster's date line for a local time"_s, uR"({"localTime":"2025-03-03T12:00:05"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return SharePoster::dateText(localTime(arguments, "localTime"_L1)); }},
    {u"SharePoster.fileName"_s,
     u"The saved poster's file name for a local time; copy 2 and up is a later save in the same second"_s,
     uR"({"localTime":"2025-03-03T12:00:05","copy":2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const double copy = optionalNumber(arguments, "copy"_L1).value_or(1);
         if (copy < 1 || copy > 9999 || copy != std::floor(copy))
             throw Error(u"argument \"copy\" must be a whole number from 1"_s);
         return SharePoster::fileName(localTime(arguments, "localTime"_L1), int(copy));
     }},
    {u"PetStage.marketValueText"_s, u"A popover row's stored market value: cut toward zero, bare digits"_s,
     uR"({"value":-12.7})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return PetStage::marketValueText(number(arguments, "value"_L1)); }},
    {u"ControlPanel.tileLook"_s, u"How a pet tile of the appearance strip is drawn, chosen or not, for an accent colour"_s,
     uR"({"selected":true,"accent":"#ff474d"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QColor accent(string(arguments, "accent"_L1));
         if (!accent.isValid())
             throw Error(u"argument \"accent\" must be a colour such as #ff474d"_s);
         const ControlPanel::TileLook look = ControlPanel::tileLook(boolean(arguments, "selected"_L1), accent);
         return QJsonObject{{u"boxFill"_s, colourText(look.boxFill)},
                            {u"boxOutline"_s, colourText(look.boxOutline)},
                            {u"outlineWidth"_s, look.outlineWidth},
                            {u"captionWeight"_s, look.captionWeight == QFont::DemiBold ? u"semibold"_s : u"regular"_s},
                            {u"captionColour"_s, colourText(look.captionColour)}};
     }},
}};

} // namespace
