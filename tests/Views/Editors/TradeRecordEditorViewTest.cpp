/*
 * Drives the trade record editor through its widgets with mouse and key events, then checks what
 * the widgets show, what the model holds and which callbacks ran. The fixture builds an editor on
 * demand with a fixed clock, collects saved records in a list, counts deletions and spies on the
 * dismiss signal, so a test must call open() before it touches the editor. The last test leaves
 * the fixture aside and wires the editor's callbacks to a real store over a temporary settings
 * file, so adding, editing, restarting and deleting are checked on persisted data. Several tests
 * also write a PNG next to the test binary for inspection by eye.
 */
#include "ViewModels/Editors/TradeNoteAndReasons.h"
#include "Store/PetStore.h"
#include "Views/Editors/SheetConfirmation.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Editors/TradeDateField.h"
#include "Views/Editors/TradeNoteAndReasonsViews.h"
#include "Views/Editors/TradeRecordEditorView.h"

#include "Views/Editors/EditorTestSupport.h"

#include "support/WidgetPixels.h"

#include "fakes/FakeClock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// Checks that a user could press the widget before pressing it, since a synthetic event alone
// would not show that it was hidden or disabled. A failed assertion returns from this helper only:
// the press is skipped, the failure is recorded, and the calling test runs on.
void click(QWidget *widget)
{
    ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
    ASSERT_TRUE(widget->isEnabled()) << widget->metaObject()->className();
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Finds a button by its visible text, so each lookup also checks the wording. The casts give both
// buttons one common type, which the braced list needs for its element type to be deduced. Returns
// null when neither text matches.
QAbstractButton *confirmationButton(SheetConfirmation *confirmation, const QString &text)
{
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(confirmation->cancelButton()),
                                    static_cast<QAbstractButton *>(confirmation->confirmButton())})
        if (button->text() == text)
            return button;
    return nullptr;
}

// A complete buy record whose numbers agree with each other: price equals buyPrice, and amount is
// 3200 × 10 = 32000. Keep them in step when changing one. The futures category makes an editor
// opened on it show the reason fields from the start.
TradeRecord futuresTrade()
{
    TradeRecord record;
    record.date = QDateTime(QDate(2025, 3, 7), QTime(9, 30, 15), QTimeZone::systemTimeZone());
    record.type = TradeRecordType::buy;
    record.category = TradeRecordCategory::futures;
    record.name = u"螺纹钢"_s;
    record.symbol = u"RB2505"_s;
    record.price = 3200;
    record.buyPrice = 3200;
    record.quantity = 10;
    record.amount = 32000;
    record.entryReasons = QStringList{u"突破"_s};
    record.note = u"按计划"_s;
    return record;
}

class TradeRecordEditorViewTest : public ::testing::Test {
protected:
    // Without a record the editor starts a new entry; with one it edits that record. A test may
    // call this again: the editor and the spy are replaced, so dismissals count from zero, while
    // saved and deletes carry over from the earlier editor.
    void open(std::optional<TradeRecord> record = std::nullopt, QList<Position> positions = {},
              bool withDelete = true)
    {
        // Stays empty when withDelete is false, which the editor answers by having no delete
        // button at all.
        TradeRecordEditorView::DeleteAction onDelete;
        if (withDelete)
            onDelete = [this] { ++deletes; };
        editor = std::make_unique<TradeRecordEditorView>(
            std::move(positions), PriceColorStyle::redUpGreenDown, std::move(record),
            [this](const TradeRecord &record) { saved.append(record); }, onDelete);
        // A spy records only what is emitted after its construction, so it is attached before the
        // editor is shown or pressed.
        dismissed = std::make_unique<QSignalSpy>(editor.get(), &TradeRecordEditorView::dismissRequested);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // Dereferences the fill, so it needs a save button whose look carries one.
    QColor saveFill() const { return *editor->saveButton()->look().fill; }

    // Declared ahead of the editor, so it is constructed first and destroyed last. Its day,
    // 2025-03-07, is what a new entry shows as its date and what the calendar's today button
    // returns to.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(9, 30, 15), QTimeZone::systemTimeZone())};
    std::unique_ptr<TradeRecordEditorView> editor;
    std::unique_ptr<QSignalSpy> dismissed;
    QList<TradeRecord> saved;
    int deletes = 0;
};

} // namespace

