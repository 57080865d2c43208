/*
 * Drives the positions editor sheet with key, mouse, drop and wheel events and compares what its
 * widgets show with the holdings in memory and those in the settings file. The fixture's open
 * seeds that file, builds the store and the sheets on it and shows the editor, so it has to run
 * before a test touches store, recognizer or editor. Timed delays move when a test advances the
 * fake clock, while file reads and search answers come through the real event loop and are awaited
 * with qWaitFor. Recognition results are queued in the fake recogniser before a picture is handed
 * over. Replacing the editor through reopen ends the life of widget pointers taken earlier.
 */
#include "Foundation/Endpoints.h"
#include "Foundation/Settings.h"
#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"
#include "ViewModels/Editors/PositionsEditor.h"
#include "ViewModels/Shared/MainViewSheets.h"
#include "Store/PetStore.h"
#include "Views/Editors/ImportedPositionsPreview.h"
#include "Views/Editors/SheetConfirmation.h"
#include "Views/Editors/PetField.h"
#include "Views/Editors/PositionEditorRowView.h"
#include "Views/Editors/PositionScreenshotInput.h"
#include "Views/Editors/PositionsEditorView.h"
#include "support/TestPositions.h"
#include "support/TestUnreadRows.h"
#include "support/WidgetPixels.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Editors/StockSearchResultsPanel.h"

#include "Views/Editors/EditorTestSupport.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeHttpService.h"
#include "fakes/FakeScreenshotRecognizer.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QFile>
#include <QImageReader>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;
using Reply = FakeHttpService::Reply;

namespace {

// The fake service registers its answers under this path and searched() filters requests by it, so
// a change here moves both together.
const QString kSearch = u"/s3/"_s;

// The files are read for real; their pictures go to the fake recogniser, so
// this engine is only ever set up ahead of them.
class ReadsNothing final : public TextRecognitionEngine {
public:
    // The empty answer reaches no test: the rows a test sees come from the answers queued in the
    // fake recogniser, while this engine merely lets the real file reader be constructed.
    RecognizedText recognize(const QImage &, const std::function<bool()> &) override { return {}; }
};

using TestPositions::holding;

// A search answer with these hits (market, code, name).
QByteArray hits(const QList<std::tuple<QString, QString, QString>> &entries)
{
    // Builds one record per hit with its parts joined by "~", and the records joined by "^". A hit
    // (sh, 600519, X) becomes sh~600519~X~py~GP-A inside v_hint="…"; and an empty list gives an
    // empty pair of quotes.
    QStringList records;
    for (const auto &[market, code, name] : entries)
        records.append(market + u'~' + code + u'~' + name + u"~py~GP-A"_s);
    return (u"v_hint=\""_s + records.join(u'^') + u"\";"_s).toUtf8();
}

// Pastes a whole text over a field's text at once.
void paste(QLineEdit *field, const QString &text)
{
    // A key event with key 0 and the whole text makes the line edit replace its selection in one
    // step. The field therefore sees a single change: "1e999" arrives without passing through "1"
    // or "1e9", unlike with typeOver.
    field->setFocus();
    field->selectAll();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

// Types over a field's selected text key by key, as a keyboard delivers it.
void typeOver(QLineEdit *field, const QString &text)
{
    // The first character replaces the selected text and the rest are added behind it, so the
    // field judges every prefix on the way. Typing "8x8" shows it "8", then "8x", then "8x8", and
    // a prefix may be a good number where the whole text is not.
    field->setFocus();
    field->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// GoogleTest builds a new fixture for each test, so the folder, the settings file, the clock and
// the recorded requests start empty every time. SetUp prepares the network side alone; a test
// picks its own holdings by calling open.
class PositionsEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wildcard entry sends the program's endpoints to the fake service, while the named
        // entry gives Analytics an empty address instead. This stands before open, so the store is
        // built with the overrides already in place.
        Endpoints::setOverrides({{u"*"_s, service.baseUrl()}, {QString(Endpoints::Service::Analytics), QUrl()}});
        // The same two hits answer whatever is searched for, so a lookup has to pick the fitting
        // one by name or code. A test that needs another answer registers the path again with
        // service.on.
        service.on(kSearch, Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}, {u"sz"_s, u"000858"_s, u"五粮液"_s}})));
    }
    void TearDown() override
    {
        // Taken down from user to used: the editor was built on the sheets and the sheets on the
        // store. The settings stay until the fixture itself is destroyed, because the store was
        // built on a reference to them.
        editor.reset();
        sheets.reset();
        store.reset();
    }

    // Passes the holdings through the settings file rather than straight into the store, so they
    // are encoded, written, read and decoded as at a program start. It returns void because
    // GoogleTest's ASSERT macros compile only in functions that return nothing; the same holds for
    // reopen.
    void open(const QList<Position> &held, const PriceAlerts &alerts = {})
    {
        {
            // The block ends the seeding object's life before a second Settings opens the same
            // file for the store.
            Settings seed(settingsPath());
            seed.setData(Keys::positions, Positions::encode(held));
            seed.setData(Keys::priceAlerts, PriceAlertRules::encode(alerts));
            ASSERT_TRUE(seed.commit());
        }
        settings = std::make_unique<Settings>(settingsPath());
        auto owned = std::make_unique<FakeScreenshotRecognizer>();
        // The store takes ownership of the recogniser through its services, so this plain pointer
        // is kept for queuing answers and reading what was received. It is valid for as long as
        // the store lives.
        recognizer = owned.get();
        // Files are read as the program reads them; only the recognition is made up.
        recognizer->reader = [this](QString path, CancellationToken cancellation) {
            return fileReader->readScreenshot(std::move(path), std::move(cancellation));
        };
        PetStoreServices services;
        services.screenshotRecognizer = std::move(owned);
        // Keeps the ticks file in the temporary folder, which goes away with the fixture.
        services.intradayTicksFile = dir.path() + u"/ticks.json"_s;
        store = std::make_unique<PetStore>(*settings, std::move(services));
        // Several tests read isLoadingMarket to tell whether a click started a refresh; with the
        // polling stopped, a load of its own cannot be mistaken for one.
        store->market().stopMarketPolling();
        sheets = std::make_unique<MainViewSheets>(*store);
        reopen();
    }

    // Opens the sheet as the dashboard does; each opening builds the sheet anew, as the sheet host does.
    void reopen()
    {
        // The old editor goes before the session is opened again, so two editors never stand on
        // the same sheets. The store and its holdings carry over, which lets a test check what a
        // newly built sheet shows of earlier edits.
        editor.reset();
        sheets->openPositionEditor();
        editor = std::make_unique<PositionsEditorView>(*sheets);
        editor->show();
        // Child widgets report isVisible only while their window is shown, and focus needs a shown
        // window too, so the checks after this depend on the wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    QString settingsPath() const { return dir.path() + u"/tallypup.conf"_s; }
    // Opens the file anew each time, so it gives what was committed and leaves out edits still
    // waiting in memory for the delayed save. The key must exist, as it does once open has run,
    // because the result of readData is dereferenced unchecked.
    QList<Position> stored() const { return Positions::decode(*Settings(settingsPath()).readData(Keys::positions)); }
    const QList<Position> &positions() const { return store->holdings().positions(); }
    // The review in progress lives in the same Holdings object as the held positions. This and
    // positions() are two views of one object: the rows under review on one side, the written
    // holdings on the other.
    Holdings &import() const { return store->holdings(); }

    QStringList searched() const
    {
        // Gives the search terms in the order they arrived, leaving out requests to other paths.
        // Full decoding turns the percent-encoded text back into the characters typed, so Chinese
        // queries can be compared directly. The list grows through a test unless
        // service.clearRequests is called.
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.path == kSearch)
                out.append(request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded));
        }
        return out;
    }

    QString screenshotFile(const QString &name, QColor fill = Qt::white)
    {
        // The picture is a plain fill, since the rows come from the queued answer and not from its
        // pixels. QImage picks the format from the name's suffix. A name may hold a subfolder,
        // which has to exist already.
        QImage image(120, 240, QImage::Format_RGB32);
        image.fill(fill);
        const QString path = dir.path() + u'/' + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Drags these URLs over the card and drops them; true when the drop was taken.
    bool drop(const QList<QUrl> &urls)
    {
        // Sends the events straight to the card, so the whole drag is over when this returns. Only
        // the drop itself is finished by then: reading the file and recognising it go on behind it
        // and have to be awaited.
        PositionScreenshotInput *card = editor->positionScreenshotInput();
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = card->rect().center();
        // Qt delivers a drop only to a widget that accepted the drag entering it, so a refused
        // enter ends here with false and no drop is sent. The card's highlight and title are
        // checked between the two events because they last only while the drag is over it.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        if (!enter.isAccepted())
            return false;
        EXPECT_TRUE(card->isScreenshotDropTargeted());
        EXPECT_EQ(card->title(), u"松开图片，立即识别"_s);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &dropped);
        EXPECT_FALSE(card->isScreenshotDropTargeted());
        return dropped.isAccepted();
    }

    static QList<Position> rows(const QList<std::pair<QString, double>> &named)
    {
        // The rows carry no code and a fixed change of 1.5, so an import of them has to look up a
        // code by name for each one.
        QList<Position> out;
        for (const auto &[name, value] : named)
            out.append(holding(name, std::nullopt, value, 1.5));
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the clock, the folder, the fake
    // service and the file reader outlive the store and the editor. The recogniser's reader calls
    // into fileReader, which is why that one stands above the store.
    FakeClock clock;
    QTemporaryDir dir;
    FakeHttpService service;
    std::unique_ptr<BackgroundScreenshotRecognizer> fileReader =
        std::make_unique<BackgroundScreenshotRecognizer>([] { return std::make_unique<ReadsNothing>(); });
    std::unique_ptr<Settings> settings;
    std::unique_ptr<PetStore> store;
    FakeScreenshotRecognizer *recognizer = nullptr;
    std::unique_ptr<MainViewSheets> sheets;
    std::unique_ptr<PositionsEditorView> editor;
};

} // namespace

// ---- The sheet and its rows ----

TEST_F(PositionsEditorViewTest, opensWithEveryHoldingAsARowAndFocusesTheSearchAMomentLater)
{
    // The figures cover the display rules between them: 1.23456 is shown with two decimals as
    // 1.23, a missing cost shows an empty field, and a value of 0 shows "0" rather than nothing.
    Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 52000, 1.23456);
    moutai.quantity = 100;
    open({moutai, holding(u"苹果"_s, u"usAAPL"_s, 0, -0.8)});
    EXPECT_EQ(editor->size(), QSize(680, 620));
    EXPECT_TRUE(store->session().showingEditor());
    EXPECT_EQ(editor->stockSearchQuery(), QString());
    EXPECT_EQ(editor->countLabel()->text(), u"2"_s);
    EXPECT_FALSE(editor->emptyState()->isVisible());
    // The list keeps at least 166 pixels while it has the sheet to itself. The tests below see 72
    // instead when search results or a review need the room.
    EXPECT_EQ(editor->positionsList()->minimumHeight(), 166);
    ASSERT_EQ(editor->rows().size(), 2);
    const PositionEditorRowView *row = editor->rows()[0];
    EXPECT_EQ(row->nameField()->text(), u"贵州茅台"_s);
    EXPECT_EQ(row->symbolField()->text(), u"sh600519"_s);
    EXPECT_EQ(row->valueField()->text(), u"52000"_s);
    EXPECT_EQ(row->quantityField()->text(), u"100"_s);
    EXPECT_EQ(row->costPriceField()->text(), QString());
    EXPECT_EQ(row->changeField()->text(), u"1.23"_s);
    EXPECT_EQ(editor->rows()[1]->valueField()->text(), u"0"_s);
    EXPECT_FALSE(editor->importedPositionsPreview()->isVisible());

    EXPECT_FALSE(editor->searchField()->hasFocus());
    // The focus comes 350 ms after opening. Stopping at 349 ms and then adding one more pins the
    // delay from both sides: a shorter one fails the first check, a longer one the second.
    clock.advance(349ms);
    EXPECT_FALSE(editor->searchField()->hasFocus());
    clock.advance(1ms);
    EXPECT_TRUE(editor->searchField()->hasFocus());

    // The look, for a person to check.
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-offscreen.png"_s);
}

