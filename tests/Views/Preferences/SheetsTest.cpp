/*
 * Tests three sheets as a user meets them: the index-bar list, the price-alert editor and the
 * brokerage key form. Controls are found by accessible name through named() and rowsNamed(), then
 * worked by mouse, keyboard or accessible action. The index and key sheets act on the store
 * directly, while the editor reports through callbacks that its fixture records. A sheet asks to
 * be closed by a signal instead of closing itself, so the tests count that signal. Those that use
 * the store stop market polling before opening a sheet.
 */
#include "ViewModels/Preferences/AlpacaSettingsSheet.h"
#include "Models/CredentialStore.h"
#include "Views/Preferences/AlpacaSettingsPage.h"
#include "Views/Preferences/IndexSettingsView.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PriceAlertEditor.h"
#include "Views/Preferences/PriceRangeSlider.h"

#include "ViewModels/MainViewTestSupport.h"
#include "PreferencesTestSupport.h"
#include "support/WidgetPixels.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns the first match in child order, or null if there is none. Visibility is judged relative
// to the root, so a control the sheet has hidden counts as absent.
template<typename T = QAbstractButton>
T *named(QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>()) {
        if (widget->accessibleName() == name && widget->isVisibleTo(root))
            return widget;
    }
    return nullptr;
}

// Returns all matches in child order, for an entry that can be listed more than once in a sheet.
QList<QAbstractButton *> rowsNamed(QWidget *root, const QString &name)
{
    QList<QAbstractButton *> rows;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == name && button->isVisibleTo(root))
            rows.append(button);
    }
    return rows;
}

} // namespace

// ---- Index-bar sheet ----

TEST_F(MainViewFixture, theIndexSheetTogglesEntriesResetsAndAsksToClose)
{
    // With polling stopped, no timed market refresh runs while the sheet is being worked.
    store.market().stopMarketPolling();
    IndexSettingsView sheet(store);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QSignalSpy dismissed(&sheet, &IndexSettingsView::dismissRequested);

    // 上证指数 shows twice (watched and in its group), both checked; a click on either removes it.
    QList<QAbstractButton *> shanghai = rowsNamed(&sheet, u"上证指数"_s);
    ASSERT_EQ(shanghai.size(), 2);
    EXPECT_TRUE(shanghai[0]->isChecked() && shanghai[1]->isChecked());
    // Clicks the second of the two rows, the one in the group, to show that removal does not
    // depend on using the watched row.
    QTest::mouseClick(shanghai[1], Qt::LeftButton);
    EXPECT_FALSE(store.market().isWatchingIndex(u"sh000001"_s));
    // The rows are looked up again because the watched one has gone. The group's row is left, now
    // unchecked.
    shanghai = rowsNamed(&sheet, u"上证指数"_s);
    ASSERT_EQ(shanghai.size(), 1);
    EXPECT_FALSE(shanghai[0]->isChecked());

    // Added again it goes last.
    PreferencesTest::press(shanghai[0]);
    EXPECT_EQ(store.market().watchIndices().last().symbol, u"sh000001"_s);
    // Another index added after it takes the last place in turn, so additions go to the end of the
    // list.
    PreferencesTest::press(named(&sheet, u"纳斯达克"_s));
    EXPECT_EQ(store.market().watchIndices().last().symbol, u"usIXIC"_s);
    PreferencesTest::render(&sheet, u"index-sheet"_s);

    PreferencesTest::press(named(&sheet, u"重置默认"_s));
    EXPECT_EQ(store.market().watchIndices(), IndexCatalog::defaults());
    // Resetting restores the default list but leaves the sheet open.
    EXPECT_EQ(dismissed.count(), 0);
    PreferencesTest::press(named(&sheet, u"关闭"_s));
    // The close button and Escape ask once each, which makes two. The sheet is still there for the
    // key press because it emits the request and leaves the closing to its owner.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 2);
}