// With neither a record nor positions, the date is the one field that starts with a value, taken
// from the fake clock. The other values seen here are placeholders, which do not count as input:
// profit stays at "--" and the save stays disabled.
TEST_F(TradeRecordEditorViewTest, aNewEntryOpensEmptyWithoutDeleteOrFillMenu)
{
    open();
    EXPECT_EQ(editor->width(), 460);
    EXPECT_EQ(editor->titleLabel()->text(), u"添加交易记录"_s);
    EXPECT_EQ(editor->deleteButton(), nullptr) << "a new entry has nothing to delete";
    EXPECT_FALSE(editor->fillMenuButton()->isVisible());
    EXPECT_FALSE(editor->futuresReasonFields()->isVisible());
    EXPECT_EQ(editor->dateField()->button()->text(), u"2025-03-07"_s);
    EXPECT_EQ(editor->profitLabel()->text(), u"--"_s);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->nameField()->placeholderText(), u"英特尔"_s);
    EXPECT_EQ(editor->symbolField()->placeholderText(), u"USINTC"_s);
    EXPECT_EQ(editor->buyPriceField()->placeholderText(), u"105.45"_s);
    EXPECT_EQ(editor->sellPriceField()->placeholderText(), u"112.80"_s);
    EXPECT_EQ(editor->quantityField()->placeholderText(), u"100"_s);
}

TEST_F(TradeRecordEditorViewTest, typingFollowsEachKeystrokeAndTheSideRecoloursTheSave)
{
    Position intel;
    intel.name = u"英特尔"_s;
    intel.symbol = u"USINTC"_s;
    open(std::nullopt, {intel});
    // Bound once and read again after later presses, so it reflects the editor's live state. It
    // must not be used after open() replaces the editor.
    const TradeRecordEditorModel &model = editor->model();

    ASSERT_EQ(editor->fillMenu()->actions().size(), 1);
    EXPECT_EQ(editor->fillMenu()->actions()[0]->text(), u"英特尔 · USINTC"_s);
    editor->fillMenu()->actions()[0]->trigger();
    EXPECT_EQ(editor->nameField()->text(), u"英特尔"_s);
    EXPECT_EQ(editor->symbolField()->text(), u"USINTC"_s);

    retype(editor->buyPriceField(), u"105.45"_s);
    retype(editor->sellPriceField(), u"112.80"_s);
    // Name, symbol and both prices are filled in by now; the missing quantity alone holds the save
    // back.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    retype(editor->quantityField(), u"100"_s);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // (112.80 − 105.45) × 100 = 735, shown with an explicit plus sign and without trailing zeros.
    // Under redUpGreenDown a gain wears the same colour as the buy side, as the next check shows.
    EXPECT_EQ(editor->profitLabel()->text(), u"+735 USD"_s);
    EXPECT_EQ(editor->profitLabel()->palette().color(QPalette::WindowText), model.buyColor());
    EXPECT_EQ(saveFill(), model.buyColor());

    // Segment 0 is buy and segment 1 is sell. The change must reach the model, the fill of the
    // save button and the checked state of both segments.
    click(editor->typeField()->segment(1));
    EXPECT_EQ(model.type, TradeRecordType::sell);
    EXPECT_EQ(saveFill(), model.sellColor());
    EXPECT_TRUE(editor->typeField()->segment(1)->isChecked());
    EXPECT_FALSE(editor->typeField()->segment(0)->isChecked());

    // A quantity whose amount cannot be stored keeps the save disabled.
    retype(editor->quantityField(), u"1e14"_s);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // A spelling of infinity that floating-point parsers commonly accept, so it is tried apart
    // from large finite quantities.
    retype(editor->quantityField(), u"inf"_s);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Return in a field must respect the disabled save just as a mouse press does: no record is
    // handed over and the sheet stays open.
    QTest::keyClick(editor->quantityField(), Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(editor->isVisible()) << "Return saves nothing";
}

// A sell price is optional for a buy, so the save is enabled before one is typed. Once something
// unusable stands in that field, the save must go off rather than treat the field as empty, or the
// record would silently lose what the user typed.
TEST_F(TradeRecordEditorViewTest, aRefusedPriceSaysWhichFieldAndKeepsTheSaveOff)
{
    open();
    retype(editor->nameField(), u"腾讯控股"_s);
    retype(editor->buyPriceField(), u"388.2"_s);
    retype(editor->quantityField(), u"100"_s);
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // Each input is paired with its expected reason. 1亿 is 100,000,000, so 1e12 is over the limit
    // by a factor of 10,000. The seventeen-digit number gets a different message from the exponent
    // forms, although it is also above that limit.
    const std::pair<QString, QString> refused[] = {
        {u"99999999999999999"_s, u"数字超出范围"_s},
        {u"1e15"_s, u"不能大于 1亿"_s},
        {u"1e12"_s, u"不能大于 1亿"_s},
        {u"-5"_s, u"不能为负数"_s},
        {u"abc"_s, u"不是数字"_s},
    };
    for (const auto &[typed, reason] : refused) {
        SCOPED_TRACE(typed.toStdString());
        retype(editor->sellPriceField(), typed);
        EXPECT_EQ(editor->sellPriceField()->text(), typed);
        EXPECT_EQ(editor->sellPriceField()->accessibleDescription(), reason);
        // The field carries the bare reason, while the save button puts the field's name in front,
        // so someone who lands on the disabled button learns which field to correct.
        EXPECT_EQ(editor->saveButton()->accessibleDescription(), u"卖出价："_s + reason);
        EXPECT_FALSE(editor->saveButton()->isEnabled());
    }
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/trade-editor-refused-offscreen.png"_s);
    // Sent directly, because click() asserts that its target is enabled and would fail on this
    // disabled button.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(saved.isEmpty()) << "never saved without the sell price typed";
    // Full-width digits are accepted as ordinary ones: they clear the reason, enable the save
    // again and are stored as 400.
    retype(editor->sellPriceField(), u"４００"_s);
    EXPECT_EQ(editor->sellPriceField()->accessibleDescription(), QString());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].sellPrice, 400);
}