// The holdings take the room the sheet has: eight of them show at least five whole rows, and the list reaches the
// body's bottom edge, with no empty band below it.
TEST_F(PositionsEditorViewTest, theHoldingsFillTheRoomTheSheetHas)
{
    QList<Position> held;
    for (int i = 0; i < 8; ++i)
        held.append(holding(u"持仓"_s + QString::number(i + 1), u"sh60000"_s + QString::number(i), 1000 * (i + 1), 1));
    open(held);
    // Layout requests are posted events. Sending them now settles the geometry, without which the
    // positions measured below could still be those from before the rows were placed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollArea *list = editor->positionsList();
    // Counts the rows whose entire rectangle lies inside the viewport; a row cut by its edge adds
    // nothing.
    const auto whole = [&] {
        int count = 0;
        for (PositionEditorRowView *row : editor->rows()) {
            const QRect place(row->mapTo(list->viewport(), QPoint()), row->size());
            count += list->viewport()->rect().contains(place) ? 1 : 0;
        }
        return count;
    };
    EXPECT_GE(whole(), 5);
    // The walk of three parents follows how deep the list sits in the sheet's body. If that
    // nesting changes, the cast gives null or another area, and this line has to change with it.
    auto *body = qobject_cast<QScrollArea *>(list->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(body, nullptr);
    // Measures the list's lower edge in the body's own coordinates. With a viewport 500 high, an
    // edge from 484 to 500 passes: less leaves a band below the list, more puts part of it out of
    // view.
    const int listBottom = list->mapTo(body->viewport(), QPoint(0, list->height())).y();
    EXPECT_GE(listBottom, body->viewport()->height() - 16) << "no empty band under the list";
    EXPECT_LE(listBottom, body->viewport()->height()) << "and all of it in view";
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-eight-offscreen.png"_s);
}

TEST_F(PositionsEditorViewTest, rowsWriteTheHoldingsInPlaceByTheOneNumberRule)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 52000, 1);
    // Alerts are keyed by the holding's id, not by its code, so it takes a rule of its own to drop
    // an alert when the code changes. The last part of this test follows that rule.
    open({moutai}, {{moutai.id, PriceAlertRule{moutai.id, 1, 2, true, std::nullopt}}});
    PositionEditorRowView *row = editor->rows()[0];

    retype(row->nameField(), u" 茅台 "_s);
    EXPECT_EQ(positions()[0].name, u" 茅台 "_s) << "a name is kept as typed";
    retype(row->quantityField(), u"1,200"_s);
    EXPECT_EQ(positions()[0].quantity, 1200.0);
    retype(row->costPriceField(), u"0"_s);
    EXPECT_FALSE(positions()[0].costPrice) << "zero is no cost";
    retype(row->changeField(), u"-2.5"_s);
    EXPECT_EQ(positions()[0].change, -2.5);
    // Pasted rather than typed, so the refused text arrives whole and no shorter number such as
    // "1e9" comes before it.
    paste(row->valueField(), u"1e999"_s);
    EXPECT_EQ(positions()[0].value, 52000) << "infinity is no number: the last one stays";
    QTest::keyClick(row->valueField(), Qt::Key_Return);
    EXPECT_EQ(row->valueField()->text(), u"1e999"_s) << "the refused text stays as typed";
    // The number equals the one already stored, so the holding cannot show whether it was taken.
    // The proof is the field's text, which Return rewrites to the plain "52000"; the refused text
    // above stayed as it was.
    retype(row->valueField(), u"５２,０００"_s);
    QTest::keyClick(row->valueField(), Qt::Key_Return);
    EXPECT_EQ(row->valueField()->text(), u"52000"_s) << "a full-width figure is the same number";
    EXPECT_TRUE(store->holdings().priceAlerts().contains(moutai.id));

    // The spelling is tidied while typing, but the question whether this is another stock waits
    // until the field is left. That is why the alert is looked at twice: it is still there after
    // the typing and gone after Return.
    retype(row->symbolField(), u"SZ000001 "_s);
    EXPECT_EQ(positions()[0].symbol, u"sz000001"_s);
    EXPECT_EQ(row->symbolField()->text(), u"sz000001"_s) << "the space and the upper-case prefix go at once";
    EXPECT_TRUE(store->holdings().priceAlerts().contains(moutai.id)) << "the code is judged when the field is left";
    QTest::keyClick(row->symbolField(), Qt::Key_Return);
    EXPECT_FALSE(store->holdings().priceAlerts().contains(moutai.id)) << "the alert watched the old code";
    retype(row->symbolField(), QString());
    EXPECT_EQ(positions()[0].symbol, u""_s);

    EXPECT_EQ(stored(), QList<Position>{moutai}) << "written 0.4 s after the last edit";
    // The clock has not moved until here, so all the edits above are still pending and the file
    // holds the original. The save then runs on the fake clock, with no real time spent waiting.
    clock.advance(400ms);
    EXPECT_EQ(stored(), positions());
}

TEST_F(PositionsEditorViewTest, aRefusedNumberStaysInViewWithItsReasonAndTheStoredOneStays)
{
    Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 52000, 1);
    moutai.quantity = 100;
    moutai.costPrice = 1500;
    open({moutai});
    PositionEditorRowView *row = editor->rows()[0];

    // Typed over the selected figure, key by key: "1e9" on the way is a number, "1e999" is not.
    typeOver(row->quantityField(), u"abc"_s);
    // Both fields are refused at the same time, so the footer has to gather two reasons under one
    // holding. "1e9" is a good cost on the way, yet 1500 stands afterwards: a refused text leaves
    // the figure from before the edit, not the last prefix that was a number.
    typeOver(row->costPriceField(), u"1e999"_s);
    EXPECT_EQ(row->quantityField()->text(), u"abc"_s);
    EXPECT_EQ(row->costPriceField()->text(), u"1e999"_s);
    EXPECT_EQ(positions()[0].quantity, 100.0);
    EXPECT_EQ(positions()[0].costPrice, 1500.0);
    // A reason is given in three places: the field's accessible description, its tool tip and the
    // footer. The footer starts with the holding's name and then lists field and reason, parted by
    // full-width commas.
    EXPECT_EQ(row->quantityField()->accessibleDescription(), u"不是数字"_s);
    EXPECT_EQ(row->costPriceField()->toolTip(), u"数字超出范围"_s) << "on the field, under the pointer";
    EXPECT_EQ(editor->refusalText(), u"贵州茅台：数量 不是数字，成本价 数字超出范围"_s) << "and in the footer";
    // Moves past the save delay, so a refused figure that had slipped into the holding would by
    // now be in the file.
    clock.advance(400ms);
    EXPECT_EQ(stored(), QList<Position>{moutai}) << "nothing refused is written";

    // Zero is a valid entry for a quantity and means none. It empties the optional value and takes
    // the reason off the field, in contrast to "abc", which left the stored 100 alone.
    retype(row->quantityField(), u"0"_s);
    EXPECT_FALSE(positions()[0].quantity) << "zero still clears it";
    EXPECT_TRUE(row->quantityField()->toolTip().isEmpty());
}

// A reason shows on its field and in the footer: no field of this row or the next moves.
TEST_F(PositionsEditorViewTest, aReasonAppearingInARowMovesNoFieldOfAnyRow)
{
    open({holding(u"贵州茅台"_s, u"sh600519"_s, 52000, 1), holding(u"五粮液"_s, u"sz000858"_s, 8000, -1)});
    PositionEditorRowView *row = editor->rows()[0];
    // Taken before a reason is showing, so it is the baseline for the comparison after all four
    // fields have been refused.
    const auto before = WidgetPixels::controlPlaces(editor.get());
    // The longest reasons, each in its field's column.
    typeOver(row->valueField(), u"1e15"_s);
    typeOver(row->quantityField(), u"-1"_s);
    typeOver(row->costPriceField(), u"1e999"_s);
    typeOver(row->changeField(), u"-1e15"_s);
    // The casts give the braced list a single element type, which the range loop needs.
    for (QLineEdit *field : {static_cast<QLineEdit *>(row->valueField()), static_cast<QLineEdit *>(row->quantityField()),
                             static_cast<QLineEdit *>(row->costPriceField()), static_cast<QLineEdit *>(row->changeField())})
        EXPECT_FALSE(field->accessibleDescription().isEmpty()) << field->accessibleName().toStdString();
    EXPECT_EQ(WidgetPixels::movedControls(before, WidgetPixels::controlPlaces(editor.get())), QString());
    // Four reasons in one line are parted by three commas, so the count shows that none was left
    // out or cut off.
    EXPECT_EQ(editor->refusalText().count(u'，'), 3) << "the footer names all four";
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-row-reasons-offscreen.png"_s);
}

// Key by key over the selected figure, then Tab, as a user types.
TEST_F(PositionsEditorViewTest, aStrayLetterInAFigureIsRefusedAsTypedAndKeepsTheSaveOff)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 500030, 1.5);
    open({moutai});
    PositionEditorRowView *row = editor->rows()[0];
    SheetButton *save = editor->saveButton();
    // The steps build on one another: each starts from what the one before left in the fields and
    // the holding. The first passes through "8", a good number, and still ends with 500030,
    // because the refused whole brings back the figure from before the edit. The second puts 2000
    // in the same field and clears that refusal.
    const struct {
        QLineEdit *field;
        const char *typed;
        const char *shows; // after the edit: a refused text as typed, a taken one in the field's own form
        double value;      // stored after it
        double change;
        const char *refused; // the footer's line; empty: none
    } steps[] = {
        {row->valueField(), "8x8", "8x8", 500030, 1.5, "贵州茅台：备用市值 不是数字"},
        {row->valueField(), "2e3", "2000", 2000, 1.5, ""},
        {row->changeField(), "1e999", "1e999", 2000, 1.5, "贵州茅台：收益% 数字超出范围"},
        {row->changeField(), "-１２．５％", "-12.5", 2000, -12.5, ""},
        {row->valueField(), "1e15", "1e15", 2000, -12.5, "贵州茅台：备用市值 不能大于 10万亿"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        typeOver(step.field, QString::fromUtf8(step.typed));
        // Leaving the field is what rewrites a taken number in the field's own form: "2e3" becomes
        // "2000", and the full-width figure with its percent sign becomes "-12.5". A refused text
        // is left as typed, so the user can correct it.
        QTest::keyClick(step.field, Qt::Key_Tab);
        EXPECT_EQ(step.field->text(), QString::fromUtf8(step.shows));
        EXPECT_EQ(positions()[0].value, step.value);
        EXPECT_EQ(positions()[0].change, step.change);
        EXPECT_EQ(editor->refusalText(), QString::fromUtf8(step.refused));
        // Reads the first character of the expected line. An empty line starts with the
        // terminating zero, so the button is expected to be enabled exactly when nothing is
        // refused.
        EXPECT_EQ(save->isEnabled(), !*step.refused);
    }
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-refused-offscreen.png"_s);
    // The last step left "1e15" refused, so the button is off and the click must neither close the
    // sheet nor start a refresh.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(store->session().showingEditor()) << "a refused figure is not saved by the button";
    EXPECT_FALSE(store->market().isLoadingMarket());
    // The delayed save runs even while the button is off. It writes the figures that were taken,
    // here the 2000 from the second step, and leaves the refused text out.
    clock.advance(400ms);
    EXPECT_EQ(stored()[0].value, 2000) << "the last figure taken is what is stored";
}