TEST_F(MainViewFixture, theIndexSheetsResetTextStandsClearOfItsCloseButton)
{
    store.market().stopMarketPolling();
    IndexSettingsView sheet(store);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QAbstractButton *reset = named(&sheet, u"重置默认"_s);
    QAbstractButton *close = named(&sheet, u"关闭"_s);
    ASSERT_TRUE(reset && close);
    // Measures the text in the button's own font, so the check follows whatever font is in use.
    const QRect text = reset->fontMetrics().boundingRect(reset->text());
    EXPECT_GE(reset->width(), text.width());
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. With a right edge
    // at 59 and a left edge at 68, the gap is 68 - 59 - 1 = 8, just enough.
    EXPECT_GE(close->geometry().left() - reset->geometry().right() - 1, 8);
}

TEST_F(MainViewFixture, anIndexRowIsRingedOnlyWhenTheKeyboardBroughtTheFocus)
{
    store.market().stopMarketPolling();
    IndexSettingsView sheet(store);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const QColor ring = QColor::fromRgbF(0.42f, 0.64f, 1.0f);
    // Counts pixels within 30 of the ring colour in each channel and needs more than 20, so a few
    // stray bluish pixels in the row do not pass for a ring.
    const auto ringed = [&](QWidget *row) {
        const QImage image = row->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - ring.red()) < 30 && std::abs(c.green() - ring.green()) < 30
                     && std::abs(c.blue() - ring.blue()) < 30;
            }
        return n > 20;
    };
    QAbstractButton *row = named(&sheet, u"纳斯达克"_s);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(row->hasFocus());
    EXPECT_FALSE(ringed(row)) << "a click gives focus without a ring";
    QTest::keyClick(row, Qt::Key_Tab);
    // Makes sure that Tab really left the row. Otherwise the Backtab below would not bring the
    // focus back by keyboard.
    ASSERT_NE(QApplication::focusWidget(), row);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(row->hasFocus());
    EXPECT_TRUE(ringed(row)) << "the keyboard's focus is ringed";
}

// ---- Price-alert editor ----

