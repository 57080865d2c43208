// Probe calls for the settings window and its sheets: the pages' texts, the
// news-source and output rules, the price-alert editor's band, the range
// slider's arithmetic, the brokerage status colour and the index bar's header.
#include "ProbeRegistry.h"

#include "ViewModels/Preferences/AlpacaSettingsSheet.h"
#include "ViewModels/Preferences/IndexSettingsSheet.h"
#include "ViewModels/Preferences/PreferencesCategory.h"
#include "ViewModels/Preferences/PreferencesPages.h"
#include "ViewModels/Preferences/PriceAlertEditorModel.h"
#include "ViewModels/Preferences/PriceRangeSliderModel.h"
#include "Market/Brokerage/AlpacaCredentials.h"
#include "Store/NewsSettings.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;
namespace Slider = PriceRangeSliderModel;
namespace Editor = PriceAlertEditorModel;

namespace {

// The key is a parameter because one call names its list "providers" and another "selected".
// Collecting into a set drops duplicates and the order given. An unknown name throws instead of
// being skipped, since a shorter selection would give a plausible but wrong answer.
std::set<NewsProvider> providers(const QJsonObject &arguments, QLatin1StringView key)
{
    std::set<NewsProvider> out;
    for (const QJsonValue &value : array(arguments, key)) {
        const auto provider = Enum::fromRawValue<NewsProvider>(value.toString());
        if (!provider)
            throw Error(u"unknown news provider: "_s + value.toString());
        out.insert(*provider);
    }
    return out;
}

// Walks the list of cases and picks the selected ones, so the names come out in the order of
// allCases, whatever order the set keeps or the caller used.
QJsonArray providerNames(const std::set<NewsProvider> &selected)
{
    QJsonArray out;
    for (NewsProvider provider : Enum::allCases<NewsProvider>()) {
        if (selected.contains(provider))
            out.append(Enum::rawValue(provider));
    }
    return out;
}

// Only a crossed range is refused; equal ends pass. The check sits here so that the slider entries
// below can hand the range straight on.
Slider::Range range(const QJsonObject &arguments)
{
    const QJsonObject r = object(arguments, "range"_L1);
    const Slider::Range out{number(r, "low"_L1), number(r, "high"_L1)};
    if (out.low > out.high)
        throw Error(u"the range's low end is above its high end"_s);
    return out;
}

// The comparison is negated so that NaN is refused along with zero and negative steps; a plain
// "value <= 0" would let it through.
double step(const QJsonObject &arguments)
{
    const double value = number(arguments, "step"_L1);
    if (!(value > 0))
        throw Error(u"argument \"step\" must be above 0"_s);
    return value;
}

// The answer also decides which of the two band values the drag entry reads as the limit, so an
// unknown name throws rather than falling back to one of the thumbs.
Slider::Thumb thumb(const QJsonObject &arguments)
{
    const QString text = string(arguments, "thumb"_L1);
    if (text == u"lower"_s)
        return Slider::Thumb::lower;
    if (text == u"upper"_s)
        return Slider::Thumb::upper;
    throw Error(u"unknown value for \"thumb\": "_s + text);
}

// A table searched from the top, with its size taken from the entries: a new move needs one more
// pair and nothing else. The names must match exactly, and the refused text is repeated in the
// error.
Slider::KeyMove keyMove(const QJsonObject &arguments)
{
    const QString text = string(arguments, "move"_L1);
    const std::pair<QString, Slider::KeyMove> moves[] = {
        {u"stepDown"_s, Slider::KeyMove::stepDown}, {u"stepUp"_s, Slider::KeyMove::stepUp},
        {u"pageDown"_s, Slider::KeyMove::pageDown}, {u"pageUp"_s, Slider::KeyMove::pageUp},
        {u"toLow"_s, Slider::KeyMove::toLow},       {u"toHigh"_s, Slider::KeyMove::toHigh},
    };
    for (const auto &[name, move] : moves) {
        if (name == text)
            return move;
    }
    throw Error(u"unknown value for \"move\": "_s + text);
}

// The answers are QJsonObjects, which keep their keys sorted, so the order in which fields are
// written below does not show in the output.
const Registrar registrar{{
    {u"PreferencesCategory.texts"_s, u"A settings category's sidebar title, header subtitle and symbol name"_s,
     uR"({"category":"news"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto category = enumeration<PreferencesCategory>(arguments, "category"_L1);
         return QJsonObject{{u"title"_s, PreferencesCategories::title(category)},
                            {u"subtitle"_s, PreferencesCategories::subtitle(category)},
                            {u"icon"_s, PreferencesCategories::icon(category)}};
     }},
    {u"PreferencesPages.newsTexts"_s,
     u"The news page's texts for a source selection, the holdings-only scope and a notification interval in minutes"_s,
     uR"({"providers":["clsTelegraph","jin10Flash"],"holdingsOnly":true,"minutes":15})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The description, scope detail, tooltips and warning are all drawn from this one set, so
         // they describe the same selection.
         const auto selected = providers(arguments, "providers"_L1);
         const int minutes = integer(arguments, "minutes"_L1);
         // Holds a tooltip for each provider, selected or not, under its raw value. The keys
         // therefore stay the same whatever the selection, and answers for different selections
         // can be compared entry by entry.
         QJsonObject tooltips;
         for (NewsProvider provider : Enum::allCases<NewsProvider>())
             tooltips.insert(Enum::rawValue(provider), PreferencesPages::newsProviderTooltip(selected, provider));
         // The warning flag is worked out in the probe itself, while the other texts come from
         // PreferencesPages. It is true when jin10Flash is not selected, so the example, which
         // selects it, gives false.
         return QJsonObject{
             {u"description"_s, PreferencesPages::newsProviderDescription(selected)},
             {u"scopeDetail"_s, PreferencesPages::newsScopeDetail(boolean(arguments, "holdingsOnly"_L1), selected)},
             {u"intervalLabel"_s, PreferencesPages::notificationIntervalLabel(minutes)},
             {u"intervalDetail"_s, PreferencesPages::notificationIntervalDetail(minutes)},
             {u"tooltips"_s, tooltips},
             {u"showsJin10Warning"_s, !selected.contains(NewsProvider::jin10Flash)},
         };
     }},
    {u"PreferencesPages.returnDisplayExplanation"_s, u"The market page's explanation under the display-mode choice"_s,
     uR"({"mode":"selectedPosition"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return PreferencesPages::returnDisplayExplanation(enumeration<ReturnDisplayMode>(arguments, "mode"_L1));
     }},
    {u"PreferencesPages.privacyPage"_s,
     u"The privacy page's statements and links, for a usage collector (empty: none) and the folders in use"_s,
     uR"({"collector":"","configFolder":"/home/ann/.config/tallypup","dataFolder":"/home/ann/.local/share/tallypup","home":"/home/ann"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The folders and the home directory come from the arguments and are not looked up, so
         // the answer is the same on any machine. They are plain strings passed by position:
         // configuration folder, data folder, home.
         const auto page = PreferencesPages::privacyPage(QUrl(string(arguments, "collector"_L1)),
                                                         string(arguments, "configFolder"_L1),
                                                         string(arguments, "dataFolder"_L1), string(arguments, "home"_L1));
         return QJsonObject{{u"localData"_s, page.localData},
                            {u"usageEvents"_s, page.usageEvents},
                            {u"privacyPolicy"_s, page.privacyPolicy.toString()},
                            {u"componentNotices"_s, page.componentNotices.toString()}};
     }},
    {u"NewsSettings.toggledProviders"_s,
     u"The source selection after pressing one source's chip; null when it is the last selected one and stays"_s,
     uR"({"selected":["jin10Flash"],"provider":"jin10Flash"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Gives an optional: a value is the new selection, no value means the press changes
         // nothing. The example presses the only selected source and so covers the second case.
         const auto next = NewsSettings::toggledProviders(providers(arguments, "selected"_L1),
                                                          enumeration<NewsProvider>(arguments, "provider"_L1));
         // The refusal is passed on as null and not as the old selection, so a caller can tell
         // "stays as it is" from a real change.
         return next ? QJsonValue(providerNames(*next)) : QJsonValue(QJsonValue::Null);
     }},
    {u"NewsSettings.broadcastOutputStatusText"_s,
     u"The broadcast's output line: the output's name and whether speech may play there"_s,
     uR"({"outputName":"内置扬声器","headphonesOnly":true,"isHeadphoneOutput":false})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Both flags are read once and given to two rules in different classes, one for the text
         // and one for the blocked flag. Feeding them the same values lets a caller see whether
         // the line and the flag agree.
         const bool headphonesOnly = boolean(arguments, "headphonesOnly"_L1);
         const bool headphones = boolean(arguments, "isHeadphoneOutput"_L1);
         return QJsonObject{
             {u"text"_s, NewsSettings::broadcastOutputStatusText(string(arguments, "outputName"_L1), headphonesOnly, headphones)},
             {u"blocked"_s, PreferencesPages::isBroadcastBlocked(headphonesOnly, headphones)}};
     }},
    {u"PriceAlertEditor.open"_s,
     u"What the price-alert editor opens with for a latest price and an optional stored rule: step, band, slider range, percentages, price text, warning and whether it may save"_s,
     uR"({"currentPrice":12.34,"existingRule":null})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Stays empty unless "existingRule" is an object. A null, a missing key or a value of
         // another type all open the editor as if no rule were stored, without an error.
         std::optional<PriceAlertRule> rule;
         if (arguments.value("existingRule"_L1).isObject()) {
             const QJsonObject stored = object(arguments, "existingRule"_L1);
             // Filled by position, with a null id and an empty last field. Neither can be set by
             // the caller and neither appears in the answer. The lower price comes before the
             // upper one.
             rule = PriceAlertRule{QUuid(), number(stored, "lowerPrice"_L1), number(stored, "upperPrice"_L1),
                                   boolean(stored, "isEnabled"_L1), std::nullopt};
         }
         const double price = number(arguments, "currentPrice"_L1);
         // Nothing is edited after this, so the values read below are those the editor has at the
         // moment it opens.
         const Editor::Draft draft(price, rule);
         // The draft supplies the band, but the percentages are worked out here from its two ends
         // against the price as it was passed in. That price is also the one formatted for
         // priceText.
         return QJsonObject{
             {u"step"_s, draft.step()},
             {u"lowerPrice"_s, draft.band().lower},
             {u"upperPrice"_s, draft.band().upper},
             {u"isEnabled"_s, draft.isEnabled()},
             {u"range"_s, QJsonObject{{u"low"_s, draft.range().low}, {u"high"_s, draft.range().high}}},
             {u"lowerPercent"_s, Slider::percentFromCurrent(draft.band().lower, price)},
             {u"upperPercent"_s, Slider::percentFromCurrent(draft.band().upper, price)},
             {u"priceText"_s, Editor::formattedPrice(price)},
             {u"showsWarning"_s, draft.showsWarning()},
             {u"canSave"_s, draft.canSave()},
         };
     }},
    {u"PriceAlertEditor.validity"_s, u"Whether a band shows the warning and whether it may be saved at a latest price"_s,
     uR"({"currentPrice":12.34,"lowerPrice":12.7,"upperPrice":12.7})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The band is taken as given, with no draft and no stored rule in between, so bands the
         // editor would not open with can be tried too. The example puts both ends on 12.7, the
         // border between an ordered and a crossed band.
         const Editor::Band band{number(arguments, "lowerPrice"_L1), number(arguments, "upperPrice"_L1)};
         // Two separate questions: the warning looks at the band alone, while saving also takes
         // the latest price into account. Do not derive one from the other.
         return QJsonObject{{u"showsWarning"_s, Editor::isBandInvalid(band)},
                            {u"canSave"_s, Editor::canSave(number(arguments, "currentPrice"_L1), band)}};
     }},
    {u"PriceAlertEditor.priceRefusal"_s,
     u"Why a price box refuses its text (blank, not a number, negative, outside what any security is priced at), or null when it takes it; the slider's range does not limit it"_s,
     uR"({"text":"1e999"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return optional(Editor::priceRefusal(string(arguments, "text"_L1))); }},
    {u"PriceAlertEditor.parsePrice"_s,
     u"The price a box's text gives, kept to three decimals; null when the box refuses it"_s,
     uR"({"text":"２，５００"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return optional(Editor::parsePrice(string(arguments, "text"_L1))); }},
    {u"PriceAlertEditor.snapped"_s, u"A price snapped to a step (a half away from zero), never below one step"_s,
     uR"({"value":11.9698,"step":0.05})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return Editor::snapped(number(arguments, "value"_L1), step(arguments)); }},
    {u"PriceAlertEditor.priceStep"_s, u"The price step for a latest price (a price under 0.001 counts as 0.001)"_s,
     uR"({"currentPrice":10})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return Editor::priceStep(number(arguments, "currentPrice"_L1)); }},
    {u"PriceRangeSlider.xPosition"_s,
     u"Where a value sits on a slider of a width: the track width and the x of the thumb's left edge (held to the range)"_s,
     uR"({"value":13.4,"width":418,"range":{"low":9.872,"high":14.808}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The caller gives the width of the whole slider and the track width is derived from it
         // first. xPosition needs the track, so passing it the 418 of the example directly would
         // put the thumb on a different scale. The track is returned as well, to read x against.
         const double track = Slider::trackWidth(number(arguments, "width"_L1));
         return QJsonObject{{u"trackWidth"_s, track},
                            {u"x"_s, Slider::xPosition(number(arguments, "value"_L1), track, range(arguments))}};
     }},
    {u"PriceRangeSlider.drag"_s,
     u"The value a thumb takes when dragged to x on a slider of a width: snapped, held to the range, one step short of the other thumb"_s,
     uR"({"thumb":"upper","x":294.9,"width":418,"range":{"low":9.872,"high":14.808},"step":0.05,"lowerValue":11.95,"upperValue":12.7})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const double track = Slider::trackWidth(number(arguments, "width"_L1));
         const double x = number(arguments, "x"_L1);
         // A thumb is limited by the other one, so the lower gets upperValue and the upper gets
         // lowerValue. The dragged thumb's own value is not read, because x alone says where it
         // goes. In the example the upper thumb is held by 11.95; one step of 0.05 short of that
         // makes 12.00 its lowest value.
         return thumb(arguments) == Slider::Thumb::lower
             ? Slider::draggedLower(x, track, range(arguments), step(arguments), number(arguments, "upperValue"_L1))
             : Slider::draggedUpper(x, track, range(arguments), step(arguments), number(arguments, "lowerValue"_L1));
     }},
    {u"PriceRangeSlider.key"_s,
     u"The value a thumb takes on a key: stepDown/stepUp, pageDown/pageUp (ten steps), toLow/toHigh; held to the range and one step short of the other thumb"_s,
     uR"({"thumb":"lower","move":"pageUp","range":{"low":9.872,"high":14.808},"step":0.05,"lowerValue":11.95,"upperValue":12.2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Unlike a drag, a key needs both values: the moving thumb's own as the start and the
         // other as the limit. In the example ten steps of 0.05 would take the lower thumb from
         // 11.95 to 12.45, past the upper one at 12.2, so it stops one step short of it, at 12.15.
         return Slider::keyMoved(thumb(arguments), keyMove(arguments), number(arguments, "lowerValue"_L1),
                                 number(arguments, "upperValue"_L1), range(arguments), step(arguments));
     }},
    {u"PriceRangeSlider.percentFromCurrent"_s,
     u"A price's distance from the latest price, \"%+.2f%%\", or \"--\" without a latest price above 0"_s,
     uR"({"value":13.4,"currentValue":12.34})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The price comes first and the latest price second; swapping them would change both the
         // sign and the base. For the example, 13.4 lies 1.06 above 12.34, which is +8.59%.
         return Slider::percentFromCurrent(number(arguments, "value"_L1), number(arguments, "currentValue"_L1));
     }},
    {u"AlpacaSettingsSheet.status"_s,
     u"The key sheet's status line: green (working) or orange (attention), and whether typed keys are still unsaved"_s,
     uR"({"status":"保存失败，请检查本机应用数据目录权限","typedKey":" PKTEST","typedSecret":"s3cret","inUse":{"apiKey":"","apiSecret":""}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QString status = string(arguments, "status"_L1);
         const QJsonObject inUse = object(arguments, "inUse"_L1);
         // Reduces the outcome to two words: whatever is not working is reported as "attention",
         // including any outcome added later.
         const bool working = AlpacaCredentials::outcome(status) == AlpacaCredentials::StatusOutcome::working;
         // The colour is written with its alpha, as #AARRGGBB, so a change in opacity alone is
         // visible too. The typed keys go on exactly as given, with the leading space of the
         // example, which leaves the treatment of spaces to hasUnsavedKeys.
         return QJsonObject{
             {u"outcome"_s, working ? u"working"_s : u"attention"_s},
             {u"colour"_s, AlpacaSettingsSheet::statusColor(status).name(QColor::HexArgb)},
             {u"unsavedKeys"_s, AlpacaSettingsSheet::hasUnsavedKeys(string(arguments, "typedKey"_L1), string(arguments, "typedSecret"_L1),
                                                                   {string(inUse, "apiKey"_L1), string(inUse, "apiSecret"_L1)})}};
     }},
    {u"IndexSettingsSheet.selectedHeader"_s, u"The index sheet's first header for a number of watched entries"_s,
     uR"({"count":5})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Only the count is needed, not the watched entries. The cast turns the integer argument
         // into the size type Qt uses for its lists.
         return IndexSettingsSheet::selectedHeader(qsizetype(integer(arguments, "count"_L1)));
     }},
}};

} // namespace