TEST_F(PositionsEditorViewTest, retypingADigitOfTheCodeKeepsTheAlert)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    const PriceAlerts alerts{{moutai.id, PriceAlertRule{moutai.id, 1, 2, true, std::nullopt}}};
    open({moutai}, alerts);
    PositionEditorRowView *row = editor->rows()[0];
    // Taking off the last digit makes the holding carry sh60051 for a moment, which is another
    // code. The alert survives because the comparison waits until the field loses focus, and by
    // then the old code is back.
    row->symbolField()->setFocus();
    QTest::keyClick(row->symbolField(), Qt::Key_End);
    QTest::keyClick(row->symbolField(), Qt::Key_Backspace);
    EXPECT_EQ(positions()[0].symbol, u"sh60051"_s);
    QTest::keyClick(row->symbolField(), Qt::Key_9);
    row->nameField()->setFocus();
    EXPECT_FALSE(row->symbolField()->hasFocus());
    EXPECT_EQ(store->holdings().priceAlerts(), alerts);

    // Left mid-way, on another code, the sheet's closing ends the edit.
    row->symbolField()->setFocus();
    // Now the digit stays off, so the code is a different one when the close button ends the edit,
    // and the alert goes with the old code.
    QTest::keyClick(row->symbolField(), Qt::Key_Backspace);
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(store->holdings().priceAlerts().isEmpty());
}

TEST_F(PositionsEditorViewTest, aBareCodeShowsAndKeepsItsMarketPrefixOnceTheFieldIsLeft)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    const PriceAlerts alerts{{moutai.id, PriceAlertRule{moutai.id, 1, 2, true, std::nullopt}}};
    open({moutai}, alerts);
    QLineEdit *code = editor->rows()[0]->symbolField();
    code->setFocus();
    // Empties the field and types the bare six digits. The holding takes 600519 as it stands; Tab
    // then adds the prefix that belongs to the code and gives sh600519. The alert is judged on
    // that finished form, which equals the code before the edit, so it is kept.
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, u"60051"_s);
    EXPECT_EQ(code->text(), u"60051"_s) << "no prefix while typing";
    QTest::keyClick(code, Qt::Key_9);
    EXPECT_EQ(positions()[0].symbol, u"600519"_s);
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_FALSE(code->hasFocus());
    EXPECT_EQ(code->text(), u"sh600519"_s);
    EXPECT_EQ(positions()[0].symbol, u"sh600519"_s);
    EXPECT_EQ(store->holdings().priceAlerts(), alerts) << "the same code as before";

    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_EQ(stored()[0].symbol, u"sh600519"_s);
    // The store is the same, but the widgets are new, so the prefix seen next comes from the
    // holding and not from text left in the old field.
    reopen();
    EXPECT_EQ(editor->rows()[0]->symbolField()->text(), u"sh600519"_s);
}

TEST_F(PositionsEditorViewTest, closingSavesAnEditAtOnceAndOnlyTheSaveButtonRefreshes)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    open({moutai});
    // The clock is not advanced anywhere in this test, so the delayed save cannot run and both
    // writes to the file come from closing the sheet or pressing the button.
    retype(editor->rows()[0]->nameField(), u"改名"_s);
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(store->session().showingEditor());
    EXPECT_FALSE(editor->isVisible()) << "alone in a window the sheet closes itself";
    EXPECT_EQ(stored()[0].name, u"改名"_s) << "saved before the delay ran out";
    EXPECT_FALSE(store->market().isLoadingMarket());

    reopen();
    EXPECT_EQ(editor->stockSearchQuery(), QString());
    retype(editor->rows()[0]->nameField(), u"再改"_s);
    // Saves and closes like the close button, and starts a market refresh as well. The flag is
    // read straight after the click, before the event loop can deliver the answer that ends the
    // load.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(store->session().showingEditor());
    EXPECT_EQ(stored()[0].name, u"再改"_s);
    EXPECT_TRUE(store->market().isLoadingMarket()) << "a refresh with minute trends started";
    // Lets the refresh finish while the store and the fake service are still there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->market().isLoadingMarket(); }, 5000));
}

TEST_F(PositionsEditorViewTest, addingByHandAndDeletingFollowTheList)
{
    const Position a = holding(u"甲"_s, u"sh600000"_s);
    const Position b = holding(u"乙"_s, u"sz000001"_s);
    open({a, b}, {{a.id, PriceAlertRule{a.id, 1, 2, true, std::nullopt}}});
    // Adding writes to the file without the 400 ms delay that edits in a field have, so the stored
    // count is right with the clock standing still. The new holding goes to the end of the list
    // under a placeholder name.
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    ASSERT_EQ(editor->rows().size(), 3);
    EXPECT_EQ(editor->rows()[2]->nameField()->text(), u"未命名股票"_s);
    EXPECT_EQ(stored().size(), 3) << "saved at once";

    // Deleting takes the holding's alert along, since an alert is found by the holding's id and
    // would otherwise be left without a holding. rows() is asked again after each change because
    // the rows follow the list.
    QTest::mouseClick(editor->rows()[0]->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(positions().size(), 2);
    EXPECT_EQ(positions()[0].id, b.id);
    EXPECT_FALSE(store->holdings().priceAlerts().contains(a.id));
    EXPECT_EQ(editor->rows().size(), 2);
    EXPECT_EQ(editor->countLabel()->text(), u"2"_s);

    // Changed in the store behind the editor's back: the sheet has to follow the holdings
    // themselves and not only its own buttons.
    store->holdings().setPositions({});
    EXPECT_TRUE(editor->emptyState()->isVisible());
}

// ---- The stock search ----

TEST_F(PositionsEditorViewTest, theSearchingLineShowsFromTheFirstKeystrokeAndAHitIsAddedWithOneClick)
{
    // The code is held in upper case while the search gives it in lower case, so recognising the
    // second hit as already added depends on a comparison that ignores case.
    open({holding(u"五粮液"_s, u"SZ000858"_s)});
    StockSearchResultsPanel *panel = editor->stockSearchResultsPanel();
    // The line shows as soon as there is a query, but the request waits for 280 ms without further
    // typing. With the clock still standing the panel is open and nothing has been sent.
    editor->setStockSearchQuery(u"gz"_s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->statusText(), u"正在查找匹配股票…"_s) << "never \"no match\" before the search ran";
    EXPECT_EQ(editor->positionsList()->minimumHeight(), 72);
    EXPECT_TRUE(searched().isEmpty());
    clock.advance(280ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->content() == StockSearchPanel::Content::results; }, 5000));
    EXPECT_EQ(searched(), QStringList{u"gz"_s});

    const QList<StockSearchResultRow *> hitRows = panel->rows();
    ASSERT_EQ(hitRows.size(), 2);
    EXPECT_TRUE(hitRows[0]->isEnabled());
    EXPECT_FALSE(hitRows[1]->isEnabled()) << "五粮液 is held (in another case)";
    EXPECT_EQ(hitRows[1]->accessibleDescription(), u"股票 · 已添加"_s);
    // The press goes to the row that is already held, so a second holding with the same code would
    // show up in the count.
    QTest::mouseClick(hitRows[1], Qt::LeftButton);
    EXPECT_EQ(positions().size(), 1) << "a disabled row adds nothing";

    // One click does the whole closing of a search: it adds the holding at the end, empties the
    // query and the results, hides the panel and gives the focus back to the field, ready for the
    // next search.
    QTest::mouseClick(hitRows[0], Qt::LeftButton);
    ASSERT_EQ(positions().size(), 2);
    EXPECT_EQ(positions()[1].symbol, u"sh600519"_s);
    EXPECT_EQ(editor->stockSearchQuery(), QString());
    EXPECT_FALSE(editor->stockSearchResultsPanel()->isVisible());
    EXPECT_TRUE(store->market().stockSearchResults().isEmpty());
    EXPECT_TRUE(editor->searchField()->hasFocus());
    EXPECT_EQ(editor->rows().size(), 2);
}

TEST_F(PositionsEditorViewTest, aBlankQueryShowsOnlyTheClearButtonAndReturnSearchesAtOnce)
{
    open({});
    EXPECT_TRUE(editor->emptyState()->isVisible());
    // Spaces alone are text that can be cleared, so the button shows, but they are no query: there
    // is no panel and the list keeps its full 166 pixels.
    editor->setStockSearchQuery(u"   "_s);
    EXPECT_TRUE(editor->clearButton()->isVisible());
    EXPECT_FALSE(editor->stockSearchResultsPanel()->isVisible());
    EXPECT_EQ(editor->positionsList()->minimumHeight(), 166);
    QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
    EXPECT_EQ(editor->stockSearchQuery(), QString());
    EXPECT_FALSE(editor->clearButton()->isVisible());

    // Replaces the fixture's two hits with an answer that holds none. The panel then reports an
    // error state with its own text rather than an empty list of results.
    service.on(kSearch, Reply::text("v_hint=\"N\";"));
    editor->setStockSearchQuery(u" 无此股 "_s);
    // Return sends the search without the clock moving, and the query goes out trimmed. Both
    // conditions are needed in the wait below: the search is not running before it starts either,
    // so the request itself has to be seen first.
    QTest::keyClick(editor->searchField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !searched().isEmpty() && !store->market().isSearchingStocks(); }, 5000));
    EXPECT_EQ(searched(), QStringList{u"无此股"_s});
    EXPECT_EQ(editor->stockSearchResultsPanel()->content(), StockSearchPanel::Content::error);
    EXPECT_EQ(editor->stockSearchResultsPanel()->statusText(), u"没有找到匹配的股票或 ETF"_s);
    // Goes far beyond the 280 ms delay. Had the delayed search survived the Return, it would be
    // sent now and make a second request.
    clock.advance(1s);
    EXPECT_EQ(searched().size(), 1) << "the submit replaced the pending search";

    editor->close();
    EXPECT_TRUE(store->market().stockSearchError() == std::nullopt) << "closing clears the search";
}

// ---- The screenshot card ----

TEST_F(PositionsEditorViewTest, aDroppedImageIsRecognisedWhileBusyThenItsCodesAreLookedUp)
{
    open({holding(u"中信证券"_s, u"sh600030"_s)});
    // The two seconds run on the fake clock, so the card stays in its busy state for as long as
    // the checks below need. The rows come without codes, which is what makes the lookups follow.
    recognizer->answers.push_back({{rows({{u"贵州茅台"_s, 9000}, {u"五粮液"_s, 800}}), std::nullopt}, 2s});
    PositionScreenshotInput *card = editor->positionScreenshotInput();
    EXPECT_EQ(card->title(), u"上传持仓截图"_s);
    EXPECT_EQ(card->actionText(), u"选择图片"_s);

    const QString file = screenshotFile(u"持仓 截图.png"_s);
    // A mixed drop with the web address first: the card passes over it and takes the local file.
    // The space and the Chinese characters in the name go through the URL and have to come back
    // unchanged.
    ASSERT_TRUE(drop({QUrl(u"https://example.com/a.png"_s), QUrl::fromLocalFile(file)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recognizer->images.size() == 1; }, 5000));
    EXPECT_EQ(recognizer->files, QStringList{file}) << "the local file was read, the web address never";
    EXPECT_EQ(card->title(), u"已载入持仓截图"_s);
    EXPECT_EQ(card->actionText(), u"正在识别"_s) << "busy before recognition ends";
    EXPECT_EQ(card->statusText(), u"正在本机识别持仓截图…"_s);

    clock.advance(2s);
    // Two rows without codes make two searches. Waiting for the flag alone could succeed before
    // the lookups have begun, so the number of requests is part of the condition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isResolvingImportedSymbols() && searched().size() >= 2; }, 5000));
    EXPECT_EQ(card->actionText(), u"重新选择"_s);
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ASSERT_TRUE(review->isVisible());
    // Both searches were answered with the same two hits. The codes differ because each row takes
    // the hit that fits its own name and not simply the first.
    ASSERT_EQ(review->cards().size(), 2);
    EXPECT_EQ(review->cards()[0]->symbolField()->text(), u"sh600519"_s);
    EXPECT_EQ(review->cards()[1]->symbolField()->text(), u"sz000858"_s);
    EXPECT_EQ(review->messageText(), u"证券代码已自动匹配，请核对后更新仓位"_s);
    EXPECT_EQ(editor->positionsList()->minimumHeight(), 72);
    EXPECT_EQ(card->statusText(), u"支持 PNG、JPG 和常见券商持仓截图"_s) << "the review shows the message";
}

