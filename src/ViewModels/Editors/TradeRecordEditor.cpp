/*
 * Holds the editable state of one trade entry and derives everything else from it on request. The
 * constructor fills the fields from an existing record or leaves a new entry's defaults; controls
 * then write the public fields directly. Prices and quantity stay as text, and the parsing methods
 * feed the amount, the profit, the refusals and the save check, which in turn guards building the
 * record. Date changes made through the methods go through one setter, which keeps the year
 * input's text in step with the date.
 */
#include "ViewModels/Editors/TradeRecordEditor.h"

#include "Foundation/Numbers.h"
#include "ViewModels/Editors/NumberInput.h"
#include "ViewModels/Editors/TradeNoteAndReasons.h"
#include "ViewModels/Dashboard/TradeRecordTable.h"
#include "Models/MarketCurrency.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Journal entries written before the category existed held reasons only for
// futures trades.
TradeRecordCategory openingCategory(const TradeRecord &record)
{
    if (record.category)
        return *record.category;
    // The lists are cleaned first, so one holding only blanks counts as no reasons and the entry
    // opens as spot.
    const bool hasReasons = !TradeReasons::cleanedReasons(record.entryReasons.value_or(QStringList())).isEmpty()
        || !TradeReasons::cleanedReasons(record.exitReasons.value_or(QStringList())).isEmpty();
    return hasReasons ? TradeRecordCategory::futures : TradeRecordCategory::spot;
}

std::optional<double> positive(std::optional<double> value)
{
    // Zero, negative numbers and NaN all become none, since each fails the comparison.
    return value && *value > 0 ? value : std::nullopt;
}

} // namespace

TradeRecordEditorModel::TradeRecordEditorModel(QList<Position> positions, PriceColorStyle colorStyle,
                                               std::optional<TradeRecord> record, const QDateTime &now, QTimeZone zone)
    : m_positions(std::move(positions))
    , m_colorStyle(colorStyle)
    , m_record(std::move(record))
    , m_zone(std::move(zone))
{
    // The date must be set before the year text, which is derived from it. The record is read
    // through the member because the parameter has been moved from.
    date = m_record ? m_record->date : now;
    dateYearText = TradeDate::yearText(date, m_zone);
    // A new entry keeps the defaults declared with the fields: a spot buy with empty texts and no
    // reasons.
    if (!m_record)
        return;
    type = m_record->type;
    category = openingCategory(*m_record);
    name = m_record->name;
    symbol = m_record->symbol;
    buyPrice = inputText(TradeRecordStore::buyPrice(*m_record));
    sellPrice = inputText(TradeRecordStore::sellPrice(*m_record));
    quantity = inputText(m_record->quantity);
    note = m_record->note;
    selectedEntryReasons = m_record->entryReasons.value_or(QStringList());
    selectedExitReasons = m_record->exitReasons.value_or(QStringList());
}

const QStringList &TradeRecordEditorModel::entryReasonPresets()
{
    static const QStringList presets{u"突破"_s, u"回踩"_s, u"阻力反弹"_s, u"均线跟随"_s};
    return presets;
}

const QStringList &TradeRecordEditorModel::exitReasonPresets()
{
    static const QStringList presets{u"均线破位"_s};
    return presets;
}

QString TradeRecordEditorModel::inputText(std::optional<double> value)
{
    return NumberInput::exactText(value);
}

std::optional<double> TradeRecordEditorModel::number(QStringView text)
{
    return NumberInput::number(text);
}

std::optional<double> TradeRecordEditorModel::parsedBuyPrice() const
{
    return number(buyPrice);
}

std::optional<double> TradeRecordEditorModel::parsedSellPrice() const
{
    return number(sellPrice);
}

std::optional<double> TradeRecordEditorModel::parsedQuantity() const
{
    return number(quantity);
}

std::optional<double> TradeRecordEditorModel::transactionPrice() const
{
    return type == TradeRecordType::buy ? parsedBuyPrice() : parsedSellPrice();
}