TEST_F(TradeRecordEditorViewTest, aReasonAppearingUnderAFieldMovesNoOtherFieldOrButton)
{
    open();
    retype(editor->nameField(), u"腾讯控股"_s);
    // Taken while no reason is showing; the loop compares against this one snapshot, so the sheet
    // must already have its final layout here.
    const auto before = WidgetPixels::controlPlaces(editor.get());
    for (QLineEdit *field : {editor->buyPriceField(), editor->sellPriceField(), editor->quantityField()}) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        retype(field, u"abc"_s);
        ASSERT_EQ(field->accessibleDescription(), u"不是数字"_s);
        if (field == editor->buyPriceField())
            editor->grab().save(QCoreApplication::applicationDirPath() + u"/trade-editor-refusal-layout-offscreen.png"_s);
        EXPECT_EQ(WidgetPixels::movedControls(before, WidgetPixels::controlPlaces(editor.get())), QString());
        // Emptying the field removes its reason, so the next round measures one reason alone and
        // not a pile of them.
        retype(field, QString());
    }
}

TEST_F(TradeRecordEditorViewTest, aYearBoxThatAppliesNothingSaysWhyUnderItWithoutMovingTheCalendar)
{
    open();
    TradeDateField *field = editor->dateField();
    click(field->button());
    TradeDatePopover *popover = field->popover();
    ASSERT_TRUE(popover->isVisible());
    ASSERT_EQ(field->button()->text(), u"2025-03-07"_s);
    const auto before = WidgetPixels::controlPlaces(popover);
    // What shows under the year box, if anything.
    const auto reasonShown = [popover] {
        // The reason label is found by where it sits, not by name: a visible, non-empty label
        // whose top lies at or below the bottom of the year box and above the calendar. Everything
        // is mapped to popover coordinates first, since positions in different parents cannot be
        // compared.
        const int boxBottom = popover->yearField()->mapTo(popover, QPoint(0, popover->yearField()->height())).y();
        for (const QLabel *label : popover->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty() && label->mapTo(popover, QPoint()).y() >= boxBottom
                && label->mapTo(popover, QPoint()).y() < popover->calendar()->mapTo(popover, QPoint()).y())
                return label->text();
        }
        return QString();
    };
    EXPECT_EQ(reasonShown(), QString());
    // The reason while typing, and once Return ends the editing.
    const struct {
        // The rows run in order on one popover and build on each other. Refused years leave the
        // day at 2025-03-07 until the 2024 row moves it, and the 20239 row relies on 2023 having
        // been set just before. For 99999 the box keeps the first four digits, 9999, which lies
        // outside 1900–2100, so the date stands. For 20233 the kept 2023 is valid, so the date
        // moves and the dropped 3 is reported.
        QString typed, shown, reason, finishedReason, day;
    } cases[] = {
        {u"99999"_s, u"9999"_s, u"最多四位，年份需在 1900–2100 之间"_s, u"最多四位，年份需在 1900–2100 之间"_s,
         u"2025-03-07"_s},
        // Digits still being typed say nothing until the editing ends.
        {u"1"_s, u"1"_s, QString(), u"年份需四位数字"_s, u"2025-03-07"_s},
        {u"202"_s, u"202"_s, QString(), u"年份需四位数字"_s, u"2025-03-07"_s},
        {u"1899"_s, u"1899"_s, u"年份需在 1900–2100 之间"_s, u"年份需在 1900–2100 之间"_s, u"2025-03-07"_s},
        // What was typed and dropped is said at once.
        {u"abc"_s, QString(), u"年份需四位数字"_s, u"年份需四位数字"_s, u"2025-03-07"_s},
        {u"2024"_s, u"2024"_s, QString(), QString(), u"2024-03-07"_s},
        {u"20233"_s, u"2023"_s, u"最多四位，已舍去多输入的「3」"_s, u"最多四位，已舍去多输入的「3」"_s, u"2023-03-07"_s},
        // A fifth digit on the year already shown moves nothing, and is said all the same.
        {u"20239"_s, u"2023"_s, u"最多四位，已舍去多输入的「9」"_s, u"最多四位，已舍去多输入的「9」"_s, u"2023-03-07"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        retype(popover->yearField(), c.typed);
        EXPECT_EQ(popover->yearField()->text(), c.shown);
        EXPECT_EQ(field->button()->text(), c.day);
        EXPECT_EQ(reasonShown(), c.reason);
        EXPECT_EQ(popover->yearField()->accessibleDescription(), c.reason);
        // Return ends the editing, and only then is a short entry such as 202 reported as
        // incomplete; while typing, it might still become a valid year.
        QTest::keyClick(popover->yearField(), Qt::Key_Return);
        EXPECT_EQ(reasonShown(), c.finishedReason) << "once the editing ended";
        EXPECT_EQ(popover->yearField()->accessibleDescription(), c.finishedReason);
        if (c.typed == u"99999")
            popover->grab().save(QCoreApplication::applicationDirPath() + u"/trade-date-year-refused-offscreen.png"_s);
        EXPECT_EQ(WidgetPixels::movedControls(before, WidgetPixels::controlPlaces(popover)), QString());
    }
}

