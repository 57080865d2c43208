// Probe calls for texts of the dashboard, the debug panel and the share poster
// with the inputs they depend on given outright: the session tooltip, a speed
// preset's title, the community link on a given site, and the poster's date,
// file name, pet frame and amount pill in a given time zone or state.
#include "ProbeRegistry.h"

#include "Foundation/Enumerations.h"
#include "Foundation/Identifiers.h"
#include "News/NewsMerge.h"
#include "ViewModels/Dashboard/IntradaySessionPicker.h"
#include "ViewModels/Dashboard/SessionTag.h"
#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Share/ShareCardPage.h"
#include "ViewModels/Share/SharePoster.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Each entry of the table at the end pairs a call's name with a description, a sample argument
// object and a lambda that reads the arguments, calls the view-model code and answers in JSON. The
// helpers before the table read the pet and mood and describe the amount pill, so the
// single-poster calls and the share-page call take and give the same shapes. Time zones, instants
// and display state come in as arguments, and a lambda keeps nothing between calls. Input rejected
// here ends the call with a thrown Error.
PetAppearance petAppearance(const QJsonObject &arguments)
{
    const QString raw = string(arguments, "appearance"_L1);
    const auto pet = PetAppearance::fromRawValue(raw);
    // The lookup can come back empty, so it has to be tested before the dereference below; the
    // message quotes the id as it was given.
    if (!pet)
        throw Error(u"no pet with the id \""_s + raw + u'"');
    return *pet;
}

// Accepts the two exact lower-case words and has no default: "Bull" or an empty text throws rather
// than picking a mood.
PetMood mood(const QJsonObject &arguments)
{
    const QString raw = string(arguments, "mood"_L1);
    if (raw == "bull"_L1)
        return PetMood::bull;
    if (raw == "bear"_L1)
        return PetMood::bear;
    throw Error(u"argument \"mood\" must be \"bull\" or \"bear\""_s);
}

// The answer's shape follows "shown": a hidden amount gives a notice and no label, amount or
// colour keys, so a reader has to look at "shown" first. Shared by SharePoster.amountPill and
// ShareCardPage.cardContent.
QJsonObject amountPill(const ShareCard &card)
{
    if (!card.showsProfitAmount)
        return QJsonObject{{u"shown"_s, false}, {u"notice"_s, SharePoster::hiddenAmountNotice()}};
    // HexArgb puts alpha first, so opaque red reads #ffff0000.
    return QJsonObject{{u"shown"_s, true},
                       {u"label"_s, SharePoster::profitLabel()},
                       {u"amount"_s, card.profitText()},
                       {u"amountColor"_s, card.accentColor().name(QColor::HexArgb)}};
}

