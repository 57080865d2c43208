// The editor sheets, each alone in its own window.
//
// Without a mode: the holding editor for one position. With --trade: the
// trade journal editor. A save prints what it hands over (stored JSON form)
// on standard output, a confirmed delete prints "deleted"; closing the sheet
// any way quits.
//
// --positions: the positions editor on the program's own store (settings,
// stock search, on-device screenshot recognition; TALLYPUP_ENDPOINTS points
// the services elsewhere), opened as the dashboard opens it, in the user's
// colours. Closing it saves and quits.
#include "Foundation/Enumerations.h"
#include "Foundation/Numbers.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "ViewModels/Shared/MainViewSheets.h"
#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"
#include "Store/PetStore.h"
#include "Views/Editors/PositionHoldingEditorView.h"
#include "Views/Editors/PositionsEditorView.h"
#include "Views/Editors/TradeRecordEditorView.h"
#include "Views/Kit/KitFonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes one compact JSON object per line, so a caller reading standard output can take each save
// as one line.
void print(const QJsonObject &object)
{
    // toJson() returns a temporary byte array. It lives until the end of this statement, so the
    // pointer from constData() holds for the printf call and must not be kept for later.
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is buffered in blocks. Without the flush a save could stay unseen for as
    // long as the event loop runs.
    std::fflush(stdout);
}

// The trade journal editor for a new entry, or for --record with a delete action.
int showTradeEditor(QApplication &app, const QString &recordJson, const QString &holdingsJson, PriceColorStyle style)
{
    // Stays empty without --record, which makes the editor one for a new entry and leaves out the
    // delete action below.
    std::optional<TradeRecord> record;
    QList<Position> positions;
    // Text that is not JSON does not fail in fromJson() for the record: it yields a null document,
    // whose object() is empty, so the decoder is handed an empty object. Either decoder's
    // DecodeError ends in exit status 2, before a window is shown.
    try {
        if (!recordJson.isEmpty())
            record = TradeRecord::decode(QJsonDocument::fromJson(recordJson.toUtf8()).object());
        if (!holdingsJson.isEmpty())
            positions = Positions::decode(holdingsJson.toUtf8());
    } catch (const Json::DecodeError &error) {
        std::fprintf(stderr, "--record or --holdings does not decode: %s\n", error.what());
        return 2;
    }
    // Left unset for a new entry, as there is nothing stored to delete.
    TradeRecordEditorView::DeleteAction onDelete;
    if (record)
        onDelete = [] {
            std::puts("deleted");
            std::fflush(stdout);
        };
    // The editor lives on the stack and exec() blocks below it, so it outlasts the event loop. The
    // save callback only prints the entry; nothing here writes to the store.
    TradeRecordEditorView editor(positions, style, record, [](const TradeRecord &saved) { print(saved.encode()); },
                                 onDelete);
    QObject::connect(&editor, &TradeRecordEditorView::dismissRequested, &app, &QApplication::quit);
    editor.show();
    return app.exec();
}