TEST_F(TradeRecordEditorViewTest, theFillMenuIsDarkWithLightText)
{
    Position intel;
    intel.name = u"英特尔"_s;
    intel.symbol = u"USINTC"_s;
    open(std::nullopt, {intel});
    QMenu *menu = editor->fillMenu();
    // As the button shows it.
    editor->fillMenuButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage image = menu->grab().toImage();
    menu->close();
    std::vector<double> lightness;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lightness.push_back(image.pixelColor(x, y).lightnessF());
    std::sort(lightness.begin(), lightness.end());
    // After sorting, the middle element is the median lightness on a scale from 0 to 1. Background
    // covers far more pixels than glyphs, so the median stands for the panel and the last,
    // brightest pixel for the text.
    EXPECT_LT(lightness[lightness.size() / 2], 0.2) << "the panel is dark";
    EXPECT_GT(lightness.back(), 0.6) << "the text is light";
}

TEST_F(TradeRecordEditorViewTest, futuresShowTheReasonsAndManyChipsWrapInsideTheBox)
{
    open();
    const int spotHeight = editor->height();
    click(editor->categoryField()->segment(1));
    FuturesReasonBox *box = editor->futuresReasonFields();
    ASSERT_TRUE(box->isVisible());
    EXPECT_GT(editor->height(), spotHeight) << "the sheet grows; nothing scrolls";

    ReasonSelector *entry = box->entryReasons();
    // With nothing typed there is no reason to add.
    EXPECT_FALSE(entry->addButton()->isEnabled());
    QStringList own;
    for (int i = 1; i <= 12; ++i) {
        own.append(u"自己的理由第"_s + QString::number(i) + u"条"_s);
        // The two leading spaces are typed but left out of the expected list, so the later
        // comparison with the model also proves that the input is trimmed.
        retype(entry->input(), u"  "_s + own.last());
        click(entry->addButton());
    }
    // One too long for a line.
    own.append(QString(200, u'长'));
    retype(entry->input(), own.last());
    click(entry->addButton());
    // At once, the sheet has grown to hold every line of chips above the input.
    for (SheetButton *chip : entry->chips())
        EXPECT_LE(chip->geometry().bottom(), entry->input()->mapTo(entry, QPoint(0, 0)).y()) << chip->text().toStdString();
    EXPECT_LE(editor->saveButton()->mapTo(editor.get(), QPoint(0, editor->saveButton()->height())).y(), editor->height());
    QApplication::processEvents();
    // Four built-in reasons plus the twelve numbered ones and the long one, 17 chips in all.
    ASSERT_EQ(entry->chips().size(), 4 + 13);
    EXPECT_EQ(entry->chips().last()->accessibleName(), own.last());
    // Chips on one line share a top edge, so the number of distinct y values is the number of
    // lines.
    const int lines = [&] {
        QSet<int> tops;
        for (SheetButton *chip : entry->chips())
            tops.insert(chip->y());
        return int(tops.size());
    }();
    EXPECT_GT(lines, 2);
    for (SheetButton *chip : entry->chips()) {
        const QRect inBox(chip->mapTo(box, QPoint(0, 0)), chip->size());
        EXPECT_TRUE(box->rect().contains(inBox)) << chip->text().toStdString() << " is out of reach";
        EXPECT_TRUE(chip->isVisible());
    }

    // The last chip is clickable: an own reason toggled off leaves the chips.
    click(entry->chips().last());
    QApplication::processEvents();
    EXPECT_EQ(entry->chips().size(), 4 + 12);
    // An added reason counts as selected at once, in the order of adding. Removing the long one
    // leaves the first twelve.
    EXPECT_EQ(editor->model().selectedEntryReasons, own.mid(0, 12));
    // A built-in reason behaves differently from an own one: toggling changes its checked state
    // and it keeps its chip. When selected it goes to the end of the list, after the own reasons.
    click(entry->chips()[1]);
    EXPECT_EQ(editor->model().selectedEntryReasons.last(), u"回踩"_s);
    EXPECT_TRUE(entry->chips()[1]->isChecked());
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/trade-editor-reasons-offscreen.png"_s);
}

