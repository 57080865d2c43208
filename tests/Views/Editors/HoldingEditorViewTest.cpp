/*
 * Runs the holding editor as a shown window and checks what it displays, refuses and saves. open()
 * builds it from a position and a market context; tests type through retype(), and a successful
 * save hands the edited position to a callback that appends it to saved, while the signal spy
 * counts requests to close. The figures and the preview follow the typed text before anything is
 * saved, and a refused text disables saving until it is put right. Two further tests cover the
 * input fields on their own, outside the editor.
 */
#include "Views/Editors/PetField.h"
#include "Views/Editors/PositionHoldingEditorView.h"
#include "Views/Editors/SheetKit.h"

#include "support/WidgetPixels.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// At the default price of 200 and rate of 7.2 these 100 units are worth 20000 USD or 144000 CNY.
// The cost has six decimals, more than its field shows, and value differs from quantity times
// price, so a fallback to it can be told apart.
Position apple()
{
    Position position;
    position.name = u"苹果"_s;
    position.symbol = u"usAAPL"_s;
    position.value = 5000;
    position.change = -0.8;
    position.quantity = 100;
    position.costPrice = 150.123456;
    return position;
}

class HoldingEditorViewTest : public ::testing::Test {
protected:
    // A second call replaces the editor and its spy, but saved keeps what earlier editors
    // appended. With the defaults the price is 200, one USD is 7.2 CNY and the rate has no update
    // time.
    void open(const Position &position, std::optional<double> price = 200.0,
              PriceColorStyle style = PriceColorStyle::redUpGreenDown)
    {
        editor = std::make_unique<PositionHoldingEditorView>(
            position, price, PositionCurrency::usd, 7.2, std::nullopt, style,
            [this](const Position &saved) { this->saved.append(saved); });
        dismissed = std::make_unique<QSignalSpy>(editor.get(), &PositionHoldingEditorView::dismissRequested);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // Replaces a field's text the way a user does: select all, type.
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        // The first typed character replaces the selection, so a key to erase it is needed just
        // for an empty text.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        // Key by key, as a keyboard or an input method delivers text (QTest's own keys are ASCII only).
        for (const QChar c : text) {
            // Key code 0 names no key; the character travels in the event's text, which is what
            // the line edit inserts.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }

    // Reads the colour at a child's centre, shifted by offset, from a grab of the whole widget.
    // The point is in logical pixels and is scaled by the image's ratio, so (100, 50) reads (200,
    // 100) at ratio 2.
    static QColor pixelAt(QWidget *widget, QWidget *child, QPoint offset = {})
    {
        const QImage image = widget->grab().toImage();
        const QPoint at = child->mapTo(widget, child->rect().center() + offset);
        return image.pixelColor(at * image.devicePixelRatio());
    }

    std::unique_ptr<PositionHoldingEditorView> editor;
    std::unique_ptr<QSignalSpy> dismissed;
    QList<Position> saved;
};

// Compares channel by channel on the 0 to 255 scale and ignores alpha; the margin of 3 absorbs
// rounding when colours given as fractions are painted.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(HoldingEditorViewTest, opensWithTheHoldingAndItsValueInBothCurrencies)
{
    open(apple());
    EXPECT_EQ(editor->size(), QSize(560, 610));
    EXPECT_EQ(editor->nameField()->text(), u"苹果"_s);
    EXPECT_EQ(editor->symbolField()->text(), u"usAAPL"_s);
    EXPECT_EQ(editor->quantityField()->text(), u"100"_s);
    // Four decimals are shown, so 150.123456 reads 150.1235.
    EXPECT_EQ(editor->costPriceField()->text(), u"150.1235"_s);
    EXPECT_EQ(editor->backupValueField()->text(), u"5000"_s);
    // What the trade's fields ask for: a buy needs its price, a sell may leave it out.
    EXPECT_EQ(editor->adjustmentQuantityField()->placeholderText(), u"不加减仓时留空"_s);
    EXPECT_EQ(editor->adjustmentPriceField()->placeholderText(), u"加仓必填"_s);
    EXPECT_TRUE(editor->adjustmentButton(HoldingAdjustmentKind::add)->isChecked());
    EXPECT_EQ(editor->latestPriceBox()->valueText(), u"200"_s);
    EXPECT_EQ(editor->latestPriceBox()->suffixText(), u"USD"_s);
    EXPECT_EQ(editor->nativeValueBox()->valueText(), u"20.00K"_s);
    // 100 * 200 = 20000 USD, times 7.2 is 144000 CNY, and 万 counts ten thousands, which gives
    // 14.40.
    EXPECT_EQ(editor->cnyValueBox()->valueText(), u"¥14.40万"_s);
    EXPECT_EQ(editor->rateLabel()->text(), u"1 USD ≈ 7.2 CNY · 近24小时均值"_s);
    EXPECT_EQ(editor->rateUpdatedLabel()->text(), u"使用本地默认/缓存"_s);
    EXPECT_EQ(editor->previewLabel()->text(), u"保存后数量 100，均价成本 150.1235 USD"_s);
    EXPECT_TRUE(editor->nameField()->hasFocus());
    // The trade's fields are in view as the sheet opens: a click reaches them without scrolling.
    for (QLineEdit *field : {editor->adjustmentQuantityField(), editor->adjustmentPriceField()})
        EXPECT_EQ(field->visibleRegion().boundingRect(), field->rect()) << field->accessibleName().toStdString();
}

TEST_F(HoldingEditorViewTest, aBuyTypedAndSavedStoresTheNewQuantityAndAverageCost)
{
    Position position = apple();
    position.costPrice = 8;
    position.quantity = 300;
    open(position);
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::add), Qt::LeftButton);
    retype(editor->adjustmentQuantityField(), u"100"_s);
    // An add without a price cannot be averaged in, so the preview stays with the stored holding.
    EXPECT_EQ(editor->previewLabel()->text(), u"保存后数量 300，均价成本 8 USD"_s) << "no price yet";
    retype(editor->adjustmentPriceField(), u"10"_s);
    // (300 * 8 + 100 * 10) / 400 = 8.5, and the box below shows 400 * 200 = 80000.
    EXPECT_EQ(editor->previewLabel()->text(), u"保存后数量 400，均价成本 8.5 USD"_s);
    EXPECT_EQ(editor->nativeValueBox()->valueText(), u"80.00K"_s);

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].id, position.id);
    EXPECT_EQ(saved[0].quantity, 400.0);
    EXPECT_EQ(saved[0].costPrice, 8.5);
    // The editor has no field for this number, so it must pass through untouched.
    EXPECT_EQ(saved[0].change, position.change);
    EXPECT_EQ(dismissed->size(), 1);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(HoldingEditorViewTest, aFullSellClearsQuantityAndCost)
{
    open(apple());
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::reduce), Qt::LeftButton);
    EXPECT_TRUE(editor->adjustmentButton(HoldingAdjustmentKind::reduce)->isChecked());
    EXPECT_FALSE(editor->adjustmentButton(HoldingAdjustmentKind::add)->isChecked());
    retype(editor->adjustmentQuantityField(), u"100"_s);
    retype(editor->adjustmentPriceField(), u"180"_s);
    EXPECT_EQ(editor->previewLabel()->text(), u"保存后数量 --，均价成本 -- USD"_s);
    // Selling 100 of 100 leaves nothing to multiply by the price, so the figure falls back to the
    // position's value of 5000.
    EXPECT_EQ(editor->nativeValueBox()->valueText(), u"5.00K"_s) << "no quantity: the backup value";
    QTest::keyClick(editor->adjustmentPriceField(), Qt::Key_Return);
    ASSERT_EQ(saved.size(), 1);
    // Tests whether the optional holds a value; a stored 0 would count as present and fail.
    EXPECT_FALSE(saved[0].quantity);
    EXPECT_FALSE(saved[0].costPrice);
}