TEST_F(PositionsEditorViewTest, onlyLocalFilesAreTakenAndAFileWithoutAPictureSaysSoAndEndsTheReview)
{
    open({});
    EXPECT_FALSE(drop({QUrl(u"https://example.com/holdings.png"_s)})) << "a remote address is refused";
    EXPECT_FALSE(editor->positionScreenshotInput()->isScreenshotDropTargeted());

    // Queued without a delay, so this import finishes without the clock being moved. It leaves a
    // picture and a review in place for the failing file to clear.
    recognizer->answers.push_back({{rows({{u"贵州茅台"_s, 9000}}), std::nullopt}});
    ASSERT_TRUE(drop({QUrl::fromLocalFile(screenshotFile(u"a.png"_s))}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return recognizer->images.size() == 1 && !import().isResolvingImportedSymbols(); }, 5000));
    // A QImage copy shares its pixels and stays valid when the import drops its own, so it can
    // prove later that there was a picture to clear.
    const QImage shown = import().screenshot();
    ASSERT_EQ(import().importedPositions().size(), 1);

    // The drop takes any local file, whatever its suffix, and the decoder decides whether it is a
    // picture. The failure therefore comes as a message after reading and not as a refused drop.
    QFile text(dir.path() + u"/notes.txt"_s);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_TRUE(drop({QUrl::fromLocalFile(text.fileName())})) << "taken: reading the file is the test";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isReadingScreenshot(); }, 5000));
    EXPECT_EQ(import().screenshotImportMessage(), u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s);
    EXPECT_FALSE(shown.isNull());
    EXPECT_TRUE(import().screenshot().isNull()) << "the earlier picture is not shown beside the error";
    EXPECT_EQ(editor->positionScreenshotInput()->title(), u"上传持仓截图"_s);
    EXPECT_TRUE(import().importedPositions().isEmpty()) << "one review, one picture: its rows went with it";
    EXPECT_FALSE(editor->importedPositionsPreview()->isVisible());
    EXPECT_EQ(editor->positionScreenshotInput()->statusText(), import().screenshotImportMessage());
    // The count still stands at the first picture, so a file that gives no picture does not reach
    // the recognition.
    EXPECT_EQ(recognizer->images.size(), 1);
}

TEST_F(PositionsEditorViewTest, aPictureTooLargeToDecodeIsNamedSo)
{
    open({});
    // A PNG whose header gives 16000 × 16000 in colour: 1 GB decoded, above the limit.
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        // Writes a PNG chunk: the length of the data, the type with the data, and a checksum.
        // QDataStream writes big-endian by default, as PNG asks. The length counts the data alone,
        // while the checksum covers the type as well but not the length.
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << quint32(data.size());
        const QByteArray body = type + data;
        out += body;
        quint32 crc = 0xffffffffu;
        for (const char byte : body) {
            crc ^= quint8(byte);
            // Works the CRC-32 out bit by bit. The mask 0 - (crc & 1) is all ones when the lowest
            // bit is set and zero when it is not, so the polynomial is mixed in exactly for a one
            // bit. The start value of all ones and the inversion at the end belong to the same
            // checksum.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        QByteArray tail;
        QDataStream(&tail, QIODevice::WriteOnly) << quint32(~crc);
        return QByteArray(out + tail);
    };
    QByteArray header;
    // Width and height, then 8 bits per channel and colour type 2, which is plain RGB; the three
    // zeros are the standard compression and filter methods and no interlacing.
    QDataStream(&header, QIODevice::WriteOnly) << quint32(16000) << quint32(16000) << quint8(8) << quint8(2)
                                               << quint8(0) << quint8(0) << quint8(0);
    QFile png(dir.path() + u"/huge.png"_s);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    // The file holds a single row of pixels, one filter byte and 3 × 16000 colour bytes, or 48001
    // in all, so it stays tiny while its header claims the full size. qCompress puts its own
    // four-byte length in front, and mid(4) takes that off to leave the plain zlib stream PNG
    // expects.
    png.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
              + chunk("IDAT", qCompress(QByteArray(1 + 3 * 16000, '\0')).mid(4)) + chunk("IEND", {}));
    png.close();
    // Shows that the header is well formed and its size readable. Without this, a slip in the
    // hand-made file would end in the message for an unreadable picture, and the failure below
    // would point to the wrong place.
    ASSERT_EQ(QImageReader(png.fileName()).size(), QSize(16000, 16000));

    EXPECT_TRUE(drop({QUrl::fromLocalFile(png.fileName())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isReadingScreenshot(); }, 5000));
    EXPECT_EQ(import().screenshotImportMessage(), u"图片太大，请截取持仓区域后再试"_s);
    EXPECT_EQ(recognizer->images.size(), 0);
}

TEST_F(PositionsEditorViewTest, theOpenDialogTakesOneLocalImageLikeADrop)
{
    open({});
    recognizer->answers.push_back({{rows({{u"贵州茅台"_s, 9000}}), std::nullopt}});
    PositionScreenshotInput *card = editor->positionScreenshotInput();
    QTest::mouseClick(card->chooseButton(), Qt::LeftButton);
    // The dialog is not modal and the click returns at once, so the test can inspect it and press
    // its buttons from the same event loop.
    QFileDialog *dialog = card->fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"选择持仓截图"_s);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), u"选择图片"_s);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->supportedSchemes(), QStringList{u"file"_s});
    EXPECT_TRUE(dialog->nameFilters().constFirst().contains(u"*.png"_s));
    EXPECT_FALSE(dialog->isModal());
    card->choosePositionScreenshot();
    EXPECT_EQ(card->fileDialog(), dialog) << "one dialog at a time";

    dialog->reject();
    // The card lets go of the dialog through the event loop and not within reject, so the pointer
    // has to be awaited. Asking for a new dialog before that would give back the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->fileDialog() == nullptr; }, 2000));
    EXPECT_TRUE(recognizer->images.isEmpty()) << "cancelling changes nothing";

    card->choosePositionScreenshot();
    dialog = card->fileDialog();
    ASSERT_TRUE(dialog);
    // The folder is set before the file is selected, so the dialog already stands where the
    // picture lies.
    dialog->setDirectory(dir.path());
    dialog->selectFile(screenshotFile(u"chosen.png"_s));
    // The button box can be found as a child because Qt draws this dialog with its own widgets.
    // Pressing the real button takes the same road as a user's click, including its relabelled
    // text.
    QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Open));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), u"选择图片"_s);
    buttons->button(QDialogButtonBox::Open)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().importedPositions().size() == 1; }, 5000));
    EXPECT_EQ(recognizer->images.size(), 1);
}

TEST_F(PositionsEditorViewTest, theOpenDialogIsDarkListsScreenshotsAndDatesThemInChineseInWholeColumns)
{
    // The names mix lower case, upper case and Chinese, so the filter has to match suffixes
    // without regard to case. The files in the next loop must stay out, among them two image
    // formats that screenshots do not come in.
    for (const QString &name : {u"持仓.png"_s, u"SHOT.JPG"_s, u"phone.jpeg"_s})
        screenshotFile(name);
    for (const QString &name : {u"notes.txt"_s, u"logo.svg"_s, u"app.ico"_s}) {
        QFile other(dir.path() + u'/' + name);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    open({});
    PositionScreenshotInput *card = editor->positionScreenshotInput();
    card->choosePositionScreenshot();
    QFileDialog *dialog = card->fileDialog();
    ASSERT_TRUE(dialog);
    dialog->setDirectory(dir.path());
    // This is the object name Qt gives the detail view inside its own file dialog.
    auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
    ASSERT_TRUE(details);
    QAbstractItemModel *files = details->model();
    // The file model fills in the background, so the rows are awaited. Three is the whole list:
    // the folder also holds the settings file and the three files made above, and the filter keeps
    // those out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(details->rootIndex()) == 3; }, 5000));
    QCoreApplication::processEvents();

    QStringList listed;
    for (int row = 0; row < 3; ++row) {
        listed.append(files->index(row, 0, details->rootIndex()).data().toString());
        // Column 3 of Qt's file system model is the time of last change. The pattern takes
        // year/month/day and hour:minute without leading zeros on month, day and hour, such as
        // 2024/3/5 9:07.
        const QString modified = files->index(row, 3, details->rootIndex()).data().toString();
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"_s).match(modified).hasMatch())
            << modified.toStdString();
    }
    // The order of arrival is not fixed, so the names are sorted. Plain sorting goes by character
    // code: capitals come first, then small letters, then Chinese.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"SHOT.JPG"_s, u"phone.jpeg"_s, u"持仓.png"_s}));

    QHeaderView *header = details->header();
    // Starts after the name column. A column that is shown must be at least as wide as its widest
    // cell and its own heading, or a date or size would be cut.
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // The cast is needed for access: sizeHintForColumn is public in QAbstractItemView, while
        // QTreeView's override of it is protected.
        EXPECT_GE(header->sectionSize(column), std::max(static_cast<QAbstractItemView *>(details)->sizeHintForColumn(column), header->sectionSizeHint(column)))
            << files->headerData(column, Qt::Horizontal).toString().toStdString();
    }

    const QImage shown = dialog->grab().toImage();
    // Takes a pixel four in from the lower right corner of the list. With three files the rows end
    // far above it, so this is the empty background and not text.
    const QColor list = details->viewport()->grab().toImage().pixelColor(details->viewport()->width() - 4,
                                                                         details->viewport()->height() - 4);
    EXPECT_LT(shown.pixelColor(4, 4).lightnessF(), 0.2);
    EXPECT_LT(list.lightnessF(), 0.2);
    EXPECT_GT(details->palette().color(QPalette::Text).lightnessF(), 0.8);
    dialog->reject();
}

TEST_F(PositionsEditorViewTest, thePickerOpensInThePicturesFolderThenWhereTheLastScreenshotCameFrom)
{
    // The user's pictures folder as the desktop names it (XDG user dirs).
    const QString pictures = dir.path() + u"/图片"_s;
    ASSERT_TRUE(QDir().mkpath(pictures));
    // Qt reads user-dirs.dirs from this folder when it looks for the pictures location. The
    // variable has to be set where the tests run: with an empty value mkpath fails, and the test
    // stops before it writes anything.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile userDirs(config + u"/user-dirs.dirs"_s);
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
    userDirs.close();
    // Removes the file even when an ASSERT leaves the test early. It lies outside the fixture's
    // folder, so the tests that follow would otherwise find the pictures folder pointing to a
    // place already deleted.
    const auto removeUserDirs = qScopeGuard([&] { userDirs.remove(); });

    open({});
    PositionScreenshotInput *card = editor->positionScreenshotInput();
    card->choosePositionScreenshot();
    ASSERT_TRUE(card->fileDialog());
    EXPECT_EQ(QDir(card->fileDialog()->directory()), QDir(pictures));
    card->fileDialog()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->fileDialog() == nullptr; }, 2000));

    // A screenshot taken from elsewhere: the next picker starts there.
    recognizer->answers.push_back({{rows({{u"贵州茅台"_s, 9000}}), std::nullopt}});
    const QString elsewhere = dir.path() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The subfolder is made first, because saving the picture does not create it.
    const QString shot = screenshotFile(u"elsewhere/shot.png"_s);
    card->importPositionScreenshot(QUrl::fromLocalFile(shot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().importedPositions().size() == 1; }, 5000));
    card->choosePositionScreenshot();
    ASSERT_TRUE(card->fileDialog());
    EXPECT_EQ(QDir(card->fileDialog()->directory()), QDir(elsewhere));
    card->fileDialog()->reject();
}