TEST_F(TradeRecordEditorViewTest, theNoteIsCutAtItsLimitAndItsPlaceholderGivesWayToFocus)
{
    open();
    TradeNoteSection *note = editor->noteEditor();
    EXPECT_TRUE(note->editor()->showsPlaceholder());
    EXPECT_EQ(note->counter()->text(), u"0/250"_s);
    // Focus alone hides the placeholder, before a single character is entered.
    note->editor()->setFocus();
    EXPECT_FALSE(note->editor()->showsPlaceholder());

    note->editor()->insertPlainText(QString(249, u'记'));
    EXPECT_EQ(note->counter()->text(), u"249/250"_s);
    EXPECT_EQ(note->counter()->palette().color(QPalette::WindowText), SheetKit::white(0.42));
    // 249 characters are in place, so one of these 51 fits and the other 50 are dropped. The
    // insertion is cut at the limit, not refused as a whole.
    note->editor()->insertPlainText(QString(51, u'多'));
    EXPECT_EQ(note->editor()->toPlainText(), QString(249, u'记') + u"多"_s);
    EXPECT_EQ(note->counter()->text(), u"250/250"_s);
    // Compares the 8-bit channels, because QColor's own equality works on finer components and
    // could differ through rounding.
    EXPECT_EQ(note->counter()->palette().color(QPalette::WindowText).rgb(), QColor::fromRgbF(1.0f, 0.62f, 0.04f).rgb());
}