TEST_F(HoldingEditorViewTest, untouchedFieldsSaveTheStoredNumbersExactly)
{
    Position position = apple();
    position.quantity = 1234.56789;
    // A save that parsed the shown text would turn this cost into 0, as four decimals leave
    // nothing of it.
    position.costPrice = 0.00004;
    position.value = 0;
    open(position);
    EXPECT_EQ(editor->costPriceField()->text(), u"0"_s);
    retype(editor->nameField(), u" 苹果公司 "_s);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    Position expected = position;
    expected.name = u"苹果公司"_s;
    // Compares the whole position with the one opened; just the name may differ, with its outer
    // blanks trimmed.
    EXPECT_EQ(saved[0], expected);
}

TEST_F(HoldingEditorViewTest, closingAnyOtherWaySavesNothing)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // saved outlives the editor of the round before, while open() makes a new spy, so the
        // count of dismissals starts from 0 in each round.
        saved.clear();
        open(apple());
        retype(editor->quantityField(), u"999"_s);
        if (way == 0)
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        else if (way == 1)
            QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(editor->quantityField(), Qt::Key_Escape);
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_EQ(dismissed->size(), 1);
        EXPECT_FALSE(editor->isVisible());
    }
}

TEST_F(HoldingEditorViewTest, aBlankNameCannotBeSavedAndDimsTheButton)
{
    open(apple());
    const QColor enabled = pixelAt(editor.get(), editor->saveButton(), {-45, 0});
    EXPECT_TRUE(near(enabled, QColor::fromRgbF(1.0f, 0.28f, 0.30f))) << enabled.name().toStdString();
    retype(editor->nameField(), u"   "_s);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    const QColor dimmed = pixelAt(editor.get(), editor->saveButton(), {-45, 0});
    // At 45 % the full red of 255 gives about 115, and the sheet behind adds 55 % of its own red.
    // The drop passes 60 as long as that red is below about 145.
    EXPECT_LT(dimmed.red(), enabled.red() - 60) << "drawn at 45 % over the dark sheet";
    // Return and the click are separate ways to save, so both are tried on the blank name.
    QTest::keyClick(editor->nameField(), Qt::Key_Return);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(dismissed->size(), 0);
}