TEST_F(PositionsEditorViewTest, aNewerImportOrTheExampleTakesOverFromOneStillRecognising)
{
    open({});
    // An empty answer gives no code, so a lookup ends after one request and the number of searches
    // equals the number of rows looked up.
    service.on(kSearch, [](const FakeHttpService::Request &) { return Reply::text(""); });
    // The older picture takes three seconds and the newer one, so the newer finishes first. A late
    // answer from the older could then overwrite the review, which is the case this test watches.
    recognizer->answers.push_back({{rows({{u"旧图"_s, 1}}), std::nullopt}, 3s});
    recognizer->answers.push_back({{rows({{u"新图"_s, 2}}), std::nullopt}, 1s});
    PositionScreenshotInput *card = editor->positionScreenshotInput();
    QCoro::Task<> first = card->importPositionScreenshot(QUrl::fromLocalFile(screenshotFile(u"old.png"_s)));
    // The second import must meet the first one in the middle of recognition. Started any earlier,
    // it might replace an import still reading its file, which is a different path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().isRecognizingScreenshot(); }, 5000));
    QCoro::Task<> second = card->importPositionScreenshot(QUrl::fromLocalFile(screenshotFile(u"new.png"_s, Qt::black)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recognizer->images.size() == 2; }, 5000));
    clock.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isResolvingImportedSymbols() && searched().size() == 1; }, 5000));
    // Brings the total to three seconds, the moment at which the older recognition would have
    // answered.
    clock.advance(2s);
    // Waits until both coroutines have run to their end, so whatever the replaced import might
    // still have done has happened before the checks.
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(searched(), QStringList{u"新图"_s}) << "the superseded import looks up nothing";
    ASSERT_EQ(import().importedPositions().size(), 1);
    EXPECT_EQ(import().importedPositions()[0].name, u"新图"_s);
    EXPECT_FALSE(card->actionText() == u"正在识别"_s);

    // The example loaded while a recognition runs: that import ends without a lookup.
    recognizer->answers.push_back({{rows({{u"又一张"_s, 3}}), std::nullopt}, 1s});
    QCoro::Task<> third = card->importPositionScreenshot(QUrl::fromLocalFile(screenshotFile(u"third.png"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().isRecognizingScreenshot(); }, 5000));
    QTest::mouseClick(card->exampleButton(), Qt::LeftButton);
    EXPECT_EQ(card->actionText(), u"选择图片"_s) << "the example clears the screenshot and the busy state";
    // Moves to the time at which the replaced recognition would answer. The search count stays at
    // 1 from the first half of the test, and the three rows are those of the example.
    clock.advance(1s);
    QCoro::waitFor(std::move(third));
    EXPECT_EQ(searched().size(), 1);
    EXPECT_EQ(import().screenshotImportMessage(), u"这是虚构示例数据；可以体验更新流程，不会要求登录"_s);
    EXPECT_EQ(import().importedPositions().size(), 3);
}

TEST_F(PositionsEditorViewTest, closingTheSheetWhileAPictureIsRecognisedStopsItAndNoReviewArrives)
{
    open({});
    recognizer->answers.push_back({{rows({{u"贵州茅台"_s, 9000}}), std::nullopt}, 5s});
    PositionScreenshotInput *card = editor->positionScreenshotInput();
    QCoro::Task<> running = card->importPositionScreenshot(QUrl::fromLocalFile(screenshotFile(u"a.png"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().isRecognizingScreenshot(); }, 5000));
    // Closing has to do two things: clear the state the card shows, which is checked on the next
    // line without waiting, and stop the recognition running behind it, which takes a turn of the
    // event loop.
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(import().isRecognizingScreenshot());
    // The test's clock stands still: only a stop ends the recognition.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recognizer->cancelledRecognitions == 1; }, 2000))
        << "stopped, not left to run";
    QCoro::waitFor(std::move(running));
    // Goes past the five seconds the answer would have needed, so a recognition that was merely
    // ignored and not stopped would deliver its row now.
    clock.advance(5s);
    EXPECT_TRUE(import().importedPositions().isEmpty());
    EXPECT_TRUE(searched().isEmpty());

    // The import state belongs to the store and outlives the editor, so a newly built sheet would
    // show anything the closed one had left behind.
    reopen();
    EXPECT_FALSE(editor->importedPositionsPreview()->isVisible());
    EXPECT_EQ(editor->positionScreenshotInput()->title(), u"上传持仓截图"_s);
    EXPECT_EQ(editor->positionScreenshotInput()->actionText(), u"选择图片"_s);
}

TEST_F(PositionsEditorViewTest, aFifoDroppedAsAPictureIsRefusedWithoutWaitingOnIt)
{
    open({});
    // mkfifo takes the name as the system's own bytes, and encodeName makes them from the QString.
    const QByteArray fifo = QFile::encodeName(dir.path() + u"/holdings.png"_s);
    // Opening a FIFO for reading blocks until somebody opens it for writing, and here nobody does.
    // A reader that opened it like an ordinary file would hang.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Whatever happens, nothing is left waiting on the FIFO once the test ends.
    const auto release = qScopeGuard([&] {
        // Opening the writing end without blocking succeeds only if a reader is there, and that
        // lets a blocked reader go on. With no reader the call fails at once, and there is nothing
        // to release.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    });
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QFile::decodeName(fifo))}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !import().isReadingScreenshot(); }, 5000)) << "refused, never waited on";
    EXPECT_EQ(import().screenshotImportMessage(), u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s);
    EXPECT_TRUE(recognizer->images.isEmpty());
}

TEST_F(PositionsEditorViewTest, aPictureWhoseFileWasCutShortIsSaidWithItsRowsOrInTheirPlace)
{
    open({holding(u"中信证券"_s, u"sh600030"_s, 3000, 1)});
    QImage page(600, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The bars run down the full height, one every 80 pixels, so the page has content in both
        // halves. The block ends the painter before the picture is saved, because a QImage must
        // not be written out while it is being painted.
        QPainter painter(&page);
        for (int y = 40; y < page.height(); y += 80)
            painter.fillRect(40, y, 400, 30, QColor(40, 40, 40));
    }
    // Encodes the page in memory and writes the first half of the bytes. The file is closed when
    // the lambda ends, so it is complete on disk when the caller drops it.
    const auto cutInHalf = [&](const char *format, const QString &name) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(page.save(&buffer, format));
        QFile file(dir.path() + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes.left(bytes.size() / 2)) > 0);
        return file.fileName();
    };

    // A JPEG cut in half still decodes: its top half, and its rows come with the note.
    recognizer->answers.push_back({{rows({{u"贵州茅台"_s, 9000}}), std::nullopt}});
    ASSERT_TRUE(drop({QUrl::fromLocalFile(cutInHalf("JPEG", u"cut.jpg"_s))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().importedPositions().size() == 1; }, 5000));
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    QCoreApplication::processEvents();
    // The lost part may hold holdings the user still has, so a cut picture must not lead to
    // deletions. The note says that they stay, and the list of missing holdings is empty although
    // the held stock is not among the rows.
    EXPECT_EQ(review->incompleteText(),
              u"图片不完整（文件没有传完），只读到了上面一部分：缺的行没有列入，其余已持有的仓位更新时原样保留"_s);
    EXPECT_TRUE(review->missingHoldingsText().isEmpty()) << "the part lost may have shown 中信证券";
    EXPECT_FALSE(import().screenshot().isNull());
    editor->grab().save(QCoreApplication::applicationDirPath()
                        + u"/positions-editor-review-incomplete-offscreen.png"_s);

    // A PNG cut in half gives no picture: said instead of "not a picture".
    ASSERT_TRUE(drop({QUrl::fromLocalFile(cutInHalf("PNG", u"cut.png"_s))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isReadingScreenshot(); }, 5000));
    EXPECT_EQ(import().screenshotImportMessage(), u"图片不完整（文件没有传完），请换一张完整的原图"_s);
    EXPECT_TRUE(import().importedPositions().isEmpty()) << "the review under way ends with its picture";

    // Whole files say nothing of the kind.
    recognizer->answers.push_back({{rows({{u"五粮液"_s, 800}}), std::nullopt}});
    ASSERT_TRUE(drop({QUrl::fromLocalFile(screenshotFile(u"whole.png"_s))}));
    // Two pictures in all reached the recognition: the cut JPEG and this whole file. The cut PNG
    // failed in decoding before it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return recognizer->images.size() == 2 && !import().isRecognizingScreenshot(); }, 5000));
    // The same held stock that was left alone with the cut picture is now listed for deletion,
    // since a whole picture without it does mean that it is gone.
    EXPECT_TRUE(review->incompleteText().isEmpty());
    EXPECT_EQ(review->missingHoldingsText(), u"截图里没有「中信证券」，更新时将删除"_s);
}

// ---- The review ----

TEST_F(PositionsEditorViewTest, theReviewCountsMissingCodesAndNamesTheHoldingsApplyingRemoves)
{
    const Position citic = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s, 2000, 1);
    open({citic, apple});
    // One row has its code, one has none and one has a blank. A blank counts as missing, so two of
    // the three are left to deal with.
    Position coded = holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1);
    import().setImportedPositions({coded, holding(u"五粮液"_s, std::nullopt, 800, -1), holding(u"汾酒"_s, u" "_s)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ASSERT_TRUE(review->isVisible());
    EXPECT_EQ(review->countText(), u"3 条 · 2 条待处理"_s);
    EXPECT_EQ(review->missingCodesText(), u"还有 2 条需要手动输入证券代码"_s);
    // Only one of the two missing holdings is named. The US holding is not in the screenshot
    // either, but an update keeps those, as the text of the button says.
    EXPECT_EQ(review->missingHoldingsText(), u"截图里没有「中信证券」，更新时将删除"_s);
    EXPECT_EQ(review->applyButton()->text(), u"更新仓位（保留美股）"_s);

    // The button stays enabled with codes missing, and pressing it names the rows that need one.
    // The message turns into a warning and goes back once the codes are in, without another press.
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    EXPECT_EQ(review->messageText(), u"请先为「五粮液、汾酒」手动输入证券代码"_s);
    EXPECT_TRUE(review->messageIsWarning());
    EXPECT_EQ(positions().size(), 2) << "nothing written";

    retype(review->cards()[1]->symbolField(), u" sz000858 "_s);
    EXPECT_EQ(import().importedPositions()[1].symbol, u"sz000858"_s);
    retype(review->cards()[2]->symbolField(), u"sz000596"_s);
    retype(review->cards()[2]->valueField(), u"1,500.5"_s);
    EXPECT_EQ(import().importedPositions()[2].value, 1500.5);
    EXPECT_TRUE(review->missingCodesText().isEmpty());
    EXPECT_FALSE(review->messageIsWarning());

    import().setIsResolvingImportedSymbols(true);
    // While codes are being matched the button says so and is off, because an apply now would use
    // rows that are about to change.
    EXPECT_EQ(review->applyButton()->text(), u"正在匹配证券代码…"_s);
    EXPECT_FALSE(review->applyButton()->isEnabled());
    import().setIsResolvingImportedSymbols(false);

    // 中信证券 would go: asked first (once the typed codes' names are in), in the sheet's own style;
    // 取消 leaves everything as it was.
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    // Codes were typed above, and their names are looked up before the question is asked. The
    // question therefore comes through the event loop and not within the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->removalConfirmation(); }, 5000));
    SheetConfirmation *question = review->removalConfirmation();
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(question->parentWidget(), editor.get()) << "it covers the whole sheet";
    EXPECT_EQ(question->questionLabel()->text(), u"删除 1 条持仓？"_s);
    EXPECT_EQ(question->messageLabel()->text(),
              u"截图里没有「中信证券」：更新后这条持仓连同数量、成本和价格提醒一并删除，无法从应用内恢复。"_s);
    EXPECT_EQ(question->confirmButton()->text(), u"删除"_s);
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(review->removalConfirmation());
    EXPECT_EQ(positions(), (QList<Position>{citic, apple}));
    EXPECT_EQ(import().importedPositions().size(), 3);
    EXPECT_TRUE(review->isVisible());

    // The names are known from the first attempt, so this time the question stands as soon as the
    // click returns and needs no wait.
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(review->removalConfirmation());
    QTest::mouseClick(review->removalConfirmation()->confirmButton(), Qt::LeftButton);
    QStringList names;
    for (const Position &position : positions())
        names.append(position.name);
    // The reviewed rows come first in their own order, the kept US holding follows at the end, and
    // the holding the screenshot did not show is gone.
    EXPECT_EQ(names, (QStringList{u"贵州茅台"_s, u"五粮液"_s, u"汾酒"_s, u"苹果"_s}));
    EXPECT_FALSE(review->isVisible());
    EXPECT_EQ(editor->positionScreenshotInput()->statusText(), u"已写入截图仓位，并保留 1 条美股仓位"_s);
    EXPECT_EQ(stored(), positions());
}

// The card keeps the name the screenshot showed (what notes call it) and says what the code records it as.
TEST_F(PositionsEditorViewTest, aCodeTypedIntoTheReviewNamesItsRowOnceTheFieldIsLeft)
{
    open({});
    // The name is one character off, as a misread gives it, and there is no code. The row names
    // are set separately and keyed by the row's id, so the name the picture showed survives when
    // the code gives the row another.
    const Position misread = holding(u"贵州条台"_s, std::nullopt, 9000, 1);
    import().setImportedRowNames({{misread.id, misread.name}});
    import().setImportedPositions({misread});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ImportedPositionCard *card = review->cards().first();
    retype(card->symbolField(), u"600519"_s);
    EXPECT_TRUE(card->recordedNameText().isEmpty()) << "no search while the code is typed";
    // Moving the focus away starts the lookup. The answer holds both hits of the fixture, and the
    // one with code 600519 gives the name.
    card->nameField()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().importedPositions().first().name == u"贵州茅台"_s; }, 5000));
    EXPECT_EQ(searched(), QStringList{u"600519"_s});
    // From here on the row has two names: the one the card goes on showing and the one that will
    // be recorded. The card and the note above the rows both have to mention the difference.
    EXPECT_EQ(card->nameField()->text(), u"贵州条台"_s) << "the card is not renamed under the user";
    EXPECT_EQ(card->recordedNameText(), u"记为「贵州茅台」"_s);
    EXPECT_EQ(review->nameDisagreementsText(),
              u"「贵州条台」的代码 600519 对应「贵州茅台」。更新时按代码记名，请核对代码是否读对"_s);
}