TEST_F(TradeRecordEditorViewTest, theDatePopoverMovesTheDateAndStaysOpenUntilDone)
{
    open();
    TradeDateField *field = editor->dateField();
    // Gives the note the focus first, so the later check shows that opening the popover takes it
    // away.
    editor->noteEditor()->editor()->setFocus();
    click(field->button());
    TradeDatePopover *popover = field->popover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_FALSE(editor->noteEditor()->editor()->hasFocus());
    EXPECT_EQ(popover->yearField()->text(), u"2025"_s);
    EXPECT_EQ(popover->calendar()->titleLabel()->text(), u"2025年3月"_s);
    EXPECT_EQ(popover->monthButton()->text(), u"3月"_s);

    // The trailing 年 is stripped and the year applied at once, with month and day kept.
    retype(popover->yearField(), u"2024年"_s);
    EXPECT_EQ(popover->yearField()->text(), u"2024"_s);
    EXPECT_EQ(field->button()->text(), u"2024-03-07"_s);
    // Letters empty the box but leave the date as it was; an empty year never reaches the record.
    retype(popover->yearField(), u"abc"_s);
    EXPECT_EQ(popover->yearField()->text(), QString()) << "letters are no year";
    EXPECT_EQ(field->button()->text(), u"2024-03-07"_s);
    retype(popover->yearField(), u"２０２３年"_s);
    EXPECT_EQ(field->button()->text(), u"2023-03-07"_s) << "a full-width year is the same year";
    retype(popover->yearField(), u"2024"_s);
    EXPECT_EQ(field->button()->text(), u"2024-03-07"_s);

    ASSERT_EQ(popover->monthMenu()->actions().size(), 12);
    // Actions count from zero, so index 1 is February. The day, 7, is kept.
    popover->monthMenu()->actions()[1]->trigger();
    EXPECT_EQ(field->button()->text(), u"2024-02-07"_s);
    EXPECT_EQ(popover->calendar()->titleLabel()->text(), u"2024年2月"_s);

    // Paging moves the chosen date by a month and not just the visible page.
    click(popover->calendar()->nextButton());
    EXPECT_EQ(field->button()->text(), u"2024-03-07"_s);
    // 1 March 2024 is a Friday: the grid starts on Sunday 25 February.
    EXPECT_EQ(popover->calendar()->dayButton(0)->accessibleName(), u"2024-02-25"_s);
    // Choosing a day that belongs to the neighbouring month also turns the page to that month.
    click(popover->calendar()->dayButton(0));
    EXPECT_EQ(field->button()->text(), u"2024-02-25"_s);
    EXPECT_EQ(popover->calendar()->titleLabel()->text(), u"2024年2月"_s);
    // Down moves one week. February 2024 has 29 days, so 25 February plus seven days is 3 March.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(field->button()->text(), u"2024-03-03"_s);
    click(popover->calendar()->todayButton());
    EXPECT_EQ(field->button()->text(), u"2025-03-07"_s);
    // The button shows only the day, so the time of day is read from the model. It is converted to
    // the system zone because the clock's 9:30:15 was given in that zone.
    EXPECT_EQ(editor->model().date.toTimeZone(QTimeZone::systemTimeZone()).time(), QTime(9, 30, 15));
    ASSERT_TRUE(popover->isVisible());

    click(popover->doneButton());
    EXPECT_FALSE(popover->isVisible());
    popover->grab().save(QCoreApplication::applicationDirPath() + u"/trade-date-popover-offscreen.png"_s);
}

TEST_F(TradeRecordEditorViewTest, theFocusedFieldWearsTheFocusRing)
{
    open(futuresTrade());
    // How strongly the left edge of a field is drawn, halfway down.
    const auto edge = [this](QWidget *field) {
        // Grabs the field's area out of the whole editor, so the sheet's background is painted
        // beneath it as on screen. The sampled pixel is in the first column at half height, and
        // its lightness runs from 0 to 255.
        const QImage image = editor->grab(QRect(field->mapTo(editor.get(), QPoint(0, 0)), field->size())).toImage();
        return QColor(image.pixel(0, image.height() / 2)).lightness();
    };
    const int unfocused = edge(editor->symbolField());
    editor->symbolField()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(editor->symbolField()->hasFocus());
    EXPECT_GT(edge(editor->symbolField()), unfocused + 40);
    // Another field over a slightly different patch of the sheet's gradient.
    EXPECT_NEAR(edge(editor->nameField()), unfocused, 2);
}