TEST_F(HoldingEditorViewTest, aRefusedNumberShowsWhyAtOnceAndCannotBeSaved)
{
    Position held = apple();
    held.quantity = 100;
    held.costPrice = 150;
    open(held);
    QLabel *reason = nullptr;
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (label->accessibleName() == u"不是数字"_s)
            reason = label;
    }
    // No label may carry the reason's name yet, so the one found after typing belongs to the
    // refusal.
    EXPECT_EQ(reason, nullptr);

    retype(editor->quantityField(), u"abc"_s);
    EXPECT_EQ(editor->quantityField()->text(), u"abc"_s);
    EXPECT_EQ(editor->quantityField()->accessibleDescription(), u"不是数字"_s);
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (label->accessibleName() == u"不是数字"_s)
            reason = label;
    }
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), u"不是数字"_s);
    EXPECT_LT(reason->mapTo(editor.get(), QPoint(0, reason->height())).y(),
              editor->quantityField()->mapTo(editor.get(), QPoint()).y())
        << "on its field's title line";
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    QTest::keyClick(editor->quantityField(), Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty()) << "the stored quantity is not replaced by nothing";

    retype(editor->quantityField(), u"200"_s);
    // 1e999 has the form of a number but exceeds the largest double, about 1.8e308, so it gets a
    // different reason.
    retype(editor->costPriceField(), u"1e999"_s);
    EXPECT_EQ(editor->costPriceField()->accessibleDescription(), u"数字超出范围"_s);
    // The quantity's label is still held: with 200 accepted it hides, while the cost's refusal
    // alone keeps saving disabled.
    EXPECT_FALSE(reason->isVisible());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    retype(editor->costPriceField(), u"160"_s);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].quantity, 200.0);
    EXPECT_EQ(saved[0].costPrice, 160.0);
}