namespace {

// Opens the editor on one fixed position and keeps what its callbacks report. The callbacks write
// into this fixture, so an editor must not outlive it; the tests hold theirs in a local variable.
class PriceAlertEditorTest : public ::testing::Test {
protected:
    // A price of 0 stands for no known price, and leaving out the rule opens the editor for a new
    // one. The exposure check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<PriceAlertEditor> open(double price, std::optional<PriceAlertRule> rule = std::nullopt)
    {
        Position position;
        position.name = u"贵州茅台"_s;
        position.symbol = u"sh600519"_s;
        auto editor = std::make_unique<PriceAlertEditor>(
            position, price, rule, PriceColorStyle::redUpGreenDown,
            [this](double lower, double upper, bool enabled) { saved.append({lower, upper, enabled}); },
            [this] { ++deleted; });
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        // Each call makes a new spy, so the count belongs to the editor opened last.
        dismissed = std::make_unique<QSignalSpy>(editor.get(), &PriceAlertEditor::dismissRequested);
        return editor;
    }
    static QLineEdit *box(QWidget *editor, const QString &title) { return named<QLineEdit>(editor, title); }
    // The distance from the latest price a box shows.
    static QString percent(QWidget *editor, const QString &title)
    {
        // The label is found by its accessible description, which is the box's title plus a fixed
        // ending, because its text is the value under test. An empty string means that no such
        // label exists.
        for (const QLabel *label : editor->findChildren<QLabel *>()) {
            if (label->accessibleDescription() == title + u" 距最新价"_s)
                return label->text();
        }
        return {};
    }
    // Over the selected text, key by key, as a keyboard or an input method
    // delivers it (QTest's own keys are ASCII only).
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        for (const QChar c : text) {
            // The key code is 0 and the character travels as the event's text, which lets
            // full-width digits through. Each event is handled before the next is sent, so the
            // editor sees every intermediate text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    }

    // One entry for each call of the save callback, with its arguments in order.
    struct Saved {
        double lower, upper;
        bool enabled;
    };
    QList<Saved> saved;
    int deleted = 0;
    std::unique_ptr<QSignalSpy> dismissed;
};

} // namespace

TEST_F(PriceAlertEditorTest, opensOnTheProposedBandAndSavesWhatTheUserSet)
{
    // The proposed band is 3% either side, on steps of 0.05: 12.34 x 0.97 = 11.97 becomes 11.95,
    // and 12.34 x 1.03 = 12.71 becomes 12.7.
    auto editor = open(12.34);
    EXPECT_EQ(box(editor.get(), u"跌到提醒"_s)->text(), u"11.95"_s);
    EXPECT_EQ(box(editor.get(), u"涨到提醒"_s)->text(), u"12.7"_s);
    EXPECT_EQ(named(editor.get(), u"删除监控"_s), nullptr) << "no rule yet";
    ASSERT_NE(named(editor.get(), u"启用价格监控"_s), nullptr);
    EXPECT_TRUE(named(editor.get(), u"启用价格监控"_s)->isChecked());

    // Drag the upper thumb so its centre is over 13.4.
    PriceRangeSlider *slider = editor->slider();
    // The press must land on the thumb itself, so its present centre is asked for instead of
    // worked out.
    const double upperX = slider->thumbCentre(PriceRangeSlider::Thumb::upper);
    const auto range = editor->draft().range();
    // Turns a price into an x position, with the low end of the range at x = 9. For a range of
    // 9.872 to 14.808, 13.4 lies (13.4 - 9.872) / 4.936, or about 71%, along the track.
    const double target = (13.4 - range.low) / (range.high - range.low) * slider->trackWidth() + 9;
    const int y = int(slider->trackCentreY());
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(upperX), y));
    EXPECT_TRUE(slider->isDragging(PriceRangeSlider::Thumb::upper));
    // Built by hand so that the event carries the left button as held, as in a drag, and keeps the
    // fractional x that a QPoint would lose.
    QMouseEvent move(QEvent::MouseMove, QPointF(target, y), slider->mapToGlobal(QPointF(target, y)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    PreferencesTest::render(editor.get(), u"price-alert-dragging"_s);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(target), y));
    EXPECT_FALSE(slider->isDragging(PriceRangeSlider::Thumb::upper));
    // The thumb settles on steps, so the price may differ from 13.4 by up to one step. The 1e-9
    // absorbs floating-point error.
    EXPECT_NEAR(editor->draft().band().upper, 13.4, 0.05 + 1e-9) << "within a step of the pointer";
    EXPECT_EQ(box(editor.get(), u"涨到提醒"_s)->text(), PriceAlertEditorModel::priceText(editor->draft().band().upper));

    // The keyboard: the lower thumb one step down.
    slider->clearFocus();
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(slider->focusedThumb(), PriceRangeSlider::Thumb::lower);
    QTest::keyClick(slider, Qt::Key_Left);
    // One step of 0.05 down from the proposed 11.95.
    EXPECT_DOUBLE_EQ(editor->draft().band().lower, 11.9);
    EXPECT_EQ(slider->accessibleDescription(), PriceRangeSliderModel::accessibleValue(11.9, editor->draft().band().upper));

    // The switch starts on, so one press turns monitoring off, and the save below must carry
    // false.
    PreferencesTest::press(named(editor.get(), u"启用价格监控"_s));
    PreferencesTest::press(named(editor.get(), u"保存监控"_s));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_DOUBLE_EQ(saved[0].lower, 11.9);
    EXPECT_DOUBLE_EQ(saved[0].upper, editor->draft().band().upper);
    EXPECT_FALSE(saved[0].enabled);
    EXPECT_EQ(dismissed->count(), 1);
}