TEST_F(TradeRecordEditorViewTest, deletingAsksFirstAndClosingCallsNothing)
{
    open(futuresTrade());
    EXPECT_EQ(editor->titleLabel()->text(), u"编辑交易记录"_s);
    EXPECT_TRUE(editor->futuresReasonFields()->isVisible());
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/trade-editor-offscreen.png"_s);

    click(editor->deleteButton());
    SheetConfirmation *confirmation = editor->deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    // The sheet's own state, over the whole sheet, not a window of its own.
    EXPECT_TRUE(editor->isAskingToDelete());
    EXPECT_FALSE(confirmation->isWindow());
    EXPECT_EQ(confirmation->geometry(), editor->rect());
    EXPECT_EQ(QApplication::topLevelWidgets().count(confirmation), 0);
    EXPECT_EQ(confirmation->questionLabel()->text(), u"删除这条交易记录？"_s);
    EXPECT_EQ(confirmation->messageLabel()->text(), u"删除后无法从应用内恢复。"_s);
    EXPECT_EQ(confirmation->accessibleName(), u"删除这条交易记录？"_s);
    // The harmless choice holds the focus first, so a key press right after the question appears
    // does not land on the delete button.
    EXPECT_TRUE(confirmation->cancelButton()->hasFocus());
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/trade-editor-delete-confirmation-offscreen.png"_s);
    // A click on a field beneath reaches nothing.
    QTest::mouseClick(confirmation, Qt::LeftButton, {}, editor->nameField()->mapTo(editor.get(), QPoint(5, 5)));
    EXPECT_FALSE(editor->nameField()->hasFocus());
    click(confirmationButton(confirmation, u"取消"_s));
    EXPECT_EQ(deletes, 0);
    EXPECT_FALSE(editor->isAskingToDelete());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(dismissed->isEmpty());

    // Escape leaves the question, not the sheet.
    click(editor->deleteButton());
    // Sent to whichever widget has the focus, as a real key press would be, so the question has to
    // handle Escape before the sheet does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isAskingToDelete());
    EXPECT_TRUE(dismissed->isEmpty());
    EXPECT_EQ(deletes, 0);

    click(editor->deleteButton());
    click(confirmationButton(editor->deleteConfirmation(), u"删除"_s));
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(saved.isEmpty());
    // Confirming deletes once and dismisses the sheet once; the two abandoned questions before it
    // added nothing to either count.
    EXPECT_EQ(dismissed->size(), 1);
    EXPECT_FALSE(editor->isVisible());

    for (const bool viaCross : {true, false}) {
        open(futuresTrade());
        click(viaCross ? editor->closeButton() : editor->cancelButton());
        EXPECT_EQ(dismissed->size(), 1);
        // Still the one deletion from above, since open() does not reset the counter. Closing by
        // either button must leave it unchanged.
        EXPECT_EQ(deletes, 1);
        EXPECT_TRUE(saved.isEmpty());
    }
    open(futuresTrade(), {}, false);
    EXPECT_EQ(editor->deleteButton(), nullptr) << "no delete action, no delete button";
}

