#pragma once

#include "ViewModels/Editors/TradeDate.h"
#include "Models/Position.h"
#include "Models/PriceColorStyle.h"
#include "Models/TradeRecord.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The trade journal editor's state and rules: what the sheet shows, what it
// lets the user save, and the record a save hands over. The numbers live as
// the texts typed and are read afresh (by the editors' one number rule) on
// every question, so every figure follows each keystroke.
class TradeRecordEditorModel {
public:
    // `now`: the moment the sheet opens, the date of a new entry. `zone`:
    // where calendar days are counted (the system's in the editor).
    TradeRecordEditorModel(QList<Position> positions, PriceColorStyle colorStyle, std::optional<TradeRecord> record,
                           const QDateTime &now, QTimeZone zone = QTimeZone::systemTimeZone());

    static constexpr int noteLimit = 250;
    static const QStringList &entryReasonPresets();
    static const QStringList &exitReasonPresets();

    // ---- Inputs, fixed while the sheet is open ----
    const QList<Position> &positions() const { return m_positions; }
    PriceColorStyle colorStyle() const { return m_colorStyle; }
    const std::optional<TradeRecord> &record() const { return m_record; }
    const QTimeZone &zone() const { return m_zone; }

    // ---- State, written by the sheet's controls ----
    QDateTime date;
    TradeRecordType type = TradeRecordType::buy;
    TradeRecordCategory category = TradeRecordCategory::spot;
    QString name;
    QString symbol;
    QString buyPrice;
    QString sellPrice;
    QString quantity;
    QString note;
    QString dateYearText;
    // Why the year input's text applied nothing; none once a year applies
    // or the input shows the selected date's year again.
    std::optional<QString> dateYearRefusal;
    QStringList selectedEntryReasons;
    QStringList selectedExitReasons;
    QString customEntryReason;
    QString customExitReason;

    // A stored number as its field shows it: the shortest text that reads
    // back as exactly that number, never an exponent; empty for none, zero
    // or below. A field left as opened therefore saves the stored number.
    static QString inputText(std::optional<double> value);
    // A typed number: read by the editors' one rule (full-width forms
    // understood, thousands separators dropped, trimmed, locale-free); only a finite value
    // above zero and within the sane range counts.
    static std::optional<double> number(QStringView text);
    // Why the text of a number field (buyPrice, sellPrice, quantity) is
    // refused: outside the range of a price or a quantity, or zero where the
    // chosen side needs a number; none when it is taken or blank.
    std::optional<QString> refusal(QString TradeRecordEditorModel::*text) const;
    // The refused fields, one a line: "卖出价：不能大于 1亿".
    QString refusalSummary() const;

    std::optional<double> parsedBuyPrice() const;
    std::optional<double> parsedSellPrice() const;
    std::optional<double> parsedQuantity() const;
    // The price of the chosen side.
    std::optional<double> transactionPrice() const;
    // Transaction price × quantity, only when both are given and the product
    // can be stored (finite and sane).
    std::optional<double> amount() const;
    QString trimmedName() const;
    // Trimmed; bare digits get their exchange's prefix ("00700" → "hk00700"), as a holding's code does.
    QString savedSymbol() const;
    QString limitedNote() const;
    std::optional<QStringList> savedEntryReasons() const;
    std::optional<QStringList> savedExitReasons() const;

    // A name, a price on the chosen side, a quantity, an amount that can be
    // stored, and no number field refused.
    bool canSave() const;
    // (sell − buy) × quantity when all three are given and the result is sane.
    std::optional<double> referenceProfit() const;
    // The record a save hands over; none while canSave() is false.
    std::optional<TradeRecord> savedRecord() const;

    // ---- What the form shows ----
    // "编辑交易记录" for an entry being edited, "添加交易记录" for a new one.
    static QString titleFor(bool editing);
    QString title() const;
    bool showsDeleteAction(bool hasDeleteAction) const;
    QColor buyColor() const;
    QColor sellColor() const;
    // Of the chosen side: tints the side control and fills the save button.
    QColor sideColor() const;
    QColor categoryColor() const;
    QString profitText() const;
    QColor profitTextColor() const;
    // "name · symbol", or the name alone without a symbol.
    static QString fillCommandText(const Position &position);
    // Copies the position's name and symbol; nothing else changes.
    void fill(const Position &position);

    // ---- Reasons ----
    QStringList entryReasonOptions() const;
    QStringList exitReasonOptions() const;

    // ---- Date ----
    QString dayText() const;
    int currentDateYear() const;
    int currentDateMonth() const;
    // The year input's text changed: clean it, or apply the year it gives.
    void updateDateYearInput(const QString &text);
    // The year input's editing ended (Return, the focus left): a year left short says so.
    void finishDateYearInput();
    // Another year and/or month; false (nothing changes) when it cannot be made.
    bool updateDate(std::optional<int> year, std::optional<int> month);
    void shiftDateMonth(int months);
    // That calendar day at the selected time of day (whole seconds).
    void selectCalendarDate(const QDate &day);
    // The popover opened: the year input shows the selected year.
    void refreshDateYearText();
    QList<TradeDate::CalendarDayCell> calendarDayCells() const;
    QColor calendarDayTextColor(const TradeDate::CalendarDayCell &cell) const;
    QColor calendarDayBackground(const TradeDate::CalendarDayCell &cell) const;

private:
    void setDate(const QDateTime &value);

    QList<Position> m_positions;
    PriceColorStyle m_colorStyle;
    std::optional<TradeRecord> m_record;
    QTimeZone m_zone;
};