TEST_F(PositionsEditorViewTest, anApplyRightAfterACodeIsTypedWaitsForTheCodesName)
{
    open({});
    import().setImportedPositions({holding(u"贵州条台"_s, std::nullopt, 9000, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    retype(review->cards().first()->symbolField(), u"600519"_s);
    // The press falls while the lookup of the typed code has yet to be answered. The apply
    // remembers that it was asked and finishes by itself when the name arrives, with no second
    // click.
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(positions().isEmpty()) << "nothing is applied while the name is looked up";
    EXPECT_EQ(review->applyButton()->text(), u"正在查询名称…"_s);
    EXPECT_FALSE(review->applyButton()->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-naming-offscreen.png"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !positions().isEmpty(); }, 5000));
    EXPECT_EQ(positions()[0].name, u"贵州茅台"_s);
    EXPECT_EQ(positions()[0].value, 9000);
    EXPECT_EQ(searched(), QStringList{u"600519"_s}) << "leaving the field and applying ask once";

    // Discarded while it waits: nothing is applied when the answer comes.
    service.clearRequests();
    import().setImportedPositions({holding(u"五粮夜"_s, std::nullopt, 800, 1)});
    retype(review->cards().first()->symbolField(), u"000858"_s);
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    // The button waits for a name again, so the discard lands between the press and the answer.
    EXPECT_EQ(review->applyButton()->text(), u"正在查询名称…"_s);
    QTest::mouseClick(review->discardButton(), Qt::LeftButton);
    EXPECT_EQ(review->applyButton()->text(), u"更新仓位（保留美股）"_s);
    // Nothing is expected to happen, so there is no condition to wait for. A short stretch of real
    // time lets the answer arrive; a row applied in spite of the discard would then show up as a
    // second or a different holding.
    QTest::qWait(100);
    EXPECT_EQ(positions().size(), 1);
    EXPECT_EQ(positions()[0].name, u"贵州茅台"_s);
}

TEST_F(PositionsEditorViewTest, aRefusedFigureInTheReviewKeepsApplyOffAndSaysWhichRowAndField)
{
    open({});
    import().setImportedPositions({holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1), holding(u"五粮液"_s, u"sz000858"_s, 800, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    const QList<ImportedPositionCard *> cards = review->cards();
    SheetButton *apply = review->applyButton();
    // Refusals add up over the cards, one line for each row in the order of the rows. The second
    // step has both rows refused, the third clears the first row and leaves the other, and the
    // fourth clears the rest and turns the button on.
    const struct {
        QLineEdit *field;
        const char *typed;
        const char *shows;
        const char *refused; // every refused row, one line each; empty: none
    } steps[] = {
        {cards[0]->valueField(), "8x8", "8x8", "贵州茅台：市值 不是数字"},
        {cards[1]->changeField(), "1e999", "1e999", "贵州茅台：市值 不是数字\n五粮液：涨跌% 数字超出范围"},
        {cards[0]->valueField(), "9100", "9100", "五粮液：涨跌% 数字超出范围"},
        {cards[1]->changeField(), "-２．５", "-2.5", ""},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        typeOver(step.field, QString::fromUtf8(step.typed));
        QTest::keyClick(step.field, Qt::Key_Tab);
        EXPECT_EQ(step.field->text(), QString::fromUtf8(step.shows));
        EXPECT_EQ(review->refusalText(), QString::fromUtf8(step.refused));
        EXPECT_EQ(apply->isEnabled(), !*step.refused);
        EXPECT_EQ(apply->accessibleDescription(), QString::fromUtf8(step.refused));
        // Holds for the second step alone, since the fourth edits the same field but expects no
        // refusal. Both rows are refused at that point, so the picture shows the full note and the
        // click meets a button that is off.
        if (step.field == cards[1]->changeField() && *step.refused) {
            editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-refused-offscreen.png"_s);
            QTest::mouseClick(apply, Qt::LeftButton);
            EXPECT_TRUE(positions().isEmpty()) << "a refused figure is not applied";
        }
    }
    // No holding exists yet, so the apply removes nothing and writes the rows within the click.
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(positions().size(), 2);
    EXPECT_EQ(positions()[0].value, 9100);
    EXPECT_EQ(positions()[1].change, -2.5);
}

TEST_F(PositionsEditorViewTest, anApplyThatRemovesNothingAsksNothing)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s, 2000, 1);
    // Its code is also in the example, so the example replaces nothing here: this holding is
    // updated and the US one is kept.
    const Position guangfa = holding(u"纳指ETF广发"_s, u"sz159941"_s, 1000, 1);
    open({apple, guangfa});
    QTest::mouseClick(editor->positionScreenshotInput()->exampleButton(), Qt::LeftButton);
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    EXPECT_TRUE(review->missingHoldingsText().isEmpty());
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(review->removalConfirmation());
    // Three rows from the example and the kept US holding make four. The row that matches the held
    // fund takes over its id, so alerts keyed by that id would still find it.
    EXPECT_EQ(positions().size(), 4);
    EXPECT_EQ(positions()[1].id, guangfa.id);
    EXPECT_EQ(positions()[3], apple);
}

TEST_F(PositionsEditorViewTest, theExampleIsSaidToBeMadeUpBeforeAndAfterItReplacesTheHoldings)
{
    const Position citic = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    open({citic});
    QTest::mouseClick(editor->positionScreenshotInput()->exampleButton(), Qt::LeftButton);
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    // The holding goes as it would with a screenshot, but the sentence differs: it speaks of
    // made-up rows taking its place and not of a picture that lacks it. The question and the
    // closing message below keep to the same distinction.
    EXPECT_EQ(review->missingHoldingsText(), u"更新时将用虚构示例替换「中信证券」"_s) << "no screenshot was read";
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->removalConfirmation(); }, 5000));
    SheetConfirmation *question = review->removalConfirmation();
    EXPECT_EQ(question->messageLabel()->text(),
              u"将用虚构示例替换「中信证券」：这条持仓连同数量、成本和价格提醒一并删除，无法从应用内恢复。"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-example-confirmation-offscreen.png"_s);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(positions().size(), 3);
    EXPECT_EQ(editor->positionScreenshotInput()->statusText(), u"已用虚构示例替换旧仓位"_s);
}

TEST_F(PositionsEditorViewTest, rowsSharingACodeAreNamedAndKeepTheApplyOffUntilCorrected)
{
    // The first two rows write the same US code in two ways, "usAAPL" and "aapl". They are
    // compared in one common form, and the note gives the code in that form.
    open({});
    import().setImportedPositions({holding(u"苹果公司"_s, u"usAAPL"_s, 2100, 0.5), holding(u"苹果"_s, u"aapl"_s, 900, 0.5),
                                   holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString note = u"「苹果公司、苹果」的代码都是 usAAPL，请改正后再更新"_s;
    EXPECT_EQ(review->sharedCodesText(), note);
    const auto labels = review->findChildren<QLabel *>();
    // The text can be set on the review and still not be seen, so a label is looked for that is
    // visible and carries the same words as its accessible name.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
        return label->isVisible() && label->accessibleName() == note;
    })) << "shown, and named for assistive technology";
    EXPECT_FALSE(review->applyButton()->isEnabled());
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-shared-code-offscreen.png"_s);
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(positions().isEmpty()) << "the second row and its value are not dropped";

    ASSERT_EQ(review->cards().size(), 3);
    // Another US code in the second row parts the two, and the note and the block on the button go
    // at once, before the field is left.
    retype(review->cards()[1]->symbolField(), u"usAPLE"_s);
    EXPECT_TRUE(review->sharedCodesText().isEmpty());
    EXPECT_TRUE(review->applyButton()->isEnabled());

    // An A-share code twice would write one holding twice.
    retype(review->cards()[1]->symbolField(), u"600519"_s);
    // The same row now clashes with the third one: the bare 600519 counts as sh600519, although
    // the prefix has not been written into the field yet.
    EXPECT_EQ(review->sharedCodesText(), u"「苹果、贵州茅台」的代码都是 sh600519，请改正后再更新"_s);
    EXPECT_FALSE(review->applyButton()->isEnabled());
}

TEST_F(PositionsEditorViewTest, theHeaderMessageFollowsTheRowsAndIsShownWhole)
{
    open({});
    // Names as some brokers print them in full.
    import().setImportedPositions({holding(u"景顺长城纳斯达克科技市值加权交易型开放式指数证券投资基金"_s, std::nullopt, 1, 1),
                                   holding(u"易方达中证海外中国互联网50交易型开放式指数证券投资基金"_s, std::nullopt, 1, 1),
                                   holding(u"标普500ETF博时"_s, std::nullopt, 1, 1),
                                   holding(u"恒生科技指数ETF"_s, std::nullopt, 1, 1),
                                   holding(u"日经225ETF"_s, std::nullopt, 1, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    // No row has a code, so the press produces the longest message the names allow. It names the
    // first three rows and gives the total for the rest.
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    const QString message = u"请先为「景顺长城纳斯达克科技市值加权交易型开放式指数证券投资基金、"
                            u"易方达中证海外中国互联网50交易型开放式指数证券投资基金、标普500ETF博时等 5 条」手动输入证券代码"_s;
    EXPECT_EQ(review->messageText(), message);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLabel *shown = nullptr;
    // Looks the label up by its full text, so a shortened text in the label would not be found.
    for (QLabel *label : review->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == message)
            shown = label;
    }
    ASSERT_NE(shown, nullptr);
    // Two lines is the least that shows the text wraps, while the next check compares the height
    // with what the text needs at this width. A label can pass the first and still lose its last
    // line.
    EXPECT_GE(shown->height(), 2 * shown->fontMetrics().height()) << "too long for one line: it wraps";
    EXPECT_GE(shown->height(), shown->heightForWidth(shown->width())) << "every line of it in view";
    EXPECT_LE(shown->mapTo(review, QPoint(shown->width(), 0)).x(), review->discardButton()->mapTo(review, QPoint()).x())
        << "clear of the discard button";
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-long-message-offscreen.png"_s);

    QList<ImportedPositionCard *> cards = review->cards();
    // The message is worked out again with each edit and without another press. The row given a
    // code drops out and the next one moves up into the three named, the renamed row appears under
    // its new name, and the total falls from 5 to 4.
    retype(cards[0]->symbolField(), u"sz159509"_s);
    retype(cards[2]->nameField(), u"标普500ETF"_s);
    EXPECT_EQ(review->messageText(),
              u"请先为「易方达中证海外中国互联网50交易型开放式指数证券投资基金、标普500ETF、恒生科技指数ETF等 4 条」"
              u"手动输入证券代码"_s);
    // The remaining four rows all get one code. Sharing it is the matter of another note, and the
    // message about missing codes goes regardless.
    for (ImportedPositionCard *card : cards.mid(1))
        retype(card->symbolField(), u"sh513050"_s);
    EXPECT_FALSE(import().screenshotImportMessage()) << "every row it named has a code";
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(PositionsEditorViewTest, theReviewNamesTheRowsTheScreenshotShowsButCouldNotBeReadUntilDiscarded)
{
    open({});
    import().setImportedPositions({holding(u"港铁公司"_s, u"hk00066"_s, 12677.47, -4.82)});
    import().setUnreadScreenshotRows(ScreenshotImport::underReview(TestUnreadRows::fromLabels({u"恒生银行"_s, u"涨跌幅 +0.44% 的一行"_s})));
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ASSERT_TRUE(review->isVisible());
    QCoreApplication::processEvents(); // the layout takes the note in
    const QString note = u"截图里还有 2 行没能读全，没有列入：恒生银行、涨跌幅 +0.44% 的一行。在下方橙色卡片里补全后点「列入」即可一起更新"_s;
    EXPECT_EQ(review->unreadRowsText(), note);
    const auto labels = review->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
        // A label lower than its text needs at this width would cut the last line, so the height
        // is part of the search.
        return label->isVisible() && label->accessibleName() == note && label->height() >= label->heightForWidth(label->width());
    })) << "shown whole, and named for assistive technology";
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-unread-offscreen.png"_s);

    // The unread rows belong to the same review as the cards, so the discard has to clear them
    // too; left behind, they would show beside the next picture.
    QTest::mouseClick(review->discardButton(), Qt::LeftButton);
    EXPECT_TRUE(import().unreadScreenshotRows().isEmpty());
    EXPECT_TRUE(review->unreadRowsText().isEmpty());
}

TEST_F(PositionsEditorViewTest, aHeldStockTheScreenshotShowsOnlyAmongItsUnreadRowsIsNeverListedForDeletion)
{
    const Position bank = holding(u"招商银行"_s, u"sh600036"_s, 800, 0.4);
    const Position citic = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    // Neither holding is among the rows that were read, but one of them is among the unread ones.
    // The picture does show that one, so the review must treat the two differently: one is kept,
    // the other is listed for deletion.
    open({bank, citic});
    import().setImportedPositions({holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1)});
    import().setUnreadScreenshotRows(ScreenshotImport::underReview(TestUnreadRows::fromLabels({u"招商银行"_s})));
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    EXPECT_EQ(review->missingHoldingsText(), u"截图里没有「中信证券」，更新时将删除"_s);
    EXPECT_EQ(review->unreadRowsText(), u"截图里还有 1 行没能读全，没有列入：招商银行。已持有的「招商银行」更新时原样保留。"
                                        u"在下方橙色卡片里补全后点「列入」即可一起更新"_s);

    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->removalConfirmation(); }, 5000));
    EXPECT_EQ(review->removalConfirmation()->questionLabel()->text(), u"删除 1 条持仓？"_s);
    QTest::mouseClick(review->removalConfirmation()->confirmButton(), Qt::LeftButton);
    QStringList names;
    for (const Position &position : positions())
        names.append(position.name);
    // The imported row comes first and the kept holding follows, while the listed one is gone. The
    // comparison after this shows the kept one with its figures untouched, since the unread row
    // had none to give.
    EXPECT_EQ(names, (QStringList{u"贵州茅台"_s, u"招商银行"_s}));
    EXPECT_EQ(positions()[1], bank);
}