std::optional<double> TradeRecordEditorModel::amount() const
{
    const auto price = positive(transactionPrice());
    const auto count = positive(parsedQuantity());
    if (!price || !count)
        return std::nullopt;
    // Each is sane on its own; their product may still be too large to store.
    return Numbers::sane(*price * *count);
}

QString TradeRecordEditorModel::trimmedName() const
{
    return name.trimmed();
}

QString TradeRecordEditorModel::savedSymbol() const
{
    const QString trimmed = symbol.trimmed();
    if (const std::optional<QString> prefix = Positions::exchangePrefix(trimmed))
        return *prefix + trimmed;
    return trimmed;
}

QString TradeRecordEditorModel::limitedNote() const
{
    return TradeNote::limitedNote(note);
}

namespace {

std::optional<QStringList> savedReasons(TradeRecordCategory category, const QStringList &selected)
{
    // Reasons picked while the category was futures are left out of a spot record, but the
    // selection itself is untouched, so switching back to futures before saving brings them back.
    if (category != TradeRecordCategory::futures)
        return std::nullopt;
    QStringList cleaned = TradeReasons::cleanedReasons(selected);
    // An empty list is stored as none, so a record never distinguishes between no reasons and an
    // empty set of them.
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

} // namespace

std::optional<QStringList> TradeRecordEditorModel::savedEntryReasons() const
{
    return savedReasons(category, selectedEntryReasons);
}

std::optional<QStringList> TradeRecordEditorModel::savedExitReasons() const
{
    return savedReasons(category, selectedExitReasons);
}

namespace {

// Pairs a text field, as a member pointer, with its label, so one loop can ask for the refusal of
// each number field.
struct NumberText {
    QString TradeRecordEditorModel::*text;
    const char16_t *title;
};

// The order here is the order of the lines in the refusal summary.
constexpr NumberText numberTexts[] = {{&TradeRecordEditorModel::buyPrice, u"买入价"},
                                      {&TradeRecordEditorModel::sellPrice, u"卖出价"},
                                      {&TradeRecordEditorModel::quantity, u"数量"}};

} // namespace

std::optional<QString> TradeRecordEditorModel::refusal(QString TradeRecordEditorModel::*text) const
{
    const bool isQuantity = text == &TradeRecordEditorModel::quantity;
    // The parameter type admits any QString member, so fields that hold no number, such as the
    // name or the note, answer none.
    if (!isQuantity && text != &TradeRecordEditorModel::buyPrice && text != &TradeRecordEditorModel::sellPrice)
        return std::nullopt;
    const QString &typed = this->*text;
    // The range check comes first, so its message wins over the one about zero.
    if (std::optional<QString> refused = NumberInput::refusal(typed, isQuantity ? NumberRange::quantity() : NumberRange::price()))
        return refused;
    // Only the chosen side's price is needed. With a buy, a sell price of "0" passes the check
    // below and is later saved as none.
    const bool needed = isQuantity
        || text == (type == TradeRecordType::buy ? &TradeRecordEditorModel::buyPrice : &TradeRecordEditorModel::sellPrice);
    // A blank field is not reported here; if it is a needed one, saving is still blocked because
    // there is no amount.
    if (needed && !typed.trimmed().isEmpty() && !number(typed))
        return u"必须大于 0"_s;
    return std::nullopt;
}

QString TradeRecordEditorModel::refusalSummary() const
{
    QStringList lines;
    for (const NumberText &field : numberTexts) {
        if (const std::optional<QString> refused = refusal(field.text))
            lines.append(QString::fromUtf16(field.title) + u"："_s + *refused);
    }
    return lines.join(u'\n');
}

bool TradeRecordEditorModel::canSave() const
{
    // The amount already requires the chosen side's price and the quantity. The summary adds the
    // other side's price, so an out-of-range sell price blocks saving a buy as well.
    return !trimmedName().isEmpty() && amount().has_value() && TradeDate::localDay(date, m_zone).isValid()
        && refusalSummary().isEmpty();
}

std::optional<double> TradeRecordEditorModel::referenceProfit() const
{
    const auto buy = positive(parsedBuyPrice());
    const auto sell = positive(parsedSellPrice());
    const auto count = positive(parsedQuantity());
    if (!buy || !sell || !count)
        return std::nullopt;
    // Does not depend on the chosen side: buying at 10 and selling at 12 with a quantity of 100
    // gives 200 for either type.
    return Numbers::sane((*sell - *buy) * *count);
}

std::optional<TradeRecord> TradeRecordEditorModel::savedRecord() const
{
    // This check is what allows the dereferences below: canSave() needs an amount, and an amount
    // exists only when the transaction price and the quantity do.
    if (!canSave())
        return std::nullopt;
    TradeRecord saved;
    // Only the id is carried over from the edited record; the rest is rebuilt from the current
    // state. A field added to TradeRecord must be assigned here too, or an edit resets it to its
    // default.
    if (m_record)
        saved.id = m_record->id;
    saved.date = date;
    saved.type = type;
    saved.category = category;
    saved.name = trimmedName();
    saved.symbol = savedSymbol();
    saved.price = *transactionPrice();
    saved.buyPrice = positive(parsedBuyPrice());
    saved.sellPrice = positive(parsedSellPrice());
    saved.quantity = *parsedQuantity();
    saved.amount = *amount();
    saved.entryReasons = savedEntryReasons();
    saved.exitReasons = savedExitReasons();
    saved.note = limitedNote();
    return saved;
}

QString TradeRecordEditorModel::titleFor(bool editing)
{
    return editing ? u"编辑交易记录"_s : u"添加交易记录"_s;
}

QString TradeRecordEditorModel::title() const
{
    return titleFor(m_record.has_value());
}

bool TradeRecordEditorModel::showsDeleteAction(bool hasDeleteAction) const
{
    return m_record && hasDeleteAction;
}

QColor TradeRecordEditorModel::buyColor() const
{
    return PriceColors::gainColor(m_colorStyle);
}

QColor TradeRecordEditorModel::sellColor() const
{
    return PriceColors::lossColor(m_colorStyle);
}

QColor TradeRecordEditorModel::sideColor() const
{
    return type == TradeRecordType::buy ? buyColor() : sellColor();
}

QColor TradeRecordEditorModel::categoryColor() const
{
    return TradeRecordTable::tradeCategoryColor(category);
}

QString TradeRecordEditorModel::profitText() const
{
    const auto profit = referenceProfit();
    if (!profit)
        return u"--"_s;
    // The currency is looked up with the symbol as it would be saved, so an exchange prefix is
    // already in place when the user typed bare digits.
    return MarketCurrencyFormat::formatSigned(MarketCurrencyFormat::forSymbol(savedSymbol()), *profit);
}

QColor TradeRecordEditorModel::profitTextColor() const
{
    const auto profit = referenceProfit();
    if (!profit)
        return QColor::fromRgbF(1, 1, 1, 0.36f);
    // A profit of exactly zero takes the buy color, which is also the gain color.
    return *profit < 0 ? sellColor() : buyColor();
}

QString TradeRecordEditorModel::fillCommandText(const Position &position)
{
    if (position.symbol && !position.symbol->isEmpty())
        return position.name + u" · "_s + *position.symbol;
    return position.name;
}

void TradeRecordEditorModel::fill(const Position &position)
{
    name = position.name;
    // A position without a code clears whatever symbol was typed before, so the name and the
    // symbol never come from different holdings.
    symbol = position.symbol.value_or(QString());
}

QStringList TradeRecordEditorModel::entryReasonOptions() const
{
    // A custom reason is offered only because it is selected; once deselected, its chip is gone
    // from the options.
    return TradeReasons::mergedReasons(entryReasonPresets(), selectedEntryReasons);
}

QStringList TradeRecordEditorModel::exitReasonOptions() const
{
    return TradeReasons::mergedReasons(exitReasonPresets(), selectedExitReasons);
}

QString TradeRecordEditorModel::dayText() const
{
    return TradeDate::dayText(date, m_zone);
}

int TradeRecordEditorModel::currentDateYear() const
{
    return TradeDate::localDay(date, m_zone).year();
}

int TradeRecordEditorModel::currentDateMonth() const
{
    return TradeDate::localDay(date, m_zone).month();
}

// Typing "20255" is first cleaned to "2025", and the second read yields the year 2025. The date
// moves, and the refusal then names the dropped 5, because it is asked about the text as typed and
// not the cleaned one. Typing "202" changes only the text: no year, no refusal yet.
void TradeRecordEditorModel::updateDateYearInput(const QString &text)
{
    dateYearText = text;
    TradeDate::YearInput input = TradeDate::readYearInput(text);
    if (input.replacement) {
        // The cleaned text is itself a change of the input, and is read again.
        dateYearText = *input.replacement;
        input = TradeDate::readYearInput(dateYearText);
    }
    if (input.year)
        updateDate(input.year, std::nullopt);
    // After the date moved, which clears what was said before.
    dateYearRefusal = TradeDate::yearInputRefusal(text, false);
}

bool TradeRecordEditorModel::updateDate(std::optional<int> year, std::optional<int> month)
{
    // Moving 31 January to month 2 gives 28 or 29 February. Fractions of a second are dropped here
    // and when a calendar day is picked, but not when shifting by months.
    const auto moved = TradeDate::withYearMonth(date, year, month, m_zone);
    if (!moved)
        return false;
    setDate(*moved);
    return true;
}

// A clamped day is not restored on the way back: 31 January, one month forward and one back, ends
// on 28 or 29 January. A shift that cannot be made leaves the date as it is.
void TradeRecordEditorModel::shiftDateMonth(int months)
{
    if (const auto moved = TradeDate::shiftedByMonths(date, months, m_zone))
        setDate(*moved);
}

// Picking a gray day of a neighboring month also turns the grid to that month, since the cells are
// built from the selected date.
void TradeRecordEditorModel::selectCalendarDate(const QDate &day)
{
    if (const auto chosen = TradeDate::onDay(date, day, m_zone))
        setDate(*chosen);
}

// Passing true ends the leniency for short input: "202" left in the field now gets its refusal,
// while an empty field still gets none.
void TradeRecordEditorModel::finishDateYearInput()
{
    // A reason already shown stays as it is (it may name digits that were dropped).
    if (!dateYearRefusal)
        dateYearRefusal = TradeDate::yearInputRefusal(dateYearText, true);
}

// Discards whatever was typed in the year input, including an unfinished year.
void TradeRecordEditorModel::refreshDateYearText()
{
    dateYearText = TradeDate::yearText(date, m_zone);
    dateYearRefusal.reset();
}

// The date is public, but writing it directly would leave the old year text and refusal standing;
// changes inside the model go through here.
void TradeRecordEditorModel::setDate(const QDateTime &value)
{
    date = value;
    refreshDateYearText();
}

QList<TradeDate::CalendarDayCell> TradeRecordEditorModel::calendarDayCells() const
{
    return TradeDate::calendarDayCells(date, m_zone);
}

QColor TradeRecordEditorModel::calendarDayTextColor(const TradeDate::CalendarDayCell &cell) const
{
    if (cell.isSelected)
        return buyColor();
    return QColor::fromRgbF(1, 1, 1, cell.isCurrentMonth ? 0.84f : 0.24f);
}

QColor TradeRecordEditorModel::calendarDayBackground(const TradeDate::CalendarDayCell &cell) const
{
    if (!cell.isSelected)
        return Qt::transparent;
    // Uses the same color as the selected day's text, at 15 percent opacity, so the number stays
    // readable on it.
    QColor wash = buyColor();
    wash.setAlphaF(0.15f);
    return wash;
}