// Builds store, sheets and view in that order because each is given the one before it. As locals
// they are destroyed in reverse, so the view goes first and the store last.
int showPositionsEditor(QApplication &app)
{
    PetStoreServices services;
    services.screenshotRecognizer = makePpOcrScreenshotRecognizer();
    // The services are moved into the store, so the recognizer has to be set before this line and
    // `services` must not be used after it.
    PetStore store(Settings::shared(), std::move(services));
    MainViewSheets sheets(store);
    // Called before the view exists, so the view is constructed on sheets that already have the
    // position editor opened.
    sheets.openPositionEditor();
    PositionsEditorView editor(sheets);
    QObject::connect(&editor, &PositionsEditorView::dismissRequested, &app, &QApplication::quit);
    editor.show();
    // The status is held back so that the save can run after the loop has ended and the process
    // still returns the loop's own result.
    const int status = app.exec();
    store.save();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Needs the QApplication above, and comes before the first widget so that the views are built
    // with the fonts in place.
    KitFonts::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Shows an editor sheet alone: the holding editor for one position, the trade journal editor, or the positions editor."_s);
    parser.addHelpOption();
    const QCommandLineOption positionsOption(u"positions"_s,
                                             u"The positions editor on the program's own store and settings."_s);
    const QCommandLineOption positionOption(u"position"_s, u"The position as stored (JSON object)."_s, u"json"_s);
    const QCommandLineOption priceOption(u"price"_s, u"The latest price in its currency."_s, u"price"_s);
    const QCommandLineOption rateOption(u"rate"_s, u"Yuan per unit of its currency (default 7.2)."_s, u"rate"_s, u"7.2"_s);
    const QCommandLineOption currencyOption(u"currency"_s, u"CNY, USD or HKD (default USD)."_s, u"code"_s, u"USD"_s);
    const QCommandLineOption styleOption(u"style"_s, u"redUpGreenDown or greenUpRedDown."_s, u"style"_s,
                                         u"redUpGreenDown"_s);
    const QCommandLineOption tradeOption(u"trade"_s, u"Shows the trade journal editor instead."_s);
    const QCommandLineOption recordOption(u"record"_s, u"With --trade: the entry to edit, as stored (JSON object)."_s,
                                          u"json"_s);
    const QCommandLineOption holdingsOption(u"holdings"_s,
                                            u"With --trade: the holdings the editor offers, as stored (JSON array)."_s,
                                            u"json"_s);
    parser.addOptions({positionsOption, positionOption, priceOption, rateOption, currencyOption, styleOption,
                       tradeOption, recordOption, holdingsOption});
    // process() ends the program itself for --help and for options it does not know, so the code
    // below sees only known options.
    parser.process(app);

    // Tested first, so --positions wins over --trade, and the other options, even an unreadable
    // --style, are then not looked at.
    if (parser.isSet(positionsOption)) {
        // The program's own name, as a screen reader lists it; the colours are the user's.
        QApplication::setApplicationName(u"tallypup"_s);
        return showPositionsEditor(app);
    }
    // Only parsed here; each of the two remaining modes checks it before dereferencing it.
    const auto style = Enum::fromRawValue<PriceColorStyle>(parser.value(styleOption));
    if (parser.isSet(tradeOption)) {
        if (!style) {
            std::fputs("unreadable --style\n", stderr);
            return 2;
        }
        return showTradeEditor(app, parser.value(recordOption), parser.value(holdingsOption), *style);
    }

    // A sample holding to show when --position is absent. A decoded position replaces it whole, so
    // fields missing from the JSON do not fall back to these values.
    Position position;
    position.name = u"苹果"_s;
    position.symbol = u"usAAPL"_s;
    position.value = 18000;
    position.quantity = 100;
    position.costPrice = 150;
    if (parser.isSet(positionOption)) {
        try {
            position = Position::decode(QJsonDocument::fromJson(parser.value(positionOption).toUtf8()).object());
        } catch (const Json::DecodeError &error) {
            std::fprintf(stderr, "--position does not decode: %s\n", error.what());
            return 2;
        }
    }
    const auto currency = Enum::fromRawValue<PositionCurrency>(parser.value(currencyOption));
    const auto rate = Numbers::parseDouble(parser.value(rateOption));
    // Keeps two cases apart: no --price leaves the optional empty and is accepted, while a --price
    // that does not parse is also empty but is refused by the check below.
    const auto price = parser.isSet(priceOption) ? Numbers::parseDouble(parser.value(priceOption)) : std::optional<double>();
    // The constructor call further down dereferences currency, rate and style, so it relies on
    // this check having returned for an empty one.
    if (!currency || !style || !rate || (parser.isSet(priceOption) && !price)) {
        std::fputs("unreadable --currency, --style, --rate or --price\n", stderr);
        return 2;
    }

    PositionHoldingEditorView editor(position, price, *currency, *rate, std::nullopt, *style,
                                     [](const Position &saved) { print(saved.encode()); });
    QObject::connect(&editor, &PositionHoldingEditorView::dismissRequested, &app, &QApplication::quit);
    editor.show();
    return app.exec();
}