TEST_F(PositionsEditorViewTest, discardingEndsTheReviewAndClearsTheCard)
{
    open({});
    QTest::mouseClick(editor->positionScreenshotInput()->exampleButton(), Qt::LeftButton);
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ASSERT_TRUE(review->isVisible());
    EXPECT_EQ(review->cards().size(), 3);
    EXPECT_EQ(review->messageText(), u"这是虚构示例数据；可以体验更新流程，不会要求登录"_s);
    EXPECT_FALSE(review->messageIsWarning());
    EXPECT_TRUE(review->missingCodesText().isEmpty());
    // The review takes its room from the holdings list, which shrinks to 72 pixels and gets its
    // 166 back when the review ends.
    EXPECT_EQ(editor->positionsList()->minimumHeight(), 72);
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-offscreen.png"_s);

    QTest::mouseClick(review->discardButton(), Qt::LeftButton);
    EXPECT_FALSE(review->isVisible());
    EXPECT_TRUE(import().importedPositions().isEmpty());
    EXPECT_FALSE(import().screenshotImportMessage());
    EXPECT_EQ(editor->positionScreenshotInput()->title(), u"上传持仓截图"_s);
    EXPECT_EQ(editor->positionsList()->minimumHeight(), 166);
}

// Codes typed into the cards change what the review's notes say; what lies below a note never moves up under
// the pointer while the review lasts.
TEST_F(PositionsEditorViewTest, aNoteOfTheReviewGoingMovesNothingBelowIt)
{
    open({holding(u"中信证券"_s, u"sh600030"_s, 3000, 1)});
    import().setImportedPositions({holding(u"苹果公司"_s, std::nullopt, 2100, 0.5), holding(u"苹果"_s, std::nullopt, 900, 0.5),
                                   holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    // Pressed with two codes missing, so the header's message is up before the codes are typed.
    // The test needs two notes that go at the same moment, and the shared code makes the second.
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    ASSERT_EQ(review->messageText(), u"请先为「苹果公司、苹果」手动输入证券代码"_s);
    const QList<ImportedPositionCard *> cards = review->cards();
    retype(cards[0]->symbolField(), u"usAAPL"_s);
    retype(cards[1]->symbolField(), u"usAAPL"_s);
    ASSERT_FALSE(review->sharedCodesText().isEmpty());
    // Taken with both notes showing. When they go, their room must stay empty, or the cards would
    // jump up under the pointer in the middle of typing.
    auto before = WidgetPixels::controlPlaces(editor.get());
    // Its "查看" goes with the note.
    before.remove(review->sharedCodesJump());
    const int heldHeight = review->height();

    // The shared code corrected: that note and the header's go.
    retype(cards[1]->symbolField(), u"usMSFT"_s);
    EXPECT_TRUE(review->sharedCodesText().isEmpty());
    EXPECT_TRUE(review->messageText().isEmpty());
    EXPECT_EQ(WidgetPixels::movedControls(before, WidgetPixels::controlPlaces(editor.get())), QString());

    // Another review starts without the room the last one kept.
    QTest::mouseClick(review->discardButton(), Qt::LeftButton);
    import().setImportedPositions({holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1)});
    // The kept room belongs to one review. After the layout has run, the next one must be lower
    // than the height noted above, or each review would inherit the empty space of the last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LT(review->height(), heldHeight) << "the review is as high as what it shows";
}

// Reaching the last card scrolls the strip; the next review, after a discard or an apply, opens at its first card.
TEST_F(PositionsEditorViewTest, everyNewReviewOpensAtItsFirstCard)
{
    open({});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    // Builds new rows on each call, so the second review is not the first one shown again.
    const auto nineRows = [] {
        QList<Position> out;
        for (int i = 0; i < 9; ++i)
            out.append(holding(u"持仓"_s + QString::number(i), u"sh60000"_s + QString::number(i), 1000 + i, 1));
        return out;
    };
    // Tells whether the first card's upper edge is at or below the top of the strip. Scrolled
    // away, it gives a negative position. The layout is settled first, as the cards may just have
    // been made.
    const auto firstCardInView = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return review->cards().first()->mapTo(review->cardStrip()->viewport(), QPoint()).y() >= 0;
    };
    for (const bool applied : {false, true}) {
        SCOPED_TRACE(applied ? "after an apply" : "after a discard");
        import().setImportedPositions(nineRows());
        ASSERT_TRUE(firstCardInView());
        // Tab through the cards' fields to the last one, as a user reaches it.
        review->cards().first()->nameField()->setFocus(Qt::TabFocusReason);
        QLineEdit *last = review->cards().last()->symbolField();
        // The limit of 40 presses ends the loop if the focus never reaches the last field; the
        // next line then fails in place of a test that hangs.
        for (int i = 0; i < 40 && !last->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(last->hasFocus());
        ASSERT_FALSE(firstCardInView()) << "the strip scrolled to the last card";

        // With no holdings, or with the codes the first apply wrote, the apply removes nothing and
        // asks nothing, so both endings close the review within the click.
        QTest::mouseClick(applied ? review->applyButton() : review->discardButton(), Qt::LeftButton);
        ASSERT_FALSE(review->isVisible());
        import().setImportedPositions(nineRows());
        EXPECT_TRUE(review->isVisible());
        EXPECT_TRUE(firstCardInView());
        EXPECT_EQ(review->cardStrip()->verticalScrollBar()->value(), 0);
        QTest::mouseClick(review->discardButton(), Qt::LeftButton);
    }
}

// Each card says what its figures are, in its own small titles, the change's "%" after it; the page's own word
// for the change's column where the row came from one.
TEST_F(PositionsEditorViewTest, theReviewCardsSayWhatEachFigureIs)
{
    open({});
    QTest::mouseClick(editor->positionScreenshotInput()->exampleButton(), Qt::LeftButton);
    // A row read in part: it has a name and a change but no value, and it names the column its
    // change came from.
    PositionScreenshotOCR::UnreadRow read;
    read.name = u"景旺电子"_s;
    read.change = -3.58;
    read.changeText = u"-3.58%"_s;
    read.changeColumn = u"盈亏%"_s;
    read.cause = PositionScreenshotOCR::UnreadCause::cutByEdge;
    import().setUnreadScreenshotRows(ScreenshotImport::underReview({read}));
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    QCoreApplication::processEvents(); // new cards show on the next turn
    ASSERT_EQ(review->cards().size(), 3);
    ASSERT_EQ(review->unreadCards().size(), 1);
    // The unread card and the three read ones share a base class, so one loop can check that both
    // kinds carry the same titles.
    QList<ReviewCard *> cards{review->unreadCards().first()};
    for (ImportedPositionCard *card : review->cards())
        cards.append(card);
    for (ReviewCard *card : cards) {
        EXPECT_TRUE(card->valueTitle()->isVisible());
        EXPECT_EQ(card->valueTitle()->text(), u"市值"_s);
        const QList<QLabel *> labels = card->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](QLabel *label) { return label->isVisible() && label->text() == u"%"_s; }));
    }
    EXPECT_EQ(review->cards().first()->changeTitle()->text(), u"涨跌幅"_s);
    EXPECT_EQ(review->cards().first()->valueField()->text(), u"76297.2"_s);
    // The column was called "盈亏%". Its percent sign goes, because the card shows one behind the
    // field, and the rest replaces the usual title. The cards of the example came from no column
    // and keep "涨跌幅".
    EXPECT_EQ(review->unreadCards().first()->changeTitle()->text(), u"盈亏"_s) << "the page's own word";
    EXPECT_EQ(review->unreadCards().first()->changeField()->text(), u"-3.58"_s);
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-cards-offscreen.png"_s);
}