TEST_F(PriceAlertEditorTest, theDragBadgeStaysInsideTheSliderAndGoesWithTheRelease)
{
    auto editor = open(12.34);
    PriceRangeSlider *slider = editor->slider();
    const int y = int(slider->trackCentreY());
    const int upperX = int(slider->thumbCentre(PriceRangeSlider::Thumb::upper));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(upperX, y));
    // Past the right end: the thumb sits at the range's top, its badge over it.
    const QPointF end(slider->width() + 40, y);
    // Sent straight to the slider, so it arrives although the position is 40 pixels beyond the
    // right edge.
    QMouseEvent move(QEvent::MouseMove, end, slider->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    ASSERT_TRUE(slider->showsBadge(PriceRangeSlider::Thumb::upper));
    const QRectF badge = slider->badgeRect(PriceRangeSlider::Thumb::upper);
    EXPECT_TRUE(QRectF(slider->rect()).contains(badge)) << "not cut at the sheet's edge";
    PreferencesTest::render(editor.get(), u"price-alert-badge-at-end"_s);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, end.toPoint());
    // The slider keeps the focus after the mouse is released, so the key press below reaches it.
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_FALSE(slider->showsBadge(PriceRangeSlider::Thumb::upper)) << "released, the badge goes";
    // The keyboard shows it while it moves a thumb.
    QTest::keyClick(slider, Qt::Key_Left);
    // Asks the slider which thumb has the focus, so the check holds whichever one the key moved.
    EXPECT_TRUE(slider->showsBadge(slider->focusedThumb()));
}

TEST_F(PriceAlertEditorTest, anInvalidBandWarnsAndCannotBeSaved)
{
    auto editor = open(12.34);
    QWidget *save = named(editor.get(), u"保存监控"_s);
    // The upper price is 12.7 as well. An empty band, with both ends equal, is already invalid.
    type(box(editor.get(), u"跌到提醒"_s), u"12.7"_s);
    EXPECT_TRUE(editor->showsWarning()) << "the band as typed, before the edit ends";
    EXPECT_FALSE(save->isEnabled());
    PreferencesTest::render(editor.get(), u"price-alert-invalid"_s);
    // A lower price of zero is no price to watch for, so saving stays off.
    type(box(editor.get(), u"跌到提醒"_s), u"0"_s);
    EXPECT_FALSE(save->isEnabled());
    // The reset button replaces the bad entry with the 3% band around the current price, which
    // makes saving possible again.
    PreferencesTest::press(named(editor.get(), u"以当前价重设 ±3% 区间"_s));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(box(editor.get(), u"跌到提醒"_s)->text(), u"11.95"_s);

    PreferencesTest::press(named(editor.get(), u"取消"_s));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(dismissed->count(), 1);
}