TEST_F(HoldingEditorViewTest, aReasonAppearingUnderAFieldMovesNoOtherFieldOrButton)
{
    open(apple());
    const auto before = WidgetPixels::controlPlaces(editor.get());
    for (QLineEdit *field : {editor->quantityField(), editor->costPriceField(), editor->backupValueField()}) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        const QString kept = field->text();
        retype(field, u"abc"_s);
        // Stops the test if the text was accepted, since without a reason on show an unmoved
        // layout proves nothing.
        ASSERT_EQ(field->accessibleDescription(), u"不是数字"_s);
        const QList<QLabel *> labels = editor->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->isVisible() && label->text() == u"不是数字"_s;
        })) << "the reason shows";
        if (field == editor->quantityField())
            editor->grab().save(QCoreApplication::applicationDirPath() + u"/holding-editor-refusal-layout-offscreen.png"_s);
        // An empty string means nothing moved; otherwise the returned text appears in the failure.
        EXPECT_EQ(WidgetPixels::movedControls(before, WidgetPixels::controlPlaces(editor.get())), QString());
        // Puts the valid text back, so the next round has one reason on show, not two.
        retype(field, kept);
    }
}

TEST_F(HoldingEditorViewTest, aSellOfMoreThanIsHeldIsRefusedVisibly)
{
    Position held = apple();
    held.quantity = 150;
    open(held);
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::reduce), Qt::LeftButton);
    retype(editor->adjustmentQuantityField(), u"200"_s);
    retype(editor->adjustmentPriceField(), u"180"_s);
    // Selling 200 of 150 would leave -50; the refusal sits on the quantity and names the limit.
    EXPECT_EQ(editor->adjustmentQuantityField()->accessibleDescription(), u"超过持有数量 150"_s);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/holding-editor-oversold-offscreen.png"_s);
    QTest::keyClick(editor->adjustmentPriceField(), Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty()) << "the holding is not cleared";

    // The same quantity as a buy is fine, and so is a sell of what is held.
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::add), Qt::LeftButton);
    // The limit belongs to selling, so the switch alone removes the refusal without the text being
    // retyped.
    EXPECT_EQ(editor->adjustmentQuantityField()->accessibleDescription(), QString());
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::reduce), Qt::LeftButton);
    // Full-width digits count as ordinary ones, so this is 150, the exact quantity held and the
    // largest sell allowed.
    retype(editor->adjustmentQuantityField(), u"１５０"_s);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(HoldingEditorViewTest, aSellWithoutAPriceIsSavedAndABuyWithoutOneIsRefusedUnderThePrice)
{
    Position held = apple();
    held.quantity = 2000;
    held.costPrice = 150;
    open(held);
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::add), Qt::LeftButton);
    retype(editor->adjustmentQuantityField(), u"500"_s);
    // The quantity 500 is fine by itself; the missing price is what blocks the add, so the reason
    // is attached to the empty price field.
    EXPECT_EQ(editor->adjustmentPriceField()->accessibleDescription(), u"加仓需填写成交价"_s);
    QLabel *reason = nullptr;
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == u"加仓需填写成交价"_s)
            reason = label;
    }
    ASSERT_NE(reason, nullptr) << "said in words";
    EXPECT_LT(reason->mapTo(editor.get(), QPoint(0, reason->height())).y(),
              editor->adjustmentPriceField()->mapTo(editor.get(), QPoint()).y())
        << "on its field's title line";
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/holding-editor-buy-without-price-offscreen.png"_s);
    QTest::keyClick(editor->adjustmentQuantityField(), Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty()) << "the buy is not dropped";

    // Switching to a sell checks the same texts by another rule: the price may stay empty, so the
    // reason hides and saving becomes possible.
    QTest::mouseClick(editor->adjustmentButton(HoldingAdjustmentKind::reduce), Qt::LeftButton);
    EXPECT_EQ(editor->adjustmentPriceField()->placeholderText(), u"减仓可留空"_s);
    EXPECT_EQ(editor->adjustmentPriceField()->accessibleDescription(), QString());
    EXPECT_FALSE(reason->isVisible());
    // 2000 - 500 = 1500, and a sell does not touch the average cost of 150.
    EXPECT_EQ(editor->previewLabel()->text(), u"保存后数量 1500.00，均价成本 150 USD"_s);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].quantity, 1500.0);
    EXPECT_EQ(saved[0].costPrice, 150.0) << "the remaining units keep their cost";
}