// A namespace-scope object, so the table is built during static initialisation, while the lambdas
// run later, when a call is made. Keep a sample's keys in step with those its lambda reads.
const Registrar registrar{{
    {u"IntradaySessionPicker.sessionHelp"_s, u"A session button's tooltip, for the session running or not"_s,
     uR"({"session":"preMarket","isActive":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return IntradaySessionPicker::sessionHelp(enumeration<USExtendedSession>(arguments, "session"_L1),
                                                   boolean(arguments, "isActive"_L1));
     }},
    {u"DebugPanel.speedPresetTitle"_s, u"The title of a speed preset button for any speed"_s, uR"({"speed":2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return DebugPanel::speedPresetTitle(number(arguments, "speed"_L1)); }},
    {u"StockCommunityLink.onSite"_s,
     u"A holding's community page from its symbol on the site at \"site\" (scheme, host, optional path prefix); null: none"_s,
     uR"({"symbol":"hk00700","site":"https://community.example"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // StrictMode leaves a malformed address invalid instead of repairing it, so the check
         // below can reject it.
         const QUrl site(string(arguments, "site"_L1), QUrl::StrictMode);
         // Validity alone is not enough: "community.example" parses as a valid relative URL with
         // no scheme and no host, hence the two further tests.
         if (!site.isValid() || site.scheme().isEmpty() || site.host().isEmpty())
             throw Error(u"argument \"site\" must be an absolute URL with a host"_s);
         const auto url = StockCommunityLink::xueqiuURL(optionalString(arguments, "symbol"_L1), site);
         // A default QJsonValue is null, the answer for a holding without a page. Full encoding
         // percent-encodes non-ASCII characters, which keeps the text plain ASCII.
         return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue();
     }},
    {u"SharePoster.dateTextIn"_s, u"The poster's date line for an instant in a time zone"_s,
     uR"({"instant":"2025-03-02T16:30:00Z","timeZone":"Asia/Shanghai"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The zone decides the calendar day: the sample's 16:30 UTC on 2 March is 00:30 on 3
         // March in Shanghai.
         return SharePoster::dateText(instant(arguments, "instant"_L1), timeZone(arguments, "timeZone"_L1));
     }},
    {u"SharePoster.fileNameIn"_s,
     u"The saved poster's file name for an instant in a time zone; copy 2 and up is a later save in the same second"_s,
     uR"({"instant":"2025-03-02T16:30:05Z","timeZone":"Asia/Shanghai","copy":2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const double copy = optionalNumber(arguments, "copy"_L1).value_or(1);
         // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
         // The floor test then refuses fractions: 2.5 is in range, but its floor is 2. What passes
         // converts to int exactly.
         if (!(copy >= 1 && copy <= 9999) || copy != std::floor(copy))
             throw Error(u"argument \"copy\" must be a whole number from 1"_s);
         return SharePoster::fileName(instant(arguments, "instant"_L1), timeZone(arguments, "timeZone"_L1), int(copy));
     }},
    {u"SharePoster.petFrameName"_s,
     u"The pet frame a poster shows for an appearance in a mood (empty: the drawn mascot)"_s,
     uR"({"appearance":"robot","mood":"bear"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // C++ leaves the order of evaluating these two arguments open, so with both wrong either
         // error may be the one reported.
         return SharePoster::petFrameName(petAppearance(arguments), mood(arguments));
     }},
    {u"SharePoster.amountPill"_s,
     u"The poster's amount pill for today's profit in yuan: the label and signed amount in the mood's colour while "
     u"shown, else the hidden-amount notice"_s,
     uR"({"profitAmount":-12345.6,"showsProfitAmount":true,"mood":"bear","colorStyle":"redUpGreenDown"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The four fields set below come from the arguments and the rest keep their defaults; a
         // pill that came to depend on another field would need it set here as well.
         ShareCard card;
         card.profitAmount = number(arguments, "profitAmount"_L1);
         card.showsProfitAmount = boolean(arguments, "showsProfitAmount"_L1);
         card.mood = mood(arguments);
         card.colorStyle = enumeration<PriceColorStyle>(arguments, "colorStyle"_L1);
         return amountPill(card);
     }},
    {u"ShareCardPage.cardContent"_s,
     u"The poster the share page makes from the store's figures: the three largest holdings by stored value (when "
     u"included), each with today's change from \"todayChanges\" (by position id; else its stored change), the pet, "
     u"mood, date (in \"timeZone\") and colour style; answers what the poster shows"_s,
     uR"({"totalReturn":1.25,"estimatedDayProfit":3560.4,"showsProfitAmount":false,"includePositions":true,"mood":"bull","appearance":"robot","positions":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":52000,"change":2.35,"symbol":"sh600519"},{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"宁德时代","value":38000,"change":0.42,"symbol":"sz300750"},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"腾讯控股","value":61000,"change":-1.1,"symbol":"hk00700"},{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"招商银行","value":9000,"change":0.8,"symbol":"sh600036"}],"todayChanges":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":-0.5},"date":"2025-03-02T16:30:00Z","timeZone":"Asia/Shanghai","colorStyle":"redUpGreenDown"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Stays empty when "todayChanges" is missing, and then each holding falls back to its
         // stored change.
         QHash<QUuid, double> todayChanges;
         if (arguments.contains("todayChanges"_L1)) {
             const QJsonObject changes = object(arguments, "todayChanges"_L1);
             for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
                 // Keyed by the parsed id and not its text, because the lookup below goes by
                 // position.id.
                 const auto id = Identifiers::parseUuid(it.key());
                 if (!id)
                     throw Error(u"todayChanges: \""_s + it.key() + u"\" is not a position id"_s);
                 // The view points into the temporary from toLatin1(), which lives until this
                 // statement ends; storing the view in a variable first would leave it dangling.
                 todayChanges.insert(*id, number(changes, QLatin1StringView(it.key().toLatin1())));
             }
         }
         ShareCardPageModel::Figures figures;
         figures.totalReturn = number(arguments, "totalReturn"_L1);
         figures.estimatedDayProfit = number(arguments, "estimatedDayProfit"_L1);
         figures.showsProfitAmount = boolean(arguments, "showsProfitAmount"_L1);
         figures.includePositions = boolean(arguments, "includePositions"_L1);
         figures.mood = mood(arguments);
         figures.appearance = petAppearance(arguments);
         // Chosen from the stored positions alone, so today's changes cannot alter which holdings
         // appear. By the description's rule the sample keeps 61000, 52000 and 38000 and drops the
         // holding worth 9000.
         figures.topPositions = NewsMerge::topPositions(positions(arguments, "positions"_L1));
         // Captures the local hash by reference, so the function must not outlive this call. In
         // the sample the first holding answers -0.5 from the hash instead of its stored 2.35,
         // while the third keeps its -1.1.
         figures.todayChange = [&todayChanges](const Position &position) {
             return todayChanges.value(position.id, position.change);
         };
         figures.date = instant(arguments, "date"_L1);
         figures.colorStyle = enumeration<PriceColorStyle>(arguments, "colorStyle"_L1);
         const ShareCard card = ShareCardPageModel::cardContent(figures);
         QJsonArray holdings;
         // Reads the finished card and not the figures, so the list shows what cardContent kept
         // and the changes it settled on.
         for (const Position &position : card.positions)
             holdings.append(QJsonObject{{u"name"_s, position.name},
                                         {u"change"_s, position.change},
                                         {u"changeText"_s, SharePoster::percent(position.change)},
                                         {u"changeColor"_s, card.changeColor(position.change).name(QColor::HexArgb)}});
         // The card carries an instant; the zone enters only here, when the date is turned into
         // text.
         return QJsonObject{{u"dateText"_s, SharePoster::dateText(card.date, timeZone(arguments, "timeZone"_L1))},
                            {u"slogan"_s, card.slogan()},
                            {u"drawsMascot"_s, card.drawsMascot()},
                            {u"petFrameName"_s, card.petFrameName()},
                            {u"returnText"_s, card.returnText()},
                            {u"accentColor"_s, card.accentColor().name(QColor::HexArgb)},
                            {u"amountPill"_s, amountPill(card)},
                            {u"holdings"_s, holdings}};
     }},
}};

} // namespace
