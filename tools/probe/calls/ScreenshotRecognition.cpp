// Probe calls for reading holdings from a screenshot's recognised text: the
// parser from fragments to rows and its rules; and the whole recognition of
// an image file.
#include "ProbeRegistry.h"

#include "Foundation/Numbers.h"
#include "Models/CurrencyRates.h"
#include "Platform/Plugins/PluginServices.h"
#include "Store/Import/PositionScreenshotOCR.h"
#include "Store/Import/ScreenshotHeader.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/Import/ScreenshotRows.h"

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;
using PositionScreenshotOCR::Fragment;

namespace {

// Turns JSON arguments into the types of the screenshot reader, runs one rule or a whole reading,
// and turns the result back into JSON. The two parse calls go from fragments through makeLines to
// readTable, while the layout call stops at tableLayout and shows how lines were classed. The
// calls that take a single text hand it straight to one rule. The file call starts from a path
// instead and uses one shared recogniser, made at first use. A box, image size or rate of the
// wrong form throws Error before the reader is given anything.
QSize imageSize(const QJsonObject &arguments)
{
    const QJsonArray size = array(arguments, "imageSize"_L1);
    // toInt() gives 0 for text and for a number with a fraction, so [1170.5, 2532] and ["1170",
    // 2532] are refused by the same test as a zero or negative side.
    if (size.size() != 2 || size.at(0).toInt() <= 0 || size.at(1).toInt() <= 0)
        throw Error(u"\"imageSize\" must be [width, height] in pixels"_s);
    return {size.at(0).toInt(), size.at(1).toInt()};
}

// Shared by parsed() and recognizedFile(), so that holdings read from fragments and from an image
// file come out in the same form and can be compared.
QJsonArray rows(const QList<Position> &positions)
{
    QJsonArray rows;
    for (const Position &position : positions) {
        QJsonObject row{{u"name"_s, position.name}, {u"value"_s, position.value}, {u"change"_s, position.change}};
        // The key is left out, not set to null, when the row has no symbol.
        if (position.symbol)
            row.insert(u"symbol"_s, *position.symbol);
        rows.append(row);
    }
    return rows;
}

// "rates" ({"HKD": 0.92}) and "decodedDown" (a fraction of the height, from the bottom), both optional.
PositionScreenshotOCR::PageContext pageContext(const QJsonObject &arguments)
{
    PositionScreenshotOCR::PageContext context;
    // A missing "rates", or one that is not an object, becomes an empty object here, and the loop
    // then adds nothing. recognizedFile() relies on this: it takes an empty map as the sign to use
    // the program's default rates.
    const QJsonObject rates = arguments.value("rates"_L1).toObject();
    for (auto it = rates.begin(); it != rates.end(); ++it) {
        // A rate given as text, such as "0.92", is refused rather than converted, and so is a rate
        // of zero or below. One bad rate fails the whole call; the others are not used without it.
        if (!it.value().isDouble() || !Numbers::isSane(it.value().toDouble()) || it.value().toDouble() <= 0)
            throw Error(u"\"rates\" must map currency codes to yuan per unit"_s);
        context.rates.insert(it.key(), it.value().toDouble());
    }
    if (arguments.contains("decodedDown"_L1)) {
        // The fallback of -1 lies outside the accepted range, so a value that is not a number is
        // reported instead of passing as 0, which is a valid fraction.
        context.decodedDown = arguments.value("decodedDown"_L1).toDouble(-1);
        // Written as a negated range so that NaN, which fails every comparison, would be refused
        // too. 0 is accepted and 1 is not.
        if (!(context.decodedDown >= 0 && context.decodedDown < 1))
            throw Error(u"\"decodedDown\" must be a fraction of the height"_s);
    }
    return context;
}

QJsonObject continuesJson(const PositionScreenshotOCR::ListContinues &continues)
{
    return QJsonObject{{u"above"_s, continues.above}, {u"below"_s, continues.below}, {u"counted"_s, continues.counted}};
}

// [text, left, top, width, height, …]: four finite numbers after the text.
QRectF boxNumbers(const QJsonArray &entry, const QString &what)
{
    // Five entries are the least, not the exact number: whatever follows the height is ignored, so
    // longer entries can be passed on as they are.
    if (entry.size() < 5 || !entry.at(0).isString())
        throw Error(what + u" must be [text, left, top, width, height…]"_s);
    for (int i = 1; i < 5; ++i)
        if (!entry.at(i).isDouble() || !Numbers::isSane(entry.at(i).toDouble()))
            throw Error(what + u" has a box that is not four numbers"_s);
    return {entry.at(1).toDouble(), entry.at(2).toDouble(), entry.at(3).toDouble(), entry.at(4).toDouble()};
}

// With "imageSize", boxes are pixels from the image's top-left corner, as
// image tools give them; without it they are fractions of the image with the
// origin at its lower-left corner, as a recogniser reporting normalised boxes does.
QList<Fragment> fragments(const QJsonObject &arguments)
{
    // The presence of "imageSize" alone chooses the unit of all the boxes in the call. A malformed
    // size is therefore an error from imageSize(), never a silent return to fractions.
    const bool pixels = arguments.contains("imageSize"_L1);
    const QSizeF size = pixels ? QSizeF(imageSize(arguments)) : QSizeF();
    QList<Fragment> fragments;
    for (const QJsonValue &value : array(arguments, "fragments"_L1)) {
        const QJsonArray entry = value.toArray();
        const QRectF box = boxNumbers(entry, u"a fragment"_s);
        // The limits are wider than the image itself, so a normalised box that sticks out past an
        // edge is still taken. They do catch pixel boxes sent without "imageSize": a left of 56 is
        // far above 2 and stops the call.
        if (!pixels && (box.x() < -1 || box.x() > 2 || box.y() < -1 || box.y() > 2 || box.width() < 0 ||
                        box.height() < 0 || box.width() > 2 || box.height() > 2))
            throw Error(u"a fragment's normalised box must be four fractions of the image"_s);
        // Text that is blank after trimming is dropped only here, after its box was checked, so a
        // malformed box is an error even when its text is empty.
        const QString text = entry.at(0).toString().trimmed();
        if (!text.isEmpty())
            fragments.append(pixels ? Fragment::fromPixels(text, box, size) : Fragment{text, box});
    }
    return fragments;
}

// Serves both parse calls, since fragments() finds out from the arguments whether the boxes are
// pixels or fractions.
QJsonValue parsed(const QJsonObject &arguments)
{
    const QList<PositionScreenshotOCR::VisualLine> lines = PositionScreenshotOCR::makeLines(fragments(arguments));
    QJsonArray texts;
    for (const PositionScreenshotOCR::VisualLine &line : lines)
        texts.append(line.text());
    // The table is read from the same lines whose texts were just collected, so the "lines" of the
    // answer show exactly what the reader had to work with when a row comes out wrong.
    const PositionScreenshotOCR::Table table = PositionScreenshotOCR::readTable(lines, pageContext(arguments));
    QJsonArray unaccounted;
    // Asked of the finished table, because what is left over is known only once the rows have been
    // read. Only the texts are returned, without their boxes.
    for (const Fragment &fragment : PositionScreenshotOCR::unaccounted(table))
        unaccounted.append(fragment.text);
    return QJsonObject{{u"lines"_s, texts},
                       {u"positions"_s, rows(table.positions)},
                       {u"unreadRows"_s, QJsonArray::fromStringList(PositionScreenshotOCR::labels(table.unreadRows))},
                       {u"listContinues"_s, continuesJson(table.listContinues)},
                       {u"unaccounted"_s, unaccounted}};
}

QString kindName(PositionScreenshotOCR::TokenKind kind)
{
    using PositionScreenshotOCR::TokenKind;
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a kind is added without a word for it.
    switch (kind) {
    case TokenKind::Word: return u"word"_s;
    case TokenKind::Figure: return u"figure"_s;
    case TokenKind::Percent: return u"percent"_s;
    case TokenKind::Code: return u"code"_s;
    case TokenKind::Unreadable: return u"unreadable"_s;
    }
    // Reached only by a value that matches none of the cases; the answer is then an empty text
    // instead of undefined behaviour from running off the end.
    return {};
}

QString columnName(PositionScreenshotOCR::Column column)
{
    using PositionScreenshotOCR::Column;
    // These words are part of the answers of the layout and columnNamed calls, so changing one
    // changes what their callers compare against. A new column needs its own case, or it comes out
    // as an empty text.
    switch (column) {
    case Column::None: return u"none"_s;
    case Column::Name: return u"name"_s;
    case Column::Code: return u"code"_s;
    case Column::Value: return u"value"_s;
    case Column::Quantity: return u"quantity"_s;
    case Column::Available: return u"available"_s;
    case Column::Price: return u"price"_s;
    case Column::Cost: return u"cost"_s;
    case Column::Profit: return u"profit"_s;
    case Column::ProfitPercent: return u"profitPercent"_s;
    case Column::DayChange: return u"dayChange"_s;
    case Column::DayProfit: return u"dayProfit"_s;
    case Column::Other: return u"other"_s;
    case Column::Order: return u"order"_s;
    }
    return {};
}

QString lineKindName(PositionScreenshotOCR::LineKind kind)
{
    using PositionScreenshotOCR::LineKind;
    // As in kindName(), the missing default lets the compiler point out a line kind without a
    // word.
    switch (kind) {
    case LineKind::Name: return u"name"_s;
    case LineKind::Ticker: return u"ticker"_s;
    case LineKind::Code: return u"code"_s;
    case LineKind::Label: return u"label"_s;
    case LineKind::Total: return u"total"_s;
    case LineKind::Misread: return u"misread"_s;
    case LineKind::Figures: return u"figures"_s;
    case LineKind::Header: return u"header"_s;
    case LineKind::OtherList: return u"otherList"_s;
    case LineKind::Empty: return u"empty"_s;
    }
    return {};
}

// Writes "percent" and "scale" only when they differ from the plain case, so a column with no
// percent flag and a scale of 1 is just {"column":"cost"}. A reader of the answer must take a
// missing "scale" as 1 and a missing "percent" as false.
QJsonObject columnJson(const PositionScreenshotOCR::ColumnName &name)
{
    QJsonObject json{{u"column"_s, columnName(name.column)}};
    if (name.percent)
        json.insert(u"percent"_s, true);
    if (name.scale != 1)
        json.insert(u"scale"_s, name.scale);
    return json;
}

QJsonArray tokensJson(const QList<PositionScreenshotOCR::Token> &tokens)
{
    QJsonArray list;
    for (const PositionScreenshotOCR::Token &token : tokens) {
        QJsonObject json{{u"kind"_s, kindName(token.kind)}, {u"text"_s, token.text}};
        // The number and its marks are written only for tokens that count as numbers, so a word or
        // a broken figure shows its text alone and not a number that means nothing.
        if (token.isNumber()) {
            json.insert(u"number"_s, token.number);
            // The flags appear only when true and the currency only when one was read; a missing
            // key means false or no currency.
            if (token.sign)
                json.insert(u"sign"_s, true);
            if (token.shares)
                json.insert(u"shares"_s, true);
            if (!token.currency.isEmpty())
                json.insert(u"currency"_s, token.currency);
        }
        list.append(json);
    }
    return list;
}

QJsonValue layout(const QJsonObject &arguments)
{
    // Lines are made exactly as in parsed(), so both calls see the same lines for the same
    // fragments. "rates" and "decodedDown" are not read here and have no effect on the layout.
    const PositionScreenshotOCR::TableLayout layout = PositionScreenshotOCR::tableLayout(PositionScreenshotOCR::makeLines(fragments(arguments)));
    QJsonObject result;
    // A page without a recognised header gives an answer with no "header" key at all, which
    // differs from a header with no cells.
    if (layout.header) {
        QJsonArray cells;
        for (const PositionScreenshotOCR::HeaderCell &cell : layout.header->cells) {
            QJsonObject json{{u"text"_s, cell.text}, {u"upper"_s, columnJson(cell.upper)}};
            // A header cell may name two columns, one above the other. When the lower one is None
            // the key is left out, so a cell of one line has only "upper".
            if (cell.lower.column != PositionScreenshotOCR::Column::None)
                json.insert(u"lower"_s, columnJson(cell.lower));
            cells.append(json);
        }
        result.insert(u"header"_s, QJsonObject{{u"line"_s, layout.header->line}, {u"cells"_s, cells}});
    }
    QJsonArray lines;
    // No line is skipped, whatever its kind, so a position in this array equals the line's index
    // in layout.lines.
    for (const PositionScreenshotOCR::TableLine &line : layout.lines) {
        QJsonObject json{{u"kind"_s, lineKindName(line.kind)}, {u"nameCell"_s, tokensJson(line.nameCell)},
                         {u"tokens"_s, tokensJson(line.tokens)}};
        if (!line.name.isEmpty())
            json.insert(u"name"_s, line.name);
        lines.append(json);
    }
    result.insert(u"lines"_s, lines);
    QJsonArray rows;
    for (const PositionScreenshotOCR::TableRow &row : layout.rows) {
        QJsonArray indices;
        for (const qsizetype i : row.lines)
            indices.append(i);
        QJsonObject json{{u"name"_s, row.name}, {u"lines"_s, indices}};
        // An empty code and a false "atEdge" are left out, so only the rows that have them show
        // them.
        if (!row.code.isEmpty())
            json.insert(u"code"_s, row.code);
        if (row.atEdge)
            json.insert(u"atEdge"_s, true);
        rows.append(json);
    }
    result.insert(u"rows"_s, rows);
    QJsonArray orphans;
    // Each orphan is a group of line indices and stays an array of its own; joining them into one
    // list would lose which lines belong together.
    for (const QList<qsizetype> &orphan : layout.orphans) {
        QJsonArray indices;
        for (const qsizetype i : orphan)
            indices.append(i);
        orphans.append(indices);
    }
    result.insert(u"orphans"_s, orphans);
    return result;
}

// The program's recogniser, its process started as the program starts it, so
// the probe reads pages as users' imports do. Outside an installed tree the
// recogniser and the models are the build's, unless the caller's
// TALLYPUP_PLUGIN_DIR or TALLYPUP_OCR_MODEL_DIR say otherwise.
BackgroundScreenshotRecognizer &recognizer()
{
    // A local static: the recogniser is made on the first call that needs it and then reused until
    // the program ends, so calls that never read an image neither build it nor touch the
    // environment. The variables are set before it is made, so that its making and any process
    // started later see them.
    static const std::unique_ptr<BackgroundScreenshotRecognizer> made = [] {
        // The test is true for an unset variable and for an empty one, so an empty setting is
        // replaced by the build's folder as well.
        if (qEnvironmentVariableIsEmpty("TALLYPUP_PLUGIN_DIR"))
            qputenv("TALLYPUP_PLUGIN_DIR", TALLYPUP_BUILD_MODULE_DIR);
        if (qEnvironmentVariableIsEmpty("TALLYPUP_OCR_MODEL_DIR"))
            qputenv("TALLYPUP_OCR_MODEL_DIR", TALLYPUP_OCR_MODEL_SOURCE_DIR);
        return makeScreenshotRecognizer();
    }();
    return *made;
}

// Runs the import's steps in order: read the file, build the page context, recognise the picture,
// then make the review rows. Each step uses the result of the one before, and a failure in reading
// or recognition ends the call with an Error that gives the reason.
QJsonValue recognizedFile(const QJsonObject &arguments)
{
    const QString path = string(arguments, "path"_L1);
    // waitFor() runs an event loop until the coroutine is done, which lets this plain function
    // return a finished answer; an application object must exist by then.
    const ScreenshotPicture picture = QCoro::waitFor(recognizer().readScreenshot(path, {}));
    // The picture decides, not the incomplete flag: a file cut short may still give an image,
    // which is then recognised and reported with "incomplete" true. Without an image, the message
    // is chosen in order: too large, then incomplete, then unreadable.
    if (picture.image.isNull()) {
        throw Error(u"cannot read "_s + path + u": "_s
                    + (picture.tooLarge     ? ScreenshotImport::tooLargeMessage()
                       : picture.incomplete ? ScreenshotImport::incompleteMessage()
                                            : ScreenshotImport::unreadableMessage()));
    }
    PositionScreenshotOCR::PageContext context = pageContext(arguments);
    // The caller's rates replace the defaults as a whole and are not merged with them:
    // {"HKD":0.92} leaves HKD as the only rate. An empty object counts as no rates given.
    if (context.rates.isEmpty())
        context.rates = CurrencyRateService::defaultRates();
    // What the decoder reports replaces any "decodedDown" from the arguments. With 1899 of 2532
    // rows decoded the fraction is 1 - 0.75 = 0.25, the bottom quarter being without data. The
    // cast to double keeps the division from being cut to a whole number, and the height test
    // keeps it from dividing by zero.
    if (picture.decodedRows && picture.image.height() > 0)
        context.decodedDown = 1 - double(*picture.decodedRows) / picture.image.height();
    const ScreenshotRecognition recognition = QCoro::waitFor(recognizer().recognizePositions(picture.image, {}, context));
    if (recognition.error)
        throw Error(u"recognition failed: "_s + *recognition.error);
    // The answer's rows are the ones made for the review, not the recogniser's raw positions, so
    // they can differ from what recognizePositions() returned.
    const ScreenshotImport::ReviewRows review =
        ScreenshotImport::reviewRows(recognition.positions, recognition.unreadRows);
    return QJsonObject{{u"positions"_s, rows(review.rows)},
                       {u"unreadRows"_s, QJsonArray::fromStringList(PositionScreenshotOCR::labels(review.unreadRows))},
                       {u"listContinues"_s, continuesJson(recognition.listContinues)},
                       {u"incomplete"_s, picture.incomplete}};
}

// Each entry holds the call's name, its description, example arguments as JSON and the function
// that answers. An example containing a closing bracket directly before a quote, as in 市值(万)",
// needs a delimiter such as the x in uR"x(, because the plain raw string would end there.
const Registrar registrar{{
    {u"PositionScreenshotOCR.parse"_s,
     u"Holdings (name, value, change, and the code the row shows as \"symbol\") in recognised fragments [text, x, y, width, height], with the visual lines they formed, the table's rows that could not be read whole (\"unreadRows\": by name, or by change or code when the name was not read), whether the list goes on beyond the picture (\"listContinues\") and the texts with a name or figure inside the table that the reading left unaccounted for (\"unaccounted\"); boxes in pixels from the top-left of an image of \"imageSize\", or, without \"imageSize\", normalised (fractions of the image, origin lower-left); optional \"rates\" (yuan per unit, the program's own, which confirm a value shown in yuan beside a price in HK$) and \"decodedDown\" (where a cut file's data ended, a fraction of the height from the bottom)"_s,
     uR"({"imageSize":[1170,2532],"rates":{"HKD":0.92},"fragments":[["名称/市值",56,880,143,34],["持仓/可用",400,880,143,34],["现价/成本",640,880,143,34],["浮动盈亏",900,880,143,34],["沪深300ETF",56,1126,265,59],["1000",440,1126,80,59],["4.153",640,1126,108,35],["+512.00",900,1126,150,35],["4,153.00",55,1205,157,32],["+14.06%",920,1205,130,26],["海通证券 港",56,1326,265,59],["1000",440,1326,80,59],["HK$14.992",640,1326,180,35],["+3,008.00",900,1326,150,35],["13987.536",55,1405,187,32],["+25.10%",920,1405,130,26]]})"_s,
     parsed},
    {u"PositionScreenshotOCR.parseNormalised"_s,
     u"PositionScreenshotOCR.parse with normalised boxes (no \"imageSize\"): fractions of the image, origin lower-left"_s,
     uR"({"fragments":[["沪深300ETF",0.0479,0.5321,0.2265,0.0233],["4.153",0.4538,0.5368,0.0923,0.0138],["45,678.90",0.047,0.5114,0.1342,0.0126],["-0.85%",0.4513,0.5138,0.0957,0.0103]]})"_s,
     parsed},
    {u"PositionScreenshotOCR.layout"_s,
     u"The recognised fragments (as for PositionScreenshotOCR.parse) read as a table: its header's columns (upper and lower line of each cell), each visual line's kind with its name cell and other tokens, the rows (their names and lines) and the lines of figures outside every row that are named as cut rows"_s,
     uR"({"imageSize":[1170,900],"fragments":[["名称/代码",34,300,130,30],["市值/数量",420,300,130,30],["涨跌幅",660,300,100,30],["雅克科技",30,380,170,48],["160,147.00",354,380,200,40],["+3.83%",588,400,165,40],["002409",31,440,110,34],["12700",460,440,95,34],["合计 160,147.00",30,520,520,40]]})"_s,
     layout},
    {u"PositionScreenshotOCR.tokens"_s,
     u"A run of recognised text cut into words, figures (with sign, unit 万/亿 applied, currency, a 股/份 count), percentages, codes and figures the recogniser broke"_s,
     uR"({"text":"腾讯控股HK$189,604.00 -0. 47% 2,000股 13.14万 600519"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Takes bare text without boxes and answers in the same token form as the layout call, so
         // a token seen there can be tried alone here.
         return tokensJson(PositionScreenshotOCR::tokensOf(string(arguments, "text"_L1)));
     }},
    {u"PositionScreenshotOCR.columnNamed"_s,
     u"The column a header word names (simplified or traditional), whether its cells are percentages without \"%\" and the unit of its figures; null when it names none"_s,
     uR"x({"word":"市值(万)"})x"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const std::optional<PositionScreenshotOCR::ColumnName> name = PositionScreenshotOCR::columnNamed(string(arguments, "word"_L1));
         // Both branches are made QJsonValue because the conditional operator needs one common
         // type. Null says that the word names no column.
         return name ? QJsonValue(columnJson(*name)) : QJsonValue(QJsonValue::Null);
     }},
    {u"PositionScreenshotOCR.isLabel"_s,
     u"Whether a cell is made of the apps' own words alone (account figures, headers, tabs, totals; simplified or traditional), brackets with a unit or count, digits of a count, colons and arrows aside"_s,
     uR"x({"cell":"持倉市值(HKD)"})x"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return PositionScreenshotOCR::isLabel(string(arguments, "cell"_L1));
     }},
    {u"PositionScreenshotOCR.cleanSecurityName"_s,
     u"The name in a name cell as the exchange writes it: a code before or after it, a trailing figure and what follows it, market tags standing apart or glued with a box's edge or a badge (沪 深 港 美 科 创 融 通, 港股通, SH, HK), a watermark's pieces, \"…\" and \"...\" removed, spaces and punctuation trimmed, exchange tags (*ST, XD, -W) and a Latin word of the name (TCL 中环) kept; a ticker standing apart after a Chinese name removed unless \"withDigitCode\" says the row shows a code of digits, one before it where \"tickersApart\" says the page sets tickers apart; a bare tag glued to the start or end removed where \"tagFront\" or \"tagBack\" says the page glues them (all optional)"_s,
     uR"({"nameColumn":"[深百润股份 19,707.00 +29.86%"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // A missing flag counts as false; boolean() is asked only about a key that is present.
         const auto flag = [&](QLatin1StringView key) { return arguments.contains(key) && boolean(arguments, key); };
         // The four flags are passed by position and are all of the same type, so swapping two
         // would still compile and quietly change the cleaning. Their order must follow the fields
         // of the options they fill.
         return PositionScreenshotOCR::cleanSecurityName(
             string(arguments, "nameColumn"_L1),
             {flag("withDigitCode"_L1), flag("tickersApart"_L1), flag("tagFront"_L1), flag("tagBack"_L1)});
     }},
    {u"PositionScreenshotOCR.isSecurityName"_s,
     u"Whether a cleaned name cell names a security: two characters, a Han character or a letter, no code or market badge alone, no sentence (a comma or question mark inside), and no label (a cell of the apps' own words alone; a name holding one, 华夏收益债 or 余额宝, is a name)"_s,
     uR"({"name":"证券ETF"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return PositionScreenshotOCR::isSecurityName(string(arguments, "name"_L1));
     }},
    {u"PositionScreenshotOCR.marketNumber"_s,
     u"A printed number (commas grouping thousands, minus and dash variants, a sign) as a number, or null (also for a misplaced comma)"_s,
     uR"({"text":"−12,345.60"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return optional(PositionScreenshotOCR::marketNumber(string(arguments, "text"_L1)));
     }},
    {u"PositionScreenshotOCR.recognizeFile"_s,
     u"An image file as the import takes it from a dropped screenshot, read and recognised as the program does (only a regular file is opened, the same decode, the same recogniser program started the same way, TALLYPUP_OCR_MODEL_DIR honoured): the holdings (name, value, change, symbol), the rows it could not read whole (\"unreadRows\"), whether the list goes on beyond the picture (\"listContinues\") and whether the file's data ends before its picture does (\"incomplete\"); the program's default rates unless \"rates\" gives others; a relative path is from the current folder; an error when the file gives no picture or recognition fails"_s,
     uR"({"path":"tests/data/ocr/dark-one-line-rows.png"})"_s,
     recognizedFile},
}};

} // namespace