// A quote written shorter, then longer, must not leave the figure shrunk.
TEST_F(HoldingEditorViewTest, theLatestPriceKeepsItsSizeWhenTheQuoteChangesLength)
{
    open(apple(), 187.2);
    // Finds the label that draws the figure by its text and returns its font size; 0 means no
    // label shows the value, which the check on full rules out at the start.
    const auto figureSize = [&] {
        for (const QLabel *label : editor->latestPriceBox()->findChildren<QLabel *>()) {
            if (label->text() == editor->latestPriceBox()->valueText())
                return label->font().pixelSize();
        }
        return 0;
    };
    QApplication::processEvents();
    const int full = figureSize();
    ASSERT_GT(full, 0);
    // The longest price must itself fit at full size, and a shorter one follows it, so a font
    // shrunk for 1234.5678 and not restored would show in the last round.
    for (const double price : {187.16, 187.2, 1234.5678, 187.16}) {
        editor->setContext({price, PositionCurrency::usd, 7.2, std::nullopt, PriceColorStyle::redUpGreenDown});
        QApplication::processEvents();
        EXPECT_EQ(figureSize(), full) << price;
    }
}

TEST_F(HoldingEditorViewTest, freshInputsRedrawTheFiguresAndTheAccentButKeepTheTexts)
{
    open(apple(), std::nullopt);
    EXPECT_EQ(editor->latestPriceBox()->valueText(), u"--"_s);
    // Typed but not saved; setContext() below must leave it in place and work out the figures from
    // it.
    retype(editor->quantityField(), u"200"_s);
    editor->setContext({10.0, PositionCurrency::usd, 7.2, QDateTime(QDate(2026, 3, 5), QTime(14, 7)),
                        PriceColorStyle::greenUpRedDown});
    EXPECT_EQ(editor->quantityField()->text(), u"200"_s);
    EXPECT_EQ(editor->latestPriceBox()->valueText(), u"10"_s);
    // 200 * 10 = 2000 USD from the typed quantity, not the stored 100, and times 7.2 that is 14400
    // CNY or 1.44万.
    EXPECT_EQ(editor->nativeValueBox()->valueText(), u"2.00K"_s);
    EXPECT_EQ(editor->cnyValueBox()->valueText(), u"¥1.44万"_s);
    EXPECT_EQ(editor->rateUpdatedLabel()->text(), u"03-05 14:07 更新"_s);
    const QColor accent = pixelAt(editor.get(), editor->saveButton(), {-45, 0});
    EXPECT_TRUE(near(accent, QColor::fromRgbF(0.20f, 1.0f, 0.56f))) << accent.name().toStdString();

    // A holding in CNY has no rate to explain, so the update time goes blank as well, and the cost
    // field's name switches to the new currency.
    editor->setContext({10.0, PositionCurrency::cny, 1, std::nullopt, PriceColorStyle::greenUpRedDown});
    EXPECT_EQ(editor->rateLabel()->text(), u"CNY 持仓无需汇率折算"_s);
    EXPECT_EQ(editor->rateUpdatedLabel()->text(), u""_s);
    EXPECT_EQ(editor->costPriceField()->accessibleName(), u"均价成本 CNY"_s);
}

