// Probe calls for the editors' number fields and the holding editor: reading
// and showing typed numbers, the optional number field's text/value steps, the
// buy/sell arithmetic and everything the holding editor sheet shows and saves.
#include "ProbeRegistry.h"

#include "ViewModels/Editors/HoldingAdjustment.h"
#include "ViewModels/Editors/NumberInput.h"
#include "ViewModels/Editors/PositionHoldingEditor.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Both parts are optional, so a holding without a quantity or a cost still gives both keys, with
// null for the part that has no value.
QJsonObject holdingJson(const HoldingAdjustment::AdjustedHolding &holding)
{
    return {{u"quantity"_s, optional(holding.quantity)}, {u"cost"_s, optional(holding.cost)}};
}

// An absent text becomes an empty QString, so a call may leave out, say, "costPrice" and have it
// treated like a blank field.
QString text(const QJsonObject &arguments, QLatin1StringView key)
{
    return optionalString(arguments, key).value_or(QString());
}

// Constructing the model seeds its texts from the position; the given texts are then laid over
// that. The order matters, because the view call compares what the sheet opened with (seededTexts)
// against the state after typing.
PositionHoldingEditorModel editorModel(const QJsonObject &arguments)
{
    // The lookup of the object sits inside the lambda as well, so whatever it or Position::decode
    // throws passes through decoded(), which holds the argument's name.
    const Position position = decoded(u"position"_s, [&] { return Position::decode(object(arguments, "position"_L1)); });
    const QJsonObject context = object(arguments, "context"_L1);
    // The braces fill the editor's context by position, so this order must follow the order of its
    // members. Only the current price and the time of the exchange rate may be missing; the rate
    // itself is read as a plain number.
    PositionHoldingEditorModel model(position, {optionalNumber(context, "currentPrice"_L1),
                                                enumeration<PositionCurrency>(context, "currency"_L1),
                                                number(context, "exchangeRate"_L1),
                                                optionalInstant(context, "exchangeRateUpdatedAt"_L1),
                                                enumeration<PriceColorStyle>(context, "colorStyle"_L1)});
    // Texts not given stay as the sheet opened them.
    const QJsonObject texts = arguments.value("texts"_L1).toObject();
    // The test is on the optional, not on the text: an empty string handed back by optionalString
    // replaces the seeded text, which is how a call clears a field. If "texts" is missing or is no
    // object, toObject() gives an empty object and each field keeps its seeded text.
    const auto typed = [&](QLatin1StringView key, QString &field) {
        if (const auto value = optionalString(texts, key))
            field = *value;
    };
    typed("name"_L1, model.texts.name);
    typed("symbol"_L1, model.texts.symbol);
    typed("backupValue"_L1, model.texts.backupValue);
    typed("quantity"_L1, model.texts.quantity);
    typed("costPrice"_L1, model.texts.costPrice);
    typed("adjustmentQuantity"_L1, model.texts.adjustmentQuantity);
    typed("adjustmentPrice"_L1, model.texts.adjustmentPrice);
    // The kind is an enum rather than a text, so it cannot go through typed(). The contains()
    // check keeps the opened kind when none is given.
    if (texts.contains("adjustmentKind"_L1))
        model.texts.adjustmentKind = enumeration<HoldingAdjustmentKind>(texts, "adjustmentKind"_L1);
    return model;
}

// Only refused fields get a key, so an empty object means the model accepts the text of each
// number field in the table.
QJsonObject refusals(const PositionHoldingEditorModel &model)
{
    // Each row pairs the JSON key with a pointer to the member, and that pointer tells refusal()
    // which field is meant. A number field added to the editor needs a row here to be reported;
    // name and symbol are absent because they hold no numbers.
    const std::pair<const char16_t *, QString HoldingEditorTexts::*> fields[] = {
        {u"backupValue", &HoldingEditorTexts::backupValue},
        {u"quantity", &HoldingEditorTexts::quantity},
        {u"costPrice", &HoldingEditorTexts::costPrice},
        {u"adjustmentQuantity", &HoldingEditorTexts::adjustmentQuantity},
        {u"adjustmentPrice", &HoldingEditorTexts::adjustmentPrice},
    };
    QJsonObject out;
    for (const auto &[name, text] : fields) {
        if (const std::optional<QString> refused = model.refusal(text))
            out.insert(QString::fromUtf16(name), *refused);
    }
    return out;
}