// The journal through the widgets into a real store, and back from its settings file.
TEST(TradeRecordEditorStore, addsEditsAndDeletesThroughTheWidgetsAndTheJournalOutlivesARestart)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/tallypup.conf"_s;
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(9, 30, 15), QTimeZone::systemTimeZone())};
    auto settings = std::make_unique<Settings>(path);
    // Built on *settings, so the settings must outlive it. Declaring the store second gives that
    // order at the end of the test.
    auto store = std::make_unique<PetStore>(*settings);
    // Opens its own Settings on the same path at each call, so the checks read what was persisted
    // instead of asking the store for its list.
    const auto stored = [&] { return TradeRecordStore::load(Settings(path), Keys::tradeRecords); };

    // Add: a fill from a holding, a typed price of six decimals, futures reasons.
    {
        TradeRecordEditorView editor(store->holdings().positions(), store->preferences().priceColorStyle(), std::nullopt,
                                     [&](const TradeRecord &record) { store->holdings().addTradeRecord(record); });
        editor.show();
        // Relies on the new store already having at least one holding; the name check below
        // compares with that same first position.
        editor.fillMenu()->actions()[0]->trigger();
        // The thousands separator is accepted and ignored: the stored price is 1688.123456,
        // compared exactly so that a lost decimal would show.
        retype(editor.buyPriceField(), u"1,688.123456"_s);
        retype(editor.quantityField(), u"0.00004"_s);
        click(editor.categoryField()->segment(1));
        click(editor.futuresReasonFields()->entryReasons()->chips()[0]);
        click(editor.saveButton());
        EXPECT_FALSE(editor.isVisible());
    }
    ASSERT_EQ(stored().size(), 1);
    const TradeRecord added = stored()[0];
    EXPECT_EQ(added.name, store->holdings().positions()[0].name);
    EXPECT_EQ(added.price, 1688.123456);
    EXPECT_EQ(added.quantity, 0.00004);
    EXPECT_EQ(added.category, TradeRecordCategory::futures);
    EXPECT_EQ(added.entryReasons, QStringList{u"突破"_s});

    // Edit: only the note changes; the stored numbers come back exactly.
    {
        // Passing the stored record puts the editor in edit mode, and its save goes to
        // updateTradeRecord, so the journal must still hold one entry afterwards.
        TradeRecordEditorView editor(store->holdings().positions(), store->preferences().priceColorStyle(), added,
                                     [&](const TradeRecord &record) { store->holdings().updateTradeRecord(record); },
                                     [&] { store->holdings().deleteTradeRecord(added); });
        editor.show();
        EXPECT_EQ(editor.buyPriceField()->text(), u"1688.123456"_s);
        // Default number formatting would turn this into 4e-05. The field has to show plain
        // decimals, so that saving an untouched quantity does not change it.
        EXPECT_EQ(editor.quantityField()->text(), u"0.00004"_s);
        editor.noteEditor()->editor()->setPlainText(u"止盈一半"_s);
        click(editor.saveButton());
    }
    // The expected record is the added one with a single field changed. Comparing whole records
    // catches an edit that disturbs any other compared field.
    TradeRecord edited = added;
    edited.note = u"止盈一半"_s;
    EXPECT_EQ(stored(), QList<TradeRecord>{edited});

    // A second entry, then a restart: the journal loads as it was written.
    {
        TradeRecordEditorView editor({}, PriceColorStyle::redUpGreenDown, std::nullopt,
                                     [&](const TradeRecord &record) { store->holdings().addTradeRecord(record); });
        editor.show();
        retype(editor.nameField(), u"腾讯控股"_s);
        // On the sell side a sell price and a quantity are enough together with the name; no buy
        // price is entered.
        click(editor.typeField()->segment(1));
        retype(editor.sellPriceField(), u"380"_s);
        retype(editor.quantityField(), u"100"_s);
        click(editor.saveButton());
    }
    // The order matters: the store goes before the settings it was built on are replaced, and a
    // new pair is then opened on the same path.
    store.reset();
    settings = std::make_unique<Settings>(path);
    store = std::make_unique<PetStore>(*settings);
    ASSERT_EQ(store->holdings().tradeRecords().size(), 2);
    EXPECT_TRUE(store->holdings().tradeRecords().contains(edited));

    // Delete after the confirmation.
    {
        TradeRecordEditorView editor(store->holdings().positions(), store->preferences().priceColorStyle(), edited,
                                     [&](const TradeRecord &record) { store->holdings().updateTradeRecord(record); },
                                     [&] { store->holdings().deleteTradeRecord(edited); });
        editor.show();
        click(editor.deleteButton());
        confirmationButton(editor.deleteConfirmation(), u"删除"_s)->click();
    }
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].name, u"腾讯控股"_s);
    EXPECT_EQ(stored()[0].type, TradeRecordType::sell);
    // 380 × 100 = 38000: for a sell, the amount comes from the sell price. The name and side show
    // that the right entry survived the deletion.
    EXPECT_EQ(stored()[0].amount, 38000.0);
}