// 120 rows: the wheel over the cards moves the cards; the one row that needs the user is a press of "查看" away.
TEST_F(PositionsEditorViewTest, aLongReviewIsWalkedByTheWheelAndItsNoteReachesItsRow)
{
    open({});
    QList<Position> rows;
    // Row 60 alone gets no code. The others run from sh610000 upwards and differ from one another,
    // so the note about missing codes is the one to expect and no shared code gets in the way.
    for (int i = 0; i < 120; ++i)
        rows.append(holding(u"持仓"_s + QString::number(i), i == 60 ? std::nullopt : std::optional(u"sh6"_s + QString::number(10000 + i)), 1000 + i, 1));
    import().setImportedPositions(rows);
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(review->countText(), u"120 条 · 1 条待处理"_s);
    QScrollArea *strip = review->cardStrip();
    QScrollBar *bar = strip->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    // In Qt an angle delta of 120 is one notch of the wheel, and a negative one turns it towards
    // the user. The event goes to the strip's viewport, where a pointer over the cards would
    // deliver it.
    const QPoint over = strip->viewport()->rect().center();
    QWheelEvent wheel(over, strip->viewport()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip->viewport(), &wheel);
    // A line is one card's height and a gap of 8, and the notch may miss that by up to 3 pixels.
    EXPECT_NEAR(bar->value(), ReviewCard::size.height() + 8, 3) << "one notch down moves the cards a line";

    // Only the lines in view and the next are built: a hundred cards nobody looks at hold megabytes.
    const qsizetype firstBuilt = review->cards().size();
    EXPECT_LE(firstBuilt, 15);
    // Tab walks on past them: the next line is built before the keyboard gets there.
    ImportedPositionCard *edge = review->cards().last();
    edge->nameField()->setFocus(Qt::TabFocusReason);
    // Walks out of the last built card and stops as soon as the focus is in another. Cards have
    // only a few fields, so eight presses are a limit against an endless loop.
    for (int i = 0; i < 8 && edge->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_GT(review->cards().size(), firstBuilt);
    // firstBuilt was the number of cards before the walk, so it is also the index of the first
    // card built since, and that is where the keyboard must have gone.
    EXPECT_TRUE(review->cards()[firstBuilt]->isAncestorOf(QApplication::focusWidget()));
    const auto inView = [&](QWidget *card) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return strip->viewport()->rect().contains(QRect(card->mapTo(strip->viewport(), QPoint()), card->size()));
    };
    ASSERT_TRUE(review->missingCodesJump()->isVisible());
    QTest::mouseClick(review->missingCodesJump(), Qt::LeftButton);
    // The jump has to build the cards on the way, since row 60 did not exist as a widget before
    // the press.
    ASSERT_GT(review->cards().size(), 60);
    ImportedPositionCard *flagged = review->cards()[60];
    EXPECT_EQ(flagged->symbolField()->text(), QString());
    // Three cards stand in a line, so row 60 opens the line after 20 full ones and lies 20 × (card
    // height + 8) down. A wrong position would mean that cards were placed in the order of
    // building and not by their index.
    EXPECT_EQ(flagged->y(), 20 * (ReviewCard::size.height() + 8)) << "built far down, it stands in its line";
    EXPECT_TRUE(inView(flagged)) << "one press brings it into view";
    EXPECT_TRUE(flagged->symbolField()->hasFocus()) << "its code field takes the keyboard";

    // The bar spans every line; at its end the last card is there and in view.
    bar->setValue(bar->maximum());
    ASSERT_EQ(review->cards().size(), 120);
    EXPECT_EQ(review->cards().last()->nameField()->text(), u"持仓119"_s);
    EXPECT_TRUE(inView(review->cards().last()));
    editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-review-long-offscreen.png"_s);
}

// A row the screenshot cut is completed in its card and joins the review; its "列入" waits for what is missing.
TEST_F(PositionsEditorViewTest, anUnreadRowIsCompletedInItsCardAndJoinsTheReview)
{
    const Position kingboard = holding(u"景旺电子"_s, u"sh603228"_s, 700, 1);
    open({kingboard, holding(u"中信证券"_s, u"sh600030"_s, 3000, 1)});
    // The code cut from the picture is not among the fixture's two hits, so the service gets an
    // answer of its own with the matching stock.
    service.on(kSearch, Reply::text(hits({{u"sh"_s, u"603228"_s, u"景旺电子"_s}})));
    // The row has a bare code and a change but neither name nor value, so those two are what its
    // card has to ask for.
    PositionScreenshotOCR::UnreadRow cut;
    cut.code = u"603228"_s;
    cut.change = -3.58;
    cut.changeText = u"-3.58%"_s;
    cut.cause = PositionScreenshotOCR::UnreadCause::cutByEdge;
    import().setUnreadScreenshotRows(ScreenshotImport::underReview({cut}));
    import().setImportedPositions({holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ASSERT_EQ(review->unreadCards().size(), 1);
    UnreadPositionCard *card = review->unreadCards().first();
    EXPECT_EQ(card->symbolField()->text(), u"603228"_s) << "what was read shows";
    EXPECT_EQ(card->adviceText(), u"被截图边缘截断：换一张完整显示这一行的截图，或在这里补上市值"_s);
    EXPECT_EQ(review->missingHoldingsText(), u"截图里没有「中信证券」，更新时将删除"_s)
        << "the held stock of the code the cut row shows is not listed";
    EXPECT_FALSE(card->includeButton()->isEnabled());

    // The name is the first of the two missing things, so the jump puts the keyboard there. The
    // button stays off until name and value are both in.
    QTest::mouseClick(review->unreadRowsJump(), Qt::LeftButton);
    EXPECT_TRUE(card->nameField()->hasFocus()) << "the note reaches the row, at what it needs first";
    retype(card->nameField(), u"景旺电子"_s);
    retype(card->valueField(), u"737.4"_s);
    EXPECT_TRUE(card->includeButton()->isEnabled());
    // The completed row leaves the unread cards and goes to the end of the read ones. It brings
    // along the change that was read from the picture, so the user does not have to type it.
    QTest::mouseClick(card->includeButton(), Qt::LeftButton);
    EXPECT_TRUE(review->unreadCards().isEmpty());
    ASSERT_EQ(review->cards().size(), 2);
    EXPECT_EQ(review->cards()[1]->valueField()->text(), u"737.4"_s);
    EXPECT_EQ(review->cards()[1]->changeField()->text(), u"-3.58"_s);
    // Joining the review starts a lookup for the row, which turns the bare 603228 into sh603228.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isResolvingImportedSymbols(); }, 5000));
    EXPECT_EQ(import().importedPositions()[1].symbol, u"sh603228"_s);
}

// The list goes on under the page's tab bar: no held stock is listed for deletion, the review says why before
// the apply, and the apply asks nothing.
TEST_F(PositionsEditorViewTest, heldStocksBeyondThePictureAreSaidToStayAndNothingIsAsked)
{
    const Position dynanonic = holding(u"德方纳米"_s, u"sz300769"_s, 5000, 1);
    open({dynanonic, holding(u"中信证券"_s, u"sh600030"_s, 3000, 1)});
    // States that the list goes on below the picture. A holding that is not in the picture may
    // then stand further down, so its absence proves nothing.
    PositionScreenshotOCR::ListContinues below;
    below.below = true;
    import().setScreenshotListContinues(below);
    import().setImportedPositions({holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1)});
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    EXPECT_TRUE(review->missingHoldingsText().isEmpty());
    EXPECT_EQ(review->listContinuesText(),
              u"持仓列表在截图下方还有行：截图里没有的「德方纳米、中信证券」更新时原样保留，不会删除"_s);
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(review->removalConfirmation());
    // The one imported row comes first and both held stocks follow it, so the second place holds
    // the first of the two.
    ASSERT_EQ(positions().size(), 3);
    EXPECT_EQ(positions()[1], dynanonic) << "kept as it was";
}

// A file that gives no picture while a question about the last review stands: the question goes with the
// review, and nothing of the old picture is applied.
TEST_F(PositionsEditorViewTest, aRefusedFileEndsTheReviewAndTheQuestionAskedAboutIt)
{
    const Position citic = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    open({citic});
    // The row comes with a code, and the held stock is not in it, so the apply has a deletion to
    // ask about.
    recognizer->answers.push_back({{{holding(u"贵州茅台"_s, u"600519"_s, 9000, 1)}, std::nullopt}});
    ASSERT_TRUE(drop({QUrl::fromLocalFile(screenshotFile(u"a.png"_s))}));
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->isVisible() && review->applyButton()->isEnabled(); }, 5000));
    QTest::mouseClick(review->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->removalConfirmation(); }, 5000));
    // A QPointer turns null when its object is deleted, so the check further down can be made
    // whether the question was destroyed or merely hidden.
    QPointer<SheetConfirmation> question = review->removalConfirmation();

    QFile empty(dir.path() + u"/empty.png"_s);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    import().setIsReadingScreenshot(false);
    // Runs the import to its end, then lets posted events through, so the closing of the question
    // and the review is done before the checks.
    QCoro::waitFor(store->importPositionScreenshot(empty.fileName()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(!question || !question->isVisible()) << "the question went with its review";
    EXPECT_FALSE(review->isVisible());
    EXPECT_EQ(editor->positionScreenshotInput()->statusText(), u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s);
    EXPECT_EQ(positions(), QList<Position>{citic}) << "nothing of the old picture was written";
    EXPECT_EQ(stored(), QList<Position>{citic});
}

// The first import of a new user names the three starting holdings: the question says all of it.
TEST_F(PositionsEditorViewTest, theRemovalQuestionShowsItsWholeMessage)
{
    QList<Position> held = Holdings::defaultPositions();
    for (int i = 0; i < 9; ++i)
        held.append(holding(u"景顺长城纳斯达克科技市值加权ETF"_s + QString::number(i), u"sz15950"_s + QString::number(i)));
    open(held);
    // The same question is tried with the three starting holdings and with all twelve long names,
    // so the message has to fit both when short and when it wraps over many lines.
    for (const qsizetype named : {qsizetype(3), held.size()}) {
        SCOPED_TRACE(named);
        // Writes the first holdings of the list afresh in each round, and since the imported row
        // is a single one the rest are up for deletion.
        store->holdings().setPositions(held.first(named));
        import().setImportedPositions({holding(u"纳指ETF"_s, u"sz159941"_s, 9000, 1)});
        ImportedPositionsPreview *review = editor->importedPositionsPreview();
        QTest::mouseClick(review->applyButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return review->removalConfirmation(); }, 5000));
        SheetConfirmation *question = review->removalConfirmation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLabel *message = question->messageLabel();
        // Three things could go wrong with a long message, and each has its check: the label is
        // too low for its text, the card grows out of the sheet, or the buttons slide over the
        // message.
        EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "every line of it";
        const QWidget *card = question->confirmButton()->parentWidget();
        EXPECT_LE(card->mapTo(question, QPoint(0, card->height())).y(), question->height()) << "the card inside the sheet";
        EXPECT_GE(question->confirmButton()->mapTo(card, QPoint()).y(),
                  message->parentWidget()->mapTo(card, QPoint(0, message->parentWidget()->height())).y())
            << "the buttons under the message, not over it";
        editor->grab().save(QCoreApplication::applicationDirPath() + u"/positions-editor-confirmation-"_s
                            + QString::number(named) + u"-offscreen.png"_s);
        // Cancel takes the question away and leaves the review, so the review has to be discarded
        // as well before the next round starts from new rows.
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        QTest::mouseClick(review->discardButton(), Qt::LeftButton);
    }
}

// The header says one thing at a time: "all codes found" gives way to a note that still asks for something.
TEST_F(PositionsEditorViewTest, theHeaderSaysOneThingAtATime)
{
    open({});
    import().setImportedPositions({holding(u"苹果公司"_s, u"usAAPL"_s, 2100, 0.5), holding(u"苹果"_s, u"usAAPL"_s, 900, 0.5)});
    import().setScreenshotImportMessage(u"证券代码已自动匹配，请核对后更新仓位"_s);
    ImportedPositionsPreview *review = editor->importedPositionsPreview();
    // The message is set in the import all along. The header holds it back while two rows share a
    // code, because "all matched" next to a demand to correct something would contradict it.
    EXPECT_FALSE(review->sharedCodesText().isEmpty());
    EXPECT_TRUE(review->messageText().isEmpty());
    retype(review->cards()[1]->symbolField(), u"usAPLE"_s);
    EXPECT_EQ(review->messageText(), u"证券代码已自动匹配，请核对后更新仓位"_s) << "once nothing else asks";
}

TEST_F(PositionsEditorViewTest, theAccentFollowsTheColourConvention)
{
    open({});
    // Reads the button's look each time it is called, so the second comparison sees the colour
    // after the preference changed.
    const auto saveFill = [&] { return *editor->saveButton()->look().fill; };
    EXPECT_EQ(saveFill().rgb(), PriceColors::gainColor(PriceColorStyle::redUpGreenDown).rgb());
    // Changed while the sheet is open: the accent is the colour of a gain, so it has to switch at
    // once, without the sheet being built again.
    store->preferences().setPriceColorStyle(PriceColorStyle::greenUpRedDown);
    EXPECT_EQ(saveFill().rgb(), PriceColors::gainColor(PriceColorStyle::greenUpRedDown).rgb());
}