TEST_F(PriceAlertEditorTest, aPriceThatIsNoPriceCannotBeSavedAndSaysWhy)
{
    auto editor = open(12.34);
    QWidget *save = named(editor.get(), u"保存监控"_s);
    QLineEdit *upper = box(editor.get(), u"涨到提醒"_s);
    // Each input fails for its own reason: 1e999 does not fit in a double, 1e9 is above the limit
    // of 100 million, -5 is negative and 12x5 is not a number. The message names the box first.
    const std::pair<QString, QString> cases[] = {
        {u"1e999"_s, u"涨到提醒：数字超出范围"_s},
        {u"1e9"_s, u"涨到提醒：不能大于 1亿"_s},
        {u"-5"_s, u"涨到提醒：不能为负数"_s},
        {u"12x5"_s, u"涨到提醒：不是数字"_s},
    };
    for (const auto &[typed, reason] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // type() selects the old text first, so each case replaces the one before it instead of
        // adding to it.
        type(upper, typed);
        EXPECT_EQ(upper->text(), typed);
        EXPECT_EQ(editor->refusalText(), reason);
        EXPECT_FALSE(save->isEnabled());
        EXPECT_DOUBLE_EQ(editor->draft().band().upper, 12.7) << "nothing refused is taken";
    }
    PreferencesTest::render(editor.get(), u"price-alert-refused"_s);
    upper->clearFocus();
    EXPECT_EQ(upper->text(), u"12x5"_s) << "leaving the box keeps the refused text in view";
    EXPECT_FALSE(save->isEnabled());
    // Clicking the disabled button must not reach the save callback.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(PriceAlertEditorTest, aReasonAppearingUnderABoxMovesNoOtherBoxOrButton)
{
    auto editor = open(12.34);
    // The places of the controls are recorded before any reason is shown, and both boxes are
    // compared with this same layout.
    const auto before = WidgetPixels::controlPlaces(editor.get());
    for (const QString &title : {u"跌到提醒"_s, u"涨到提醒"_s}) {
        SCOPED_TRACE(title.toStdString());
        QLineEdit *field = box(editor.get(), title);
        // Kept so that the valid price can be typed back at the end of the pass. Otherwise the
        // first box's reason would still be showing while the second is tested.
        const QString kept = field->text();
        type(field, u"12x5"_s);
        ASSERT_EQ(field->accessibleDescription(), u"不是数字"_s);
        if (title == u"涨到提醒")
            PreferencesTest::render(editor.get(), u"price-alert-refusal-layout"_s);
        // An empty string means that no control has moved. Otherwise the text shows up in the
        // failure message.
        EXPECT_EQ(WidgetPixels::movedControls(before, WidgetPixels::controlPlaces(editor.get())), QString());
        type(field, kept);
    }
}

// The slider spans 9.872 to 14.808 here; a price beyond it is still a price.
TEST_F(PriceAlertEditorTest, aTypedPriceOutsideTheSliderIsSavedAsTypedAndNoKeystrokeMovesTheBand)
{
    auto editor = open(12.34);
    QLineEdit *upper = box(editor.get(), u"涨到提醒"_s);
    // Full-width digits are read as ordinary ones. The distance shown below is 25 / 12.34 - 1 =
    // 1.0259, or +102.59%.
    type(upper, u"２５"_s);
    EXPECT_DOUBLE_EQ(editor->draft().band().upper, 12.7) << "the price passes 2 on the way to 25";
    EXPECT_DOUBLE_EQ(editor->slider()->upperValue(), 12.7);
    EXPECT_EQ(percent(editor.get(), u"涨到提醒"_s), u"+102.59%"_s)
        << "the distance follows what is typed";
    // Losing the focus ends the edit, and that is when the typed price enters the band.
    upper->clearFocus();
    EXPECT_DOUBLE_EQ(editor->draft().band().upper, 25) << "the edit's end takes it";
    EXPECT_EQ(editor->slider()->upperValue(), 25) << "drawn at the slider's end, kept whole";
    EXPECT_EQ(upper->text(), u"25"_s);

    // Typed and saved without leaving the box.
    type(upper, u"30.5"_s);
    // press() uses the accessible action and does not move the focus away first, so saving itself
    // has to take the unfinished edit.
    PreferencesTest::press(named(editor.get(), u"保存监控"_s));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_DOUBLE_EQ(saved[0].upper, 30.5);
    // The lower price was left alone and is saved as first proposed.
    EXPECT_DOUBLE_EQ(saved[0].lower, 11.95);
}

TEST_F(PriceAlertEditorTest, aStoredRuleCanBeDeletedAndWithoutAPriceNothingSaves)
{
    // The stored rule, 9 to 11 and switched off, fills the editor although there is no current
    // price.
    auto editor = open(0, PriceAlertRule::make(QUuid::createUuid(), 9, 11, false));
    EXPECT_FALSE(named(editor.get(), u"启用价格监控"_s)->isChecked());
    EXPECT_FALSE(named(editor.get(), u"保存监控"_s)->isEnabled());
    // The stored band is valid, so there is no warning. It is the missing price that keeps saving
    // off.
    EXPECT_FALSE(editor->draft().showsWarning());
    PreferencesTest::render(editor.get(), u"price-alert-stored"_s);
    PreferencesTest::press(named(editor.get(), u"删除监控"_s));
    // Deleting calls its own callback once, saves nothing and asks for the sheet to be closed.
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(dismissed->count(), 1);
}

// ---- Brokerage key sheet ----

TEST_F(MainViewFixture, theKeySheetWritesTheStoreAndColoursTheStatusByOutcome)
{
    // The credential store's own directory is emptied here and again at the end, so keys from an
    // earlier run cannot affect this test, nor its keys a later one.
    QDir(TallypupCredentialStore::directoryPath()).removeRecursively();
    store.market().stopMarketPolling();
    AlpacaSettingsPage sheet(store);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QSignalSpy dismissed(&sheet, &AlpacaSettingsPage::dismissRequested);
    const QColor green = AlpacaSettingsSheet::statusColor(AlpacaCredentials::kConfigured);
    const QColor orange = AlpacaSettingsSheet::statusColor(AlpacaCredentials::kNotConfigured);
    // Reads the palette afresh on each call, because the status line is recoloured as the outcome
    // changes.
    const auto statusColour = [&] { return sheet.statusLine()->palette().color(QPalette::WindowText); };

    EXPECT_EQ(sheet.keyField()->echoMode(), QLineEdit::Password);
    // The space before the key and the one after the secret are deliberate: they are kept while
    // typing and trimmed on saving.
    QTest::keyClicks(sheet.keyField(), u" PKTEST"_s);
    QTest::keyClicks(sheet.secretField(), u"s3cret "_s);
    EXPECT_EQ(store.market().alpacaAPIKey(), u" PKTEST"_s) << "typing writes the store at once, untrimmed";
    EXPECT_EQ(statusColour(), orange) << "typing alone configures nothing";
    PreferencesTest::render(&sheet, u"alpaca-typed"_s);

    // A save that cannot be written is never green.
    ASSERT_TRUE(QDir().mkpath(TallypupCredentialStore::filePath()));
    // A directory now stands where the key file should go, so the write must fail.
    PreferencesTest::press(named(&sheet, u"保存并刷新"_s));
    EXPECT_EQ(sheet.statusLine()->text(), AlpacaCredentials::kSaveFailed);
    EXPECT_EQ(statusColour(), orange);
    // rmdir removes only an empty directory, so its success also shows that the failed save left
    // nothing inside.
    ASSERT_TRUE(QDir().rmdir(TallypupCredentialStore::filePath()));

    PreferencesTest::press(named(&sheet, u"保存并刷新"_s));
    EXPECT_EQ(sheet.keyField()->text(), u"PKTEST"_s) << "the field shows the trimmed key";
    // Loads the keys back through the credential store, so both must have been stored in their
    // trimmed form.
    EXPECT_EQ(TallypupCredentialStore::load(), (TallypupCredentialStore::Credentials{u"PKTEST"_s, u"s3cret"_s}));
    EXPECT_EQ(statusColour(), green);
    PreferencesTest::render(&sheet, u"alpaca-saved"_s);

    // Clearing has to empty the field, change the status and delete the file. A file left behind
    // could bring the keys back at the next load.
    PreferencesTest::press(named(&sheet, u"清除本机密钥"_s));
    EXPECT_TRUE(sheet.keyField()->text().isEmpty());
    EXPECT_EQ(sheet.statusLine()->text(), AlpacaCredentials::kDisabled);
    EXPECT_FALSE(QFile::exists(TallypupCredentialStore::filePath()));
    PreferencesTest::press(named(&sheet, u"关闭"_s));
    EXPECT_EQ(dismissed.count(), 1);
    QDir(TallypupCredentialStore::directoryPath()).removeRecursively();
}