// Turns the optional "kind" into the range that refusal, reading and the optional field check
// against. Without a kind the default NumberRange applies.
NumberRange numberRange(const QJsonObject &arguments)
{
    const std::optional<QString> kind = optionalString(arguments, "kind"_L1);
    if (!kind)
        return {};
    if (*kind == u"price"_s)
        return NumberRange::price();
    if (*kind == u"quantity"_s)
        return NumberRange::quantity();
    if (*kind == u"amount"_s)
        return NumberRange::amount();
    if (*kind == u"changePercent"_s)
        return NumberRange::changePercent();
    // An unknown kind must not fall back to the default range: a misspelt "prices" would then get
    // a believable answer for the wrong limits.
    throw Error(u"\"kind\" is price, quantity, amount or changePercent"_s);
}

// Each entry holds a call name, a description, example arguments as JSON text and the handler. The
// object is constructed during static initialisation, so nothing in this file has to call it. A
// handler reads its arguments, runs the code under test and returns the result as JSON.
const Registrar registrar{{
    {u"NumberInput.number"_s,
     u"A typed number: trimmed, thousands separators taken out (a misplaced comma as in \"1,99.5\" is no number), read locale-free; only a finite value above zero, else null"_s,
     uR"({"text":" 1,234.5 "})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The text is passed on untouched, because trimming and removing separators are part of
         // what is being probed: " 1,234.5 " gives 1234.5, while "0" gives null.
         return optional(NumberInput::number(string(arguments, "text"_L1)));
     }},
    {u"NumberInput.refusal"_s,
     u"Why a number field of a kind (\"price\", \"quantity\", \"amount\", \"changePercent\"; none: any sane number not below zero) refuses a typed text (not a number, out of range, negative where none is allowed), or null when it takes it"_s,
     uR"({"text":"1e999","kind":"price"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The example 1e999 is written as a valid number but lies beyond the largest double,
         // about 1.8e308, so it tests overflow rather than spelling.
         return optional(NumberInput::refusal(string(arguments, "text"_L1), numberRange(arguments)));
     }},
    {u"NumberInput.reading"_s,
     u"The number a typed text gives in a field of a kind (as for NumberInput.refusal), zero included; null for a blank or refused text"_s,
     uR"({"text":"－１２.５％","kind":"changePercent"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Unlike NumberInput.number, zero is a result here, so null only stands for a blank or
         // refused text. The example is minus 12.5 percent written with full-width characters.
         return optional(NumberInput::reading(string(arguments, "text"_L1), numberRange(arguments)));
     }},
    {u"NumberInput.inputText"_s,
     u"How a field shows a stored number: four decimals without trailing zeros; empty for none, zero or below"_s,
     uR"({"value":1.23456})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The result is always a text: a missing, zero or negative value gives an empty string,
         // not null.
         return NumberInput::inputText(optionalNumber(arguments, "value"_L1));
     }},
    {u"OptionalNumberField.steps"_s,
     u"An optional number field of a kind (as for NumberInput.refusal) created with \"value\", then each step typing a text ({\"type\"}) or setting the bound value from outside ({\"set\"}, null for none): the text shown and the value held after each"_s,
     uR"({"value":null,"steps":[{"type":"1,000"},{"type":"abc"},{"set":1000},{"set":12.5},{"set":1.23456},{"set":null}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // One field object lives through all the steps, so each step starts from the text and
         // value the one before it left behind. Reordering the steps can change the output.
         OptionalNumberFieldState field(optionalNumber(arguments, "value"_L1), numberRange(arguments));
         QJsonArray out;
         for (const QJsonValue &step : array(arguments, "steps"_L1)) {
             const QJsonObject change = step.toObject();
             // Presence of the key decides, not its value, so {"set":null} is a real step that
             // clears the bound value. If a step has both keys, "type" wins; a step that is no
             // object becomes an empty one and ends in the error below.
             if (change.contains("type"_L1))
                 field.setText(string(change, "type"_L1));
             else if (change.contains("set"_L1))
                 field.setValue(optionalNumber(change, "set"_L1));
             else
                 throw Error(u"each step needs \"type\" or \"set\""_s);
             // Text and value are recorded together after each step, since a typed text such as
             // "abc" stays a text without being a number.
             out.append(QJsonObject{{u"text"_s, field.text()}, {u"value"_s, optional(field.value())}});
         }
         return out;
     }},
    {u"HoldingAdjustment.adjustedHolding"_s,
     u"Quantity and average cost after one buy (\"add\") or sell (\"reduce\") typed as texts; a sell needs no price; the holding as typed without a quantity, for a buy without a price, or when the result could not be stored"_s,
     uR"({"quantity":"300","costPrice":"8","kind":"add","adjustmentQuantity":"100","adjustmentPrice":"10"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The present holding is converted here, so a quantity or cost that is blank, zero or
         // unreadable counts as none, while the adjustment's texts go in raw and are read by
         // adjustedHolding. For the example, 300 at 8 plus 100 at 10 is 3400 for 400 units, an
         // average cost of 8.5.
         return holdingJson(HoldingAdjustment::adjustedHolding(
             {NumberInput::number(text(arguments, "quantity"_L1)), NumberInput::number(text(arguments, "costPrice"_L1)),
              enumeration<HoldingAdjustmentKind>(arguments, "kind"_L1), text(arguments, "adjustmentQuantity"_L1),
              text(arguments, "adjustmentPrice"_L1)}));
     }},
    {u"HoldingAdjustment.formatNumber"_s,
     u"The holding editor's number text: two decimals from 1000, up to four from 1, up to six below"_s,
     uR"({"value":0.123456789})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return HoldingAdjustment::formatNumber(number(arguments, "value"_L1));
     }},
    {u"HoldingAdjustment.previewText"_s, u"The preview line of a quantity and cost (either may be null) in a currency"_s,
     uR"({"quantity":1500,"cost":8.5,"currency":"USD"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The braces hold quantity, then cost. Both are read as optional so that the line for an
         // incomplete holding can be probed too.
         return HoldingAdjustment::previewText({optionalNumber(arguments, "quantity"_L1), optionalNumber(arguments, "cost"_L1)},
                                               enumeration<PositionCurrency>(arguments, "currency"_L1));
     }},
    {u"PositionHoldingEditor.view"_s,
     u"The holding editor sheet for a position and the caller's inputs, after the given texts were typed (others as opened): its texts, figures, why each refused number field refuses its text, and the position a save hands over (null while it cannot save)"_s,
     uR"({"position":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":5000,"change":-0.8,"symbol":"usAAPL","quantity":100,"costPrice":150.123456},"context":{"currentPrice":200,"currency":"USD","exchangeRate":7.2,"colorStyle":"redUpGreenDown"},"texts":{"adjustmentKind":"add","adjustmentQuantity":"100","adjustmentPrice":"180"}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // All figures come from this one model, so they describe the same typed state. In the
         // example, 100 at 150.123456 plus a buy of 100 at 180 makes 200 at an average of
         // 165.061728.
         const PositionHoldingEditorModel model = editorModel(arguments);
         // This refers to the seeded copy, which the typing in editorModel leaves alone, so
         // "opened" and the typed state can differ.
         const HoldingEditorTexts &opened = model.seededTexts();
         // savedPosition() is only called once canSave() agrees; otherwise "saved" is an explicit
         // null. "refused" then shows which number fields stand in the way, if any do.
         return QJsonObject{
             {u"opened"_s, QJsonObject{{u"name"_s, opened.name}, {u"symbol"_s, opened.symbol},
                                       {u"backupValue"_s, opened.backupValue}, {u"quantity"_s, opened.quantity},
                                       {u"costPrice"_s, opened.costPrice}}},
             {u"subtitle"_s, model.subtitle()},
             {u"latestPrice"_s, model.latestPriceText()},
             {u"nativeValue"_s, model.nativeValueText()},
             {u"cnyValue"_s, model.cnyValueText()},
             {u"rateText"_s, model.rateText()},
             {u"rateUpdatedText"_s, model.rateUpdatedText()},
             {u"preview"_s, model.adjustmentPreviewText()},
             {u"gainColor"_s, model.gainColor().name(QColor::HexRgb)},
             {u"refused"_s, refusals(model)},
             {u"saved"_s, model.canSave() ? QJsonValue(model.savedPosition().encode()) : QJsonValue(QJsonValue::Null)},
         };
     }},
    {u"PositionHoldingEditor.formatCompact"_s, u"A value in its own currency: M from a million, K from a thousand"_s,
     uR"({"value":999999.999})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The example sits just under the step from K to M: 999999.999 is 999.999999 thousand,
         // which rounds to a full thousand thousands. The function is static, so no editor model
         // is needed.
         return PositionHoldingEditorModel::formatCompact(number(arguments, "value"_L1));
     }},
    {u"PositionHoldingEditor.formatCNY"_s, u"A yuan value: 亿 from a hundred million, 万 from ten thousand, else whole yuan"_s,
     uR"({"value":14400})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // 万 is ten thousand, so the example 14400 lies in that band as 1.44 万.
         return PositionHoldingEditorModel::formatCNY(number(arguments, "value"_L1));
     }},
}};

} // namespace