TEST_F(HoldingEditorViewTest, theLiveFiguresAreLightOnTheirDarkBoxesWhateverTheApplicationPalette)
{
    // The application's own palette is a light one (dark text); the sheet must not inherit it.
    const QPalette before = QApplication::palette();
    QPalette light = before;
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    open(apple());
    const QImage image = editor->grab().toImage();
    for (HoldingMetricBox *box : {editor->latestPriceBox(), editor->nativeValueBox(), editor->cnyValueBox()}) {
        SCOPED_TRACE(box->accessibleName().toStdString());
        // The figure's line: the lower half of the box, clear of its title.
        const QRect figure = QRect(box->mapTo(editor.get(), QPoint(0, box->height() / 2)),
                                   QSize(box->width(), box->height() / 2 - 4));
        double brightest = 0;
        double darkest = 1;
        for (int y = figure.top(); y <= figure.bottom(); ++y)
            for (int x = figure.left(); x <= figure.right(); ++x) {
                const QColor pixel = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
                brightest = std::max(brightest, double(pixel.lightnessF()));
                darkest = std::min(darkest, double(pixel.lightnessF()));
            }
        // One bright pixel is enough to show light text, and one dark pixel a dark box; black text
        // on it would leave brightest low.
        EXPECT_GT(brightest, 0.8) << "the figure is not drawn in the sheet's light text";
        EXPECT_LT(darkest, 0.2);
    }
    // The palette belongs to the application and would carry over into later tests.
    QApplication::setPalette(before);
}

TEST_F(HoldingEditorViewTest, screenReadersHearEveryFieldButtonAndFigure)
{
    open(apple());
    // Returns an empty name when there is no accessible interface, so the comparison fails instead
    // of dereferencing null.
    const auto nameOf = [](QObject *object) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(nameOf(editor.get()), u"编辑持仓信息"_s);
    EXPECT_EQ(nameOf(editor->nameField()), u"名称"_s);
    EXPECT_EQ(nameOf(editor->symbolField()), u"代码"_s);
    EXPECT_EQ(nameOf(editor->quantityField()), u"数量"_s);
    EXPECT_EQ(nameOf(editor->costPriceField()), u"均价成本 USD"_s);
    EXPECT_EQ(nameOf(editor->backupValueField()), u"备用市值 USD"_s);
    EXPECT_EQ(nameOf(editor->adjustmentQuantityField()), u"本次数量"_s);
    EXPECT_EQ(nameOf(editor->adjustmentPriceField()), u"成交价 USD"_s);
    EXPECT_EQ(nameOf(editor->saveButton()), u"保存持仓"_s);
    EXPECT_EQ(nameOf(editor->cancelButton()), u"取消"_s);
    EXPECT_EQ(nameOf(editor->closeButton()), u"关闭"_s);
    EXPECT_EQ(nameOf(editor->adjustmentButton(HoldingAdjustmentKind::reduce)), u"减仓"_s);
    // A figure box splits its content: the title is the name and the amount the description.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(editor->cnyValueBox());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(QAccessible::Name), u"折算人民币"_s);
    EXPECT_EQ(box->text(QAccessible::Description), u"¥14.40万"_s);
}

// "1,500.123456789" left in a narrow field must not read "0.123456789".
TEST_F(HoldingEditorViewTest, aFieldTheFocusLeftShowsItsTextFromTheStart)
{
    QWidget window;
    // The editors' dark sheet, so the picture kept shows the white text.
    window.setAutoFillBackground(true);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(28, 29, 34));
    window.setPalette(dark);
    auto *column = new QVBoxLayout(&window);
    QLineEdit *plain = PetField::make(u"备用市值"_s);
    auto *optional = new OptionalNumberField(u"数量"_s, std::nullopt);
    auto *number = new NumberField(u"收益%"_s, NumberFieldRule{}, 0);
    QLineEdit *elsewhere = PetField::make(u"名称"_s);
    for (QLineEdit *field : {plain, static_cast<QLineEdit *>(optional), static_cast<QLineEdit *>(number), elsewhere}) {
        // At 44 px the texts below do not fit, so the caret's position decides which part is seen.
        field->setFixedWidth(44);
        // The layout is installed on window, so adding a field makes window its parent and owner;
        // the fields need no delete.
        column->addWidget(field);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::pair<QLineEdit *, QString> typed[] = {
        {plain, u"1,500.123456789"_s}, {optional, u"1,500.123456789"_s}, {number, u"1500.123456789"_s}};
    for (const auto &[field, text] : typed) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        retype(field, text);
        // Typing leaves the caret at the end, with the start of the text scrolled out; this is the
        // state the focus change must undo.
        ASSERT_EQ(field->cursorPosition(), text.size());
        elsewhere->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(field->cursorPosition(), 0) << "its text shows from the start once left";
        if (field == plain)
            window.grab().save(QCoreApplication::applicationDirPath() + u"/pet-field-left-offscreen.png"_s);
        // QLineEdit::setText() puts the caret at the end, so the field has to move it back to 0 by
        // itself while unfocused.
        field->setText(text + u"9"_s);
        EXPECT_EQ(field->cursorPosition(), 0) << "and so does a text set while it is not focused";
        // Focused by the program again, typing goes on at the end.
        field->setFocus();
        EXPECT_EQ(field->cursorPosition(), field->text().size());
    }
}

TEST(OptionalNumberField, typingSetsTheValueAndOutsideValuesReplaceTheText)
{
    OptionalNumberField field(u"数量"_s, std::nullopt);
    QSignalSpy changes(&field, &OptionalNumberField::valueChanged);
    EXPECT_EQ(field.placeholderText(), u"数量"_s);
    EXPECT_EQ(field.height(), PetField::height);
    field.show();
    QTest::keyClicks(&field, u"1,000"_s);
    EXPECT_EQ(field.text(), u"1,000"_s);
    EXPECT_EQ(field.value(), 1000.0);
    QTest::keyClicks(&field, u"x"_s);
    EXPECT_EQ(field.text(), u"1,000x"_s);
    // The edit began with no number, so the value goes back to empty and not to the 1000 reached
    // on the way.
    EXPECT_FALSE(field.value()) << "a refused text puts back the number the edit began with";
    EXPECT_EQ(field.accessibleDescription(), u"不是数字"_s);
    EXPECT_EQ(field.reasonLabel()->text(), u"不是数字"_s);

    // Taken as a baseline, so signals from the typing above do not count.
    const qsizetype before = changes.size();
    field.setValue(12.5);
    EXPECT_EQ(field.text(), u"12.5"_s);
    EXPECT_EQ(field.accessibleDescription(), QString()) << "the refusal went with its text";
    EXPECT_EQ(changes.size(), before) << "the caller already holds 12.5";
    // Rounding to four decimals alters the number to 1.2346, so unlike 12.5 it is announced once.
    field.setValue(1.23456);
    EXPECT_EQ(field.text(), u"1.2346"_s);
    EXPECT_EQ(field.value(), 1.2346);
    EXPECT_EQ(changes.size(), before + 1) << "the rounded value goes back to the caller";

    // A start value of 0 is held as a number though the text stays empty, which leaves the
    // placeholder visible.
    OptionalNumberField zero(u"成本"_s, 0.0);
    EXPECT_EQ(zero.text(), u""_s);
    EXPECT_EQ(zero.value(), 0.0);
}

TEST_F(HoldingEditorViewTest, tabGoesThroughTheFieldsInReadingOrder)
{
    open(apple());
    QList<QWidget *> order{editor->nameField()};
    // The focus chain is a ring, so the walk ends when it is back at the name field.
    for (QWidget *next = order.last()->nextInFocusChain(); next != editor->nameField(); next = next->nextInFocusChain())
        order.append(next);
    const QList<QWidget *> expected{editor->nameField(),
                                    editor->symbolField(),
                                    editor->quantityField(),
                                    editor->costPriceField(),
                                    editor->backupValueField(),
                                    editor->adjustmentButton(HoldingAdjustmentKind::add),
                                    editor->adjustmentButton(HoldingAdjustmentKind::reduce),
                                    editor->adjustmentQuantityField(),
                                    editor->adjustmentPriceField(),
                                    editor->cancelButton(),
                                    editor->saveButton(),
                                    editor->closeButton()};
    QList<QWidget *> focusable;
    for (QWidget *widget : order) {
        // The chain also holds widgets that Tab skips, such as labels; focus policy and visibility
        // sift them out.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible())
            focusable.append(widget);
    }
    EXPECT_EQ(focusable, expected);
}
