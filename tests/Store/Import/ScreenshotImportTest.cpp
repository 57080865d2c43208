/*
 * Checks the way from recognised screenshot rows to the stored portfolio. Codes and names are
 * normalised first, rows are then matched to held positions, and applying merges the two: the
 * screenshot gives value and change, the holding gives its id, quantity and cost. US holdings, and
 * holdings the page may still show, survive without a row, while rows sharing a code stop the
 * whole update. The remaining tests fix the texts the user reads about these decisions, which
 * follow rows by id so that later edits show up in them.
 */
#include "Store/Import/ScreenshotImport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
namespace Import = ScreenshotImport;

namespace {

// Builds a position with just the fields a test cares about. The id is left as Position creates
// it, and the tests rely on two calls giving different ids to tell whose identity a merged
// position carries. Quantity and cost stay empty by default, as in a row that showed neither.
Position row(const QString &name, std::optional<QString> symbol, double value = 1000, double change = 1,
             std::optional<double> quantity = std::nullopt, std::optional<double> cost = std::nullopt)
{
    Position position;
    position.name = name;
    position.symbol = std::move(symbol);
    position.value = value;
    position.change = change;
    position.quantity = quantity;
    position.costPrice = cost;
    return position;
}

// Lists codes in order, with "-" for a missing one, so a single comparison checks both content and
// sequence.
QStringList symbolsOf(const QList<Position> &positions)
{
    QStringList out;
    for (const Position &position : positions)
        out.append(position.symbol.value_or(u"-"_s));
    return out;
}

} // namespace

TEST(ScreenshotImport, namesAreComparedWithoutCaseSpacesDotsDashesAndBrackets)
{
    // The wide forms count too: full-width brackets, the ideographic space, middle dots, bullets,
    // and en and em dashes all vanish. The plain full stop stays, so "A.B" becomes "a.b" and not
    // "ab". A name made only of dropped characters ends up empty, which matching has to treat as
    // no name.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"纳指 ETF（广发）", u"纳指etf广发"},
        {u"中概·互联_网—ETF–A-B", u"中概互联网etfab"},
        {u"Apple\u3000Inc\n(A)", u"appleinca"},
        {u"标普•500・指数", u"标普500指数"},
        {u"A.B", u"a.b"},
        {u" ", u""},
    };
    for (const auto &[name, normalized] : cases)
        EXPECT_EQ(Import::normalizedSecurityName(QString::fromUtf16(name)), QString::fromUtf16(normalized));
}

TEST(ScreenshotImport, importedCodesAreWrittenAsThePortfolioStoresThem)
{
    // Exchange prefixes go to lower case and US tickers to upper case, after trimming. A prefix
    // counts only with digits behind it: "sh" and "SHOP" are tickers and become usSH and usSHOP.
    // Seven letters are too long for a ticker and stay untouched. Blank input becomes nullopt, so
    // an empty string is not stored as a code.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {u" sh600519 "_s, u"sh600519"_s},
        {u"SH600519"_s, u"sh600519"_s},
        {u"Sz159509\n"_s, u"sz159509"_s},
        {u"HK00700"_s, u"hk00700"_s},
        {u"BJ430047"_s, u"bj430047"_s},
        {u"USAAPL"_s, u"usAAPL"_s},
        {u"usaapl"_s, u"usAAPL"_s},
        {u"aapl"_s, u"usAAPL"_s},
        {u" brk.b "_s, u"usBRK.B"_s},
        {u"BRK-B"_s, u"usBRK-B"_s},
        {u"SHOP"_s, u"usSHOP"_s},
        {u"sh"_s, u"usSH"_s},
        {u"ABCDEFG"_s, u"ABCDEFG"_s},
        // Bare digits take their exchange's prefix.
        {u"600519"_s, u"sh600519"_s},
        {u" 510300 "_s, u"sh510300"_s},
        {u"900901"_s, u"sh900901"_s},
        {u"000001"_s, u"sz000001"_s},
        {u"159941"_s, u"sz159941"_s},
        {u"200596"_s, u"sz200596"_s},
        {u"300750"_s, u"sz300750"_s},
        {u"430047"_s, u"bj430047"_s},
        {u"830799"_s, u"bj830799"_s},
        {u"920001"_s, u"bj920001"_s},
        {u"00700"_s, u"hk00700"_s},
        // Digits of no known range, or of another length, stay as written.
        {u"700000"_s, u"700000"_s},
        {u"910001"_s, u"910001"_s},
        {u"1234567"_s, u"1234567"_s},
        {u"0700"_s, u"0700"_s},
        {u"60051x"_s, u"60051x"_s},
        {u"   "_s, std::nullopt},
        {u""_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(Import::normalizedSymbol(typed), stored) << typed.value_or(u"(none)"_s).toStdString();
}

TEST(ScreenshotImport, usHoldings)
{
    // The answer follows the normalised code, so a bare ticker counts as US before anyone has
    // added the prefix. ABCDEF with six letters passes and ABCDEFG with seven does not, the same
    // limit that normalizedSymbol keeps. A missing or blank code is not US, which means such a
    // holding gets no special protection when rows are applied.
    const std::pair<std::optional<QString>, bool> cases[] = {
        {u"usAAPL"_s, true},   {u" aapl "_s, true},    {u"BRK.B"_s, true},     {u"BRK-B"_s, true},
        {u"ABCDEF"_s, true},   {u"sh"_s, true},        {u"ABCDEFG"_s, false},  {u"sh600519"_s, false},
        {u"hk00700"_s, false}, {u""_s, false},         {u"   "_s, false},      {std::nullopt, false},
    };
    for (const auto &[symbol, isUS] : cases)
        EXPECT_EQ(Import::isUSPosition(row(u"x"_s, symbol)), isUS) << symbol.value_or(u"(none)"_s).toStdString();
}

TEST(ScreenshotImport, aRowMatchesByCodeFirstAndByNameOnlyWhereACodeIsMissing)
{
    const Position coded = row(u"纳指ETF"_s, u"sz159941"_s);
    const Position uncoded = row(u"纳指ETF"_s, std::nullopt);
    const Position apple = row(u"苹果"_s, u"usAAPL"_s);
    // A name is consulted only if the row or the holding lacks a code. Two different codes
    // therefore beat equal names: 纳指 ETF with sh513050 does not match the holding sz159941. The
    // row " ( ) " and the holding "-" both normalise to an empty name, and two empty names must
    // not count as equal, or nameless rows would take over a stranger's identity.
    const struct {
        const char *name;
        Position row;
        QList<Position> held;
        std::optional<QUuid> expected;
    } cases[] = {
        {"code, any case and spacing", row(u"别名"_s, u" SZ159941 "_s), {uncoded, coded}, coded.id},
        {"bare ticker against its US code", row(u"苹果公司"_s, u"aapl"_s), {apple}, apple.id},
        {"name where the holding has no code", row(u"纳指 ETF"_s, u"sh513050"_s), {uncoded}, uncoded.id},
        {"name where the row has no code", row(u"纳指 ETF"_s, std::nullopt), {coded}, coded.id},
        {"names never override two codes that differ", row(u"纳指 ETF"_s, u"sh513050"_s), {coded}, std::nullopt},
        {"an empty name matches nothing", row(u" ( ) "_s, std::nullopt), {row(u"-"_s, std::nullopt)}, std::nullopt},
        {"nothing alike", row(u"贵州茅台"_s, u"sh600519"_s), {coded, apple}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto match = Import::matchingPosition(c.row, c.held);
        // Comparing ids and not whole positions shows exactly which held entry was picked, even
        // where two carry the same name.
        EXPECT_EQ(match ? std::optional<QUuid>(match->id) : std::nullopt, c.expected);
    }
}

TEST(ScreenshotImport, rowsComeFirstThenTheUSHoldingsNoRowNames)
{
    const Position x = row(u"甲股份"_s, u"sh600001"_s, 5000, 0.5, 100, 10);
    const Position aapl = row(u"苹果"_s, u"usAAPL"_s, 2000, -1, 5, 150);
    const Position tsla = row(u"特斯拉"_s, u"usTSLA"_s, 900, 2, 3, 200);
    const Position gone = row(u"乙股份"_s, u"sz000002"_s);
    const Position rowX = row(u"甲股份"_s, u"SH600001"_s, 5200, 1.2);
    const Position rowY = row(u"丙股份"_s, u"sz000003"_s, 800, -0.3);
    const Position rowApple = row(u"苹果公司"_s, u"aapl"_s, 2100, 0.5);
    const Position rowApple2 = row(u"苹果2"_s, u"usAAPL"_s, 1, 1);
    const Position rowNvda = row(u"英伟达"_s, u"usNVDA"_s, 700, 3);
    // Maps ids back to readable labels. rowX is left out on purpose: it must take over the id of
    // x, and if it kept its own the output would show "@?".
    const QHash<QUuid, QString> who{{x.id, u"x"_s},         {aapl.id, u"aapl"_s},       {tsla.id, u"tsla"_s},
                                    {gone.id, u"gone"_s},   {rowY.id, u"rowY"_s},       {rowNvda.id, u"rowNvda"_s},
                                    {rowApple.id, u"rowApple"_s}, {rowApple2.id, u"rowApple2"_s}};
    // name code value change quantity cost, and whose id it carries.
    const auto describe = [&](const Position &p) {
        // An absent figure prints as "-", which keeps it apart from a real zero.
        const auto number = [](std::optional<double> v) { return v ? QString::number(*v) : u"-"_s; };
        return QStringList{p.name, p.symbol.value_or(u"-"_s), QString::number(p.value), QString::number(p.change),
                           number(p.quantity), number(p.costPrice), u"@"_s + who.value(p.id, u"?"_s)}
            .join(u' ');
    };
    // Expected order is the rows as given, then the US holdings no row matched, in held order.
    // keptUS counts only those: when rowApple takes the place of aapl, just tsla is left and the
    // count is 1. The matched row keeps the screenshot's 2100 and 0.5 but inherits quantity 5 and
    // cost 150.
    const struct {
        const char *what;
        QList<Position> rows;
        QList<Position> held;
        QStringList expected;
        qsizetype keptUS;
        bool applies = true; // false: two rows share a US code, and applying is refused
    } cases[] = {
        {"the rows, then the US holdings",
         {rowX, rowY},
         {aapl, x, gone},
         {u"甲股份 sh600001 5200 1.2 100 10 @x"_s, u"丙股份 sz000003 800 -0.3 - - @rowY"_s,
          u"苹果 usAAPL 2000 -1 5 150 @aapl"_s},
         1},
        {"a row naming a held US code takes its place with the screenshot's figures",
         {rowY, rowApple},
         {tsla, aapl},
         {u"丙股份 sz000003 800 -0.3 - - @rowY"_s, u"苹果公司 usAAPL 2100 0.5 5 150 @aapl"_s,
          u"特斯拉 usTSLA 900 2 3 200 @tsla"_s},
         1},
        {"of two rows with one US code the first stands",
         {rowApple, rowApple2},
         {aapl},
         {u"苹果公司 usAAPL 2100 0.5 5 150 @aapl"_s},
         0,
         false},
        {"a new US row stands among the rows",
         {rowNvda},
         {aapl, gone},
         {u"英伟达 usNVDA 700 3 - - @rowNvda"_s, u"苹果 usAAPL 2000 -1 5 150 @aapl"_s},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // applyPreservingUS merges without judging the rows; applyOutcome further down is the step
        // that can refuse them. In the case with two rows for usAAPL the merge drops the second
        // one, and the outcome still reports applied as false.
        const Import::Applied applied = Import::applyPreservingUS(c.rows, c.held);
        QStringList described;
        for (const Position &position : applied.positions)
            described.append(describe(position));
        EXPECT_EQ(described, c.expected);
        EXPECT_EQ(applied.keptUSCount, c.keptUS);
        const auto outcome = Import::applyOutcome(c.rows, c.held);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->applied, c.applies);
        if (c.applies) {
            // The count in the message has to be the one the merge returned; a refused update
            // carries a different text, checked in the tests on shared codes.
            EXPECT_EQ(outcome->message, Import::appliedMessage(c.keptUS));
        }
        QStringList removed;
        for (const Position &position : Import::missingFromRows(c.rows, c.held))
            removed.append(who.value(position.id));
        // Of the holdings used here only gone is neither US nor matched by a row, so it is the
        // only one that may be announced as removed. US holdings do not appear in this list even
        // when no row names them.
        EXPECT_EQ(removed, c.held.contains(gone) ? QStringList{u"gone"_s} : QStringList{});
    }
}

TEST(ScreenshotImport, eachHoldingsIdentityIsTakenOnce)
{
    const Position moutai = row(u"贵州茅台"_s, u"sh600519"_s, 9000, 1, 10, 1500);
    // Both rows normalise to sh600519 and so match the same single holding. Unlike two rows with
    // one US code, both remain in the merged list.
    const QList<Position> rows{row(u"贵州茅台"_s, u"sh600519"_s), row(u"茅台"_s, u"SH600519"_s)};
    const Import::Applied applied = Import::applyPreservingUS(rows, {moutai});
    EXPECT_EQ(symbolsOf(applied.positions), (QStringList{u"sh600519"_s, u"sh600519"_s}));
    // An id may appear once in the result, so the first matching row takes it and later ones go
    // without.
    EXPECT_EQ(applied.positions[0].id, moutai.id);
    EXPECT_EQ(applied.positions[1].id, rows[1].id) << "the second row keeps its own id";
    EXPECT_EQ(applied.positions[1].quantity, 10.0)
        << "but takes the quantity all the same (applyOutcome refuses such rows)";
}

TEST(ScreenshotImport, aTypedCodeNamesItsRowAfterTheHeldHoldingNeverTheMisreadName)
{
    const Position moutai = row(u"贵州茅台"_s, u"sh600519"_s, 9000, 1, 10, 1500);
    const Position misread = row(u"贵州条台"_s, u"600519"_s, 9100, 1.5);
    const Position renamed = row(u"茅台酒"_s, u"sh600519"_s, 9100, 1.5);
    const Position fresh = row(u"五粮夜"_s, u"sz000858"_s, 800, -1);
    // untrusted maps a row's id to the name read from the picture when the user typed the code.
    // The held name replaces the row's only if the row still has that recorded name: 贵州条台 turns
    // into 贵州茅台, while 茅台酒, edited since, differs from the record and stays. Without an entry, or
    // without a holding of that code, nothing is replaced.
    const struct {
        const char *what;
        Position row;
        QHash<QUuid, QString> untrusted;
        QString applied;
    } cases[] = {
        {"a typed code of a held stock", misread, {{misread.id, misread.name}}, u"贵州茅台"_s},
        {"a name the user typed after the code stays", renamed, {{renamed.id, u"贵州条台"_s}}, u"茅台酒"_s},
        {"a code the user did not type keeps the row's name", misread, {}, u"贵州条台"_s},
        {"a typed code nothing holds keeps the row's name", fresh, {{fresh.id, fresh.name}}, u"五粮夜"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the option under test is named; the others keep their defaults, so no unread rows
        // and no example wording play a part.
        const auto outcome = Import::applyOutcome({c.row}, {moutai}, {.untrustedNames = c.untrusted});
        ASSERT_TRUE(outcome && outcome->applied);
        EXPECT_EQ(outcome->positions.first().name, c.applied);
    }
}

TEST(ScreenshotImport, withoutUSHoldingsOnlyTheRowsRemain)
{
    // The example rows go through the same merge as recognised ones. The second matches the held
    // sz159941 by code and takes its 300 shares and its id, though the names need not agree.
    // sh600000 has no row and is not US, so it disappears.
    const QList<Position> rows = Import::exampleRows();
    const Position held = row(u"纳指ETF广发"_s, u"sz159941"_s, 1, 1, 300, 1.2);
    const Import::Applied applied = Import::applyPreservingUS(rows, {held, row(u"旧"_s, u"sh600000"_s)});
    EXPECT_EQ(applied.keptUSCount, 0);
    EXPECT_EQ(symbolsOf(applied.positions), (QStringList{u"sz159509"_s, u"sz159941"_s, u"sh513050"_s}));
    EXPECT_EQ(applied.positions[1].quantity, 300.0);
    EXPECT_EQ(applied.positions[1].id, held.id);
}

TEST(ScreenshotImport, holdingsNoRowStandsForAreNamedBeforehandAndGo)
{
    // Names a careless screen-word filter would drop: they are real holdings.
    const Position citic = row(u"中信证券"_s, u"sh600030"_s, 3000, 1, 200, 20);
    const Position securitiesEtf = row(u"证券ETF"_s, u"sh512880"_s);
    const Position named = row(u"贵州茅台"_s, u"sh600519"_s);
    const Position nameOnly = row(u"手填无代码"_s, std::nullopt);
    const Position aapl = row(u"苹果"_s, u"usAAPL"_s);
    const QList<Position> held{citic, named, aapl, securitiesEtf, nameOnly};
    // The second row matches a holding that has no code, so its name decides. The merge then gives
    // that holding the row's code while its id stays.
    const QList<Position> rows{row(u"贵州茅台"_s, u"SH600519"_s), row(u"手填无代码"_s, u"sz000001"_s)};

    // Missing holdings come in held order. aapl has no row either but is absent from the list,
    // because US positions are kept without one.
    const QList<Position> missing = Import::missingFromRows(rows, held);
    EXPECT_EQ(symbolsOf(missing), (QStringList{u"sh600030"_s, u"sh512880"_s})) << "US holdings stay anyway";
    EXPECT_EQ(Import::missingHoldingsNote({u"中信证券"_s, u"证券ETF"_s}), u"截图里没有「中信证券、证券ETF」，更新时将删除"_s);

    const Import::Applied applied = Import::applyPreservingUS(rows, held);
    // Three of five holdings remain: two stand in the rows and one is US. The result must agree
    // with the missing list above, since the user is shown that list before confirming the
    // removal.
    EXPECT_EQ(symbolsOf(applied.positions), (QStringList{u"sh600519"_s, u"sz000001"_s, u"usAAPL"_s}));
    EXPECT_EQ(applied.positions[0].id, named.id);
    EXPECT_EQ(applied.positions[1].id, nameOnly.id);
    EXPECT_EQ(applied.keptUSCount, 1);
    EXPECT_EQ(Import::appliedMessage(1), u"已写入截图仓位，并保留 1 条美股仓位"_s);
    EXPECT_EQ(Import::appliedMessage(0), u"已清空旧仓位并写入截图仓位"_s);
}

TEST(ScreenshotImport, aRowWithABareCodeStandsForTheHoldingOfThatCode)
{
    const Position moutai = row(u"贵州茅台"_s, u"sh600519"_s, 168800, 1.5, 100, 1500);
    const Position tencent = row(u"腾讯控股"_s, u"hk00700"_s, 30000, -1, 100, 300);
    // 腾讯 and 腾讯控股 are different names, so only the code can join them: 00700 has five digits and
    // becomes hk00700. If bare codes were compared as written, each held stock would be announced
    // as missing and also added a second time.
    const QList<Position> rows{row(u"贵州茅台"_s, u"600519"_s, 170000, 0.8), row(u"腾讯"_s, u"00700"_s, 31000, 1)};
    EXPECT_TRUE(Import::missingFromRows(rows, {moutai, tencent}).isEmpty());

    const Import::Applied applied = Import::applyPreservingUS(rows, {moutai, tencent});
    EXPECT_EQ(symbolsOf(applied.positions), (QStringList{u"sh600519"_s, u"hk00700"_s})) << "each stock once";
    EXPECT_EQ(applied.positions[0].id, moutai.id);
    // Value comes from the row (170000, not the held 168800), while quantity and cost, which the
    // row does not show, come from the holding.
    EXPECT_EQ(applied.positions[0].value, 170000);
    EXPECT_EQ(applied.positions[0].quantity, 100.0);
    EXPECT_EQ(applied.positions[1].costPrice, 300.0);
}

TEST(ScreenshotImport, exampleAndTexts)
{
    const QList<Position> rows = Import::exampleRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, u"纳指科技ETF景顺"_s);
    EXPECT_EQ(rows[0].value, 76297.2);
    EXPECT_EQ(rows[2].change, -1.547);
    // Each call makes new ids. Fixed ones would let two runs of the example be mistaken for the
    // same rows wherever rows are looked up by id.
    EXPECT_NE(rows[0].id, Import::exampleRows()[0].id);
    // A code of only spaces counts as missing, but sh1 counts as present: this check asks whether
    // something was entered, not whether the code is valid.
    EXPECT_EQ(Import::namesWithoutCode({row(u"甲"_s, u" "_s), row(u"丙"_s, u"sh1"_s), row(u"乙"_s, std::nullopt)}),
              (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_EQ(Import::missingCodesMessage({u"甲"_s, u"乙"_s}), u"请先为「甲、乙」手动输入证券代码"_s);
    EXPECT_EQ(Import::recognizedMessage(3), u"已识别 3 条仓位，请核对后更新；原有美股会保留"_s);
    EXPECT_EQ(Import::appliedMessage(0), u"已清空旧仓位并写入截图仓位"_s);
    EXPECT_EQ(Import::appliedMessage(2), u"已写入截图仓位，并保留 2 条美股仓位"_s);
}

TEST(ScreenshotImport, rowsSharingACodeOfAnyMarketAreNamedAndNothingIsApplied)
{
    // The rows mix spellings on purpose. aapl, USAAPL and " usaapl " are one code once normalised,
    // and so are brk.b and usBRK.B. Comparing the raw strings would find none of these groups.
    const QList<Position> rows{row(u"苹果公司"_s, u"aapl"_s, 2100),   row(u"特斯拉"_s, u"usTSLA"_s),
                               row(u"苹果"_s, u"USAAPL"_s, 900),     row(u"伯克希尔"_s, u"brk.b"_s),
                               row(u"贵州茅台"_s, u"sh600519"_s),    row(u"茅台"_s, u"600519"_s),
                               row(u"伯克希尔B"_s, u"usBRK.B"_s),    row(u"腾讯"_s, u"00700"_s),
                               row(u"苹果2"_s, u" usaapl "_s)};
    using Shared = Import::SharedCode;
    // Groups come in the order their first row appears (rows 0, 3 and 4), and names keep row order
    // inside each group. usTSLA and hk00700 occur once and are left out.
    EXPECT_EQ(Import::sharedCodes(rows),
              (QList<Shared>{{u"usAAPL"_s, {u"苹果公司"_s, u"苹果"_s, u"苹果2"_s}},
                             {u"usBRK.B"_s, {u"伯克希尔"_s, u"伯克希尔B"_s}},
                             {u"sh600519"_s, {u"贵州茅台"_s, u"茅台"_s}}}))
        << "a bare code is the code its exchange gives it";
    // One row taken from each code leaves nothing shared.
    EXPECT_TRUE(Import::sharedCodes({rows[0], rows[1], rows[4], rows[7]}).isEmpty());

    // This holding has no row in any refused set, so a successful update would remove it. Finding
    // it still there proves that nothing was applied.
    const Position held = row(u"旧仓"_s, u"sh600000"_s);
    const struct {
        const char *what;
        QList<Position> rows;
        const char *message;
    } refused[] = {
        {"US", {rows[0], rows[1], rows[2]}, "「苹果公司、苹果」的代码都是 usAAPL，请改正后再更新"},
        // Both would take the held 100 shares: a doubled holding.
        {"A-shares", {rows[4], rows[5]}, "「贵州茅台、茅台」的代码都是 sh600519，请改正后再更新"},
        {"Hong Kong", {rows[7], row(u"腾讯控股"_s, u"HK00700"_s)}, "「腾讯、腾讯控股」的代码都是 hk00700，请改正后再更新"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        const auto outcome = Import::applyOutcome(c.rows, {held});
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->applied);
        EXPECT_EQ(outcome->message, QString::fromUtf8(c.message));
        // A refusal hands back the held list unchanged, so a caller that stores the positions in
        // either case loses nothing.
        EXPECT_EQ(outcome->positions, QList<Position>{held});
        EXPECT_EQ(outcome->rows, c.rows) << "every row and its value stay under review";
    }
    // Several groups are joined by a semicolon and share one closing request; a group of three
    // lists all its names.
    EXPECT_EQ(Import::sharedCodesMessage(Import::sharedCodes({rows[0], rows[2], rows[3], rows[6], rows[8]})),
              u"「苹果公司、苹果、苹果2」的代码都是 usAAPL；「伯克希尔、伯克希尔B」的代码都是 usBRK.B，请改正后再更新"_s);
}

TEST(ScreenshotImport, notesCallRowsByTheNamesTheScreenshotShowed)
{
    // Both rows were renamed after the code they were given.
    Position first = row(u"苹果"_s, u"usAAPL"_s);
    Position second = row(u"苹果"_s, u"usAAPL"_s);
    Position unnamed = row(u"甲"_s, std::nullopt);
    // Ties each row's id to the name the picture showed. The two rows are both called 苹果 by now,
    // and a message repeating that name twice would not help the user find them on the screenshot.
    const Import::RowNames names{{first.id, u"苹果公司"_s}, {second.id, u"Apple"_s}, {unnamed.id, u"甲醛"_s}};
    const auto outcome = Import::applyOutcome({first, second}, {}, {.names = names});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, u"「苹果公司、Apple」的代码都是 usAAPL，请改正后再更新"_s);
    // The row's current name is 甲, yet the text says 甲醛: a recorded name comes before the present
    // one here too.
    EXPECT_EQ(Import::rowsMessage(Import::RowsMessage::missingCodes, {unnamed.id}, {unnamed}, names),
              u"请先为「甲醛」手动输入证券代码"_s);
    EXPECT_EQ(Import::shownName(row(u"乙"_s, std::nullopt), names), u"乙"_s) << "a row without an entry goes by its name";
}

TEST(ScreenshotImport, aHeldStockThePageShowsOnlyAmongItsUnreadRowsIsNeverRemoved)
{
    const Position moutai = row(u"贵州茅台"_s, u"sh600519"_s, 9000, 1, 10, 1500);
    const Position bank = row(u"招商银行"_s, u"sh600036"_s, 800, 0.4, 20, 35);
    const Position etf = row(u"新能源车ETF"_s, u"sh515030"_s, 9100, 27.5, 2500, 3.6);
    const Position gone = row(u"中信证券"_s, u"sh600030"_s);
    const Position aapl = row(u"苹果"_s, u"usAAPL"_s);
    const QList<Position> held{moutai, bank, etf, gone, aapl};
    const QList<Position> rows{row(u"贵州茅台"_s, u"sh600519"_s, 9100, 1.2)};
    // As the page shows them: a whole name, a name cut at the screen's edge, a row whose name was not read.
    PositionScreenshotOCR::UnreadRow byChange;
    byChange.changeText = u"+0.44%"_s;
    // 招商银行 matches a holding exactly. 新能源车 is only the beginning of 新能源车ETF, and a cut name like
    // this must still keep the holding it begins.
    const QList<PositionScreenshotOCR::UnreadRow> unread{PositionScreenshotOCR::UnreadRow::named(u"招商银行"_s),
                                                         PositionScreenshotOCR::UnreadRow::named(u"新能源车"_s), byChange};

    // The two calls split the unmatched holdings between them: what is kept for an unread row is
    // not listed as missing, and the US holding appears in neither.
    EXPECT_EQ(symbolsOf(Import::missingFromRows(rows, held, unread)), QStringList{u"sh600030"_s});
    EXPECT_EQ(symbolsOf(Import::keptForUnreadRows(rows, held, unread)), (QStringList{u"sh600036"_s, u"sh515030"_s}));
    EXPECT_EQ(symbolsOf(Import::missingFromRows(rows, held)),
              (QStringList{u"sh600036"_s, u"sh515030"_s, u"sh600030"_s}))
        << "without unread rows they would go";

    const auto outcome = Import::applyOutcome(rows, held, {.unread = unread});
    ASSERT_TRUE(outcome && outcome->applied);
    // Kept holdings go after the rows and before the US ones, in held order.
    EXPECT_EQ(symbolsOf(outcome->positions), (QStringList{u"sh600519"_s, u"sh600036"_s, u"sh515030"_s, u"usAAPL"_s}));
    EXPECT_EQ(outcome->positions[1], bank) << "kept as it was";
    EXPECT_EQ(outcome->message, u"已写入截图仓位，并保留 1 条美股仓位和 2 条截图里没能读全的仓位"_s);
    // With no US holdings that half of the sentence is dropped. The wording about clearing old
    // positions, used when both counts are zero, would be untrue here.
    EXPECT_EQ(Import::appliedMessage(0, 1), u"已写入截图仓位，并保留 1 条截图里没能读全的仓位"_s);

    // A file cut short may have held any of them.
    const Import::Unread cut{{}, true};
    EXPECT_TRUE(Import::missingFromRows(rows, held, cut).isEmpty());
    // sh600030 now survives too, placed with the kept holdings ahead of usAAPL.
    EXPECT_EQ(symbolsOf(Import::applyPreservingUS(rows, held, cut).positions),
              (QStringList{u"sh600519"_s, u"sh600036"_s, u"sh515030"_s, u"sh600030"_s, u"usAAPL"_s}));
}

// A held stock is removed only where the page shows the list whole; a row cut or left unread keeps the held
// stock whose code it shows, however the code is written.
TEST(ScreenshotImport, nothingHeldIsRemovedWhereThePageMayShowItOrGoOnBeyondThePicture)
{
    const Position moutai = row(u"贵州茅台"_s, u"sh600519"_s);
    const Position kingboard = row(u"景旺电子"_s, u"sh603228"_s);
    const Position dynanonic = row(u"德方纳米"_s, u"sz300769"_s);
    const Position tencent = row(u"腾讯控股"_s, u"hk00700"_s);
    const Position apple = row(u"苹果"_s, u"usAAPL"_s);
    const QList<Position> held{moutai, kingboard, dynanonic, tencent, apple};
    const QList<Position> rows{row(u"贵州茅台"_s, u"sh600519"_s, 9100, 1.2)};
    // Makes an unread row known only by its code and change, with no name, so that matching can
    // succeed through the code alone.
    const auto byCode = [](const QString &code) {
        PositionScreenshotOCR::UnreadRow cut;
        cut.code = code;
        cut.changeText = u"-3.58%"_s;
        cut.cause = PositionScreenshotOCR::UnreadCause::cutByEdge;
        return cut;
    };
    using Continues = PositionScreenshotOCR::ListContinues;
    // Each holding that is neither matched nor US lands in exactly one list: removed, shown among
    // the unread rows, or possibly beyond the picture. A code seen on the page goes first: in the
    // last case sh603228 counts as shown, and only the other two are kept because the list goes
    // on. A sign that the list continues, in whichever direction, empties the removed list.
    const struct {
        const char *what;
        Import::Unread unread;
        QStringList removed;
        QStringList shownUnread;
        QStringList beyond;
    } cases[] = {
        {"the list shown whole", {}, {u"sh603228"_s, u"sz300769"_s, u"hk00700"_s}, {}, {}},
        {"a cut first row showing its code bare", {{byCode(u"603228"_s)}}, {u"sz300769"_s, u"hk00700"_s},
         {u"sh603228"_s}, {}},
        {"a Hong Kong code without its market", {{byCode(u"00700"_s)}}, {u"sh603228"_s, u"sz300769"_s},
         {u"hk00700"_s}, {}},
        {"ink under the last row, above the tab bar", {{}, false, Continues{.below = true}}, {}, {},
         {u"sh603228"_s, u"sz300769"_s, u"hk00700"_s}},
        {"a cut row's code and a count above more rows than shown",
         {{byCode(u"SH603228"_s)}, false, Continues{.counted = true}}, {}, {u"sh603228"_s},
         {u"sz300769"_s, u"hk00700"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Import::LeftOut left = Import::leftOut(rows, held, c.unread);
        EXPECT_EQ(symbolsOf(left.removed), c.removed);
        EXPECT_EQ(symbolsOf(left.shownUnread), c.shownUnread);
        EXPECT_EQ(symbolsOf(left.beyondPicture), c.beyond);
        const auto outcome = Import::applyOutcome(rows, held, {.unread = c.unread});
        ASSERT_TRUE(outcome && outcome->applied);
        // The one row matches a held stock and so adds nothing. For the whole list that leaves 5 -
        // 3 = 2 positions, moutai and apple; with one code seen on a cut row it is 5 - 2 = 3.
        EXPECT_EQ(outcome->positions.size(), held.size() - c.removed.size()) << "what is not removed is kept as it was";
    }

    // Both sides are normalised before they are compared, so the market prefix and the case do not
    // matter. Two empty codes are not the same code; otherwise any two rows without one would
    // match each other.
    const std::tuple<const char16_t *, const char16_t *, bool> codes[] = {
        {u"600900", u"sh600900", true}, {u"00700", u"hk00700", true}, {u"AAPL", u"usAAPL", true},
        {u"aapl", u"USAAPL", true},     {u"600900", u"600901", false}, {u"", u"", false},
    };
    for (const auto &[a, b, same] : codes)
        EXPECT_EQ(Import::sameCode(QString::fromUtf16(a), QString::fromUtf16(b)), same)
            << QString::fromUtf16(a).toStdString() << " " << QString::fromUtf16(b).toStdString();

    EXPECT_EQ(Import::listContinuesNote({.below = true}, {u"德方纳米"_s, u"腾讯控股"_s}),
              u"持仓列表在截图下方还有行：截图里没有的「德方纳米、腾讯控股」更新时原样保留，不会删除"_s);
    // Without holdings to name, the note still warns that rows outside the picture were not
    // listed.
    EXPECT_EQ(Import::listContinuesNote({.above = true}, {}),
              u"持仓列表在截图上方还有行：没截到的行没有列入，也不会因此删除已持有的仓位"_s);
    EXPECT_EQ(Import::listContinuesNote({.counted = true}, {u"德方纳米"_s}),
              u"页面上的持仓比截图里的行多：截图里没有的「德方纳米」更新时原样保留，不会删除"_s);
    // With no sign that the list goes on there is nothing to explain, so the note is empty even
    // when names are passed.
    EXPECT_TRUE(Import::listContinuesNote({}, {u"德方纳米"_s}).isEmpty());
}

// What each row left out needs, in the page's own words for its columns.
TEST(ScreenshotImport, anUnreadRowIsAdvisedByWhyItWasLeftOut)
{
    using Cause = PositionScreenshotOCR::UnreadCause;
    // Builds a review row the way recognition would: the reading is filled first and then
    // converted by UnreadReviewRow::of. The column argument is the page's own heading for the
    // change figure.
    const auto unread = [](Cause cause, std::optional<double> value, std::optional<double> change,
                           const QString &column = {}) {
        PositionScreenshotOCR::UnreadRow read;
        read.name = u"景旺电子"_s;
        read.cause = cause;
        read.value = value;
        read.change = change;
        read.changeColumn = column;
        return Import::UnreadReviewRow::of(read);
    };
    // The cause picks the first half of the advice, and what is missing picks the second. A cut
    // row with no value asks for the value, while one that has 737.4 only asks for a check. Where
    // the page's heading is known, the text uses it (盈亏%); where it is empty, the general word 涨跌幅
    // stands in.
    const struct {
        Import::UnreadReviewRow row;
        const char *advice;
    } cases[] = {
        {unread(Cause::cutByEdge, std::nullopt, -3.58), "被截图边缘截断：换一张完整显示这一行的截图，或在这里补上市值"},
        {unread(Cause::cutByEdge, 737.4, -3.58), "被截图边缘截断：换一张完整显示这一行的截图，或核对后列入"},
        {unread(Cause::unsureSign, 8765.4, 0.44, u"盈亏%"_s), "盈亏%的正负号没能确认：请对照截图核对正负号"},
        {unread(Cause::unsure, 8765.4, std::nullopt, u"盈亏%"_s), "没有读到盈亏%：请对照截图补上盈亏%"},
        {unread(Cause::unsure, 8765.4, 0.44), "数字没能确认：请对照截图核对涨跌幅和市值"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Import::unreadAdvice(c.row), QString::fromUtf8(c.advice));

    // One cut row and one with an uncertain sign, both of the same name. The name is listed twice
    // because two rows are meant, and the note gives each cause its own instruction.
    const QList<Import::UnreadReviewRow> rows{cases[0].row, cases[2].row};
    EXPECT_EQ(Import::unreadRowsNote(rows, {u"景旺电子"_s}),
              u"截图里还有 2 行没能读全，没有列入：景旺电子、景旺电子。已持有的「景旺电子」更新时原样保留。"
              u"被截图边缘截断的行，可换一张完整显示它的截图；盈亏%正负号没能确认的行，请对照截图核对正负号。"
              u"在下方橙色卡片里补全后点「列入」即可一起更新"_s)
        << "never advised a clearer picture for a row the edge cut";

    // Completed in the review, it can join the rows.
    Import::UnreadReviewRow completed = cases[0].row;
    EXPECT_FALSE(completed.isComplete());
    // Change was read as -3.58, so the value was the last figure still needed.
    completed.value = 737.4;
    completed.symbol = u" 603228 "_s;
    ASSERT_TRUE(completed.position());
    // The code is trimmed but gets no exchange prefix at this point: " 603228 " becomes 603228 and
    // not sh603228. Normalising happens when rows are compared and applied.
    EXPECT_EQ(completed.position()->symbol, u"603228"_s);
    // The finished position carries on the review row's id, so anything recorded under that id
    // still finds it.
    EXPECT_EQ(completed.position()->id, completed.id);
    // Infinity has a value in the optional and would pass a mere presence check, so position() has
    // to test that the figure is finite.
    completed.change = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(completed.position()) << "nothing that cannot be stored";
}

// A row whose code names another security than the name read: the code decides, and the review says so.
TEST(ScreenshotImport, aNameTheCodeDisagreesWithIsNamed)
{
    // The positions hold the names used now, while the map below holds what the screenshot showed.
    // 普门科技 against 曾门科技 is reported; 纳指ETF begins 纳指ETF广发 and is accepted as the same security;
    // 茅台酒 is equal on both sides.
    Position misread = row(u"普门科技"_s, u"sh688389"_s);
    Position close = row(u"纳指ETF广发"_s, u"sz159941"_s);
    Position typed = row(u"茅台酒"_s, u"sh600519"_s);
    const Import::RowNames names{{misread.id, u"曾门科技"_s}, {close.id, u"纳指ETF"_s}, {typed.id, u"茅台酒"_s}};
    const QList<Import::NameDisagreement> found = Import::nameDisagreements({misread, close, typed}, names);
    // The code is reported without its sh prefix, so the user can compare it with the picture
    // digit by digit.
    EXPECT_EQ(found, (QList<Import::NameDisagreement>{{misread.id, u"曾门科技"_s, u"688389"_s, u"普门科技"_s}}))
        << "a name the search matched, or the user's own, is no disagreement";
    EXPECT_EQ(Import::nameDisagreementsNote(found),
              u"「曾门科技」的代码 688389 对应「普门科技」。更新时按代码记名，请核对代码是否读对"_s);
}

TEST(ScreenshotImport, whatARecognitionGivesTheReview)
{
    const Position good = row(u"港铁公司"_s, std::nullopt, 12677.47, -4.82);
    const Position infinite = row(u"坏行"_s, std::nullopt, std::numeric_limits<double>::infinity(), 1);
    const Position nameless = row(u"  "_s, std::nullopt, 1, 1);
    // Sorts the recognised rows into three fates. A complete one goes to review, one with an
    // infinite value joins the unread rows so the user can fill it in, and one whose name is blank
    // is left out of both lists.
    const Import::ReviewRows review = Import::reviewRows({good, infinite, nameless}, {PositionScreenshotOCR::UnreadRow::named(u"恒生银行"_s)});
    EXPECT_EQ(review.rows, QList<Position>{good});
    // Unread rows from the page come first, followed by those turned down here.
    EXPECT_EQ(PositionScreenshotOCR::labels(review.unreadRows), (QStringList{u"恒生银行"_s, u"坏行"_s})) << "a row whose figure could never be stored";

    EXPECT_EQ(Import::nothingRecognizedMessage({u"恒生银行"_s, u"涨跌幅 +0.44% 的一行"_s}),
              u"没有识别到完整仓位：「恒生银行、涨跌幅 +0.44% 的一行」没能读全，可在下方卡片里补全"_s);
    // Failures of the file, of the recogniser and of an empty result must all be classed as
    // problems. A new failure text has to be added to this list as well, or nothing checks that it
    // is classed as one.
    for (const QString &problem :
         {Import::unreadableMessage(), Import::tooLargeMessage(), Import::tooThinMessage(), Import::incompleteMessage(),
          Import::recognitionFailedMessage(), Import::recognizerMissingMessage(), Import::recognizerDamagedMessage(),
          Import::recognizerAbortedMessage(), Import::nothingRecognizedMessage(),
          Import::nothingRecognizedMessage({u"恒生银行"_s})})
        EXPECT_TRUE(Import::isProblemMessage(problem)) << problem.toStdString();
    // Progress and success texts are the other side of that test.
    for (const QString &status : {Import::recognizingMessage(), Import::recognizedMessage(2), Import::appliedMessage(0)})
        EXPECT_FALSE(Import::isProblemMessage(status)) << status.toStdString();
    // The second argument says that the example is about to be applied; the note then speaks of
    // replacing with made-up data, not of names absent from a screenshot.
    EXPECT_EQ(Import::missingHoldingsNote({u"中信证券"_s}, true), u"更新时将用虚构示例替换「中信证券」"_s);
}

TEST(ScreenshotImport, theExampleAppliedSaysItWasMadeUp)
{
    const Position aapl = row(u"苹果"_s, u"usAAPL"_s);
    // With the example flag set, the message must not claim that a screenshot was written. The US
    // count is still added when a US holding was kept.
    const struct {
        QList<Position> held;
        const char *message;
    } cases[] = {
        {{row(u"旧仓"_s, u"sh600000"_s)}, "已用虚构示例替换旧仓位"},
        {{aapl, row(u"旧仓"_s, u"sh600000"_s)}, "已用虚构示例替换旧仓位，并保留 1 条美股仓位"},
    };
    for (const auto &c : cases) {
        const auto outcome = Import::applyOutcome(Import::exampleRows(), c.held, {.example = true});
        ASSERT_TRUE(outcome && outcome->applied);
        EXPECT_EQ(outcome->message, QString::fromUtf8(c.message));
    }
}

TEST(ScreenshotImport, aLongListOfNamesEndsWithTheirCount)
{
    // Up to three names are written out. From the fourth on, the first three are followed by the
    // total, so four names give 等 4 条, the count of all names and not of those left out.
    const std::pair<QStringList, const char *> cases[] = {
        {{u"甲"_s}, "甲"},
        {{u"甲"_s, u"乙"_s, u"丙"_s}, "甲、乙、丙"},
        {{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}, "甲、乙、丙等 4 条"},
        {{u"纳指科技ETF景顺"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s}, "纳指科技ETF景顺、乙、丙等 5 条"},
    };
    for (const auto &[names, text] : cases)
        EXPECT_EQ(Import::namesText(names), QString::fromUtf8(text));
    const QStringList five{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s};
    EXPECT_EQ(Import::missingCodesMessage(five), u"请先为「甲、乙、丙等 5 条」手动输入证券代码"_s);
}

TEST(ScreenshotImport, aStatusNamingRowsFollowsTheirEdits)
{
    const Position a = row(u"甲"_s, std::nullopt);
    const Position b = row(u"乙"_s, u" "_s);
    const Position c = row(u"丙"_s, std::nullopt);
    // Remembers which rows the status was about. c has no code either, but it was not named and so
    // must not enter the message later.
    const QList<QUuid> named{a.id, b.id};
    // The position is taken by value: the copy keeps its id, which is how the edited row is still
    // found in named, and the original stays unchanged for the other cases.
    const auto withCode = [](Position p, const QString &code) { p.symbol = code; return p; };
    const auto renamed = [](Position p, const QString &name) { p.name = name; return p; };
    using Kind = Import::RowsMessage;
    // The text is worked out anew from the current rows, not stored. Named rows that are settled
    // drop out, corrected names appear corrected, and once none is left the result is nullopt and
    // the status can go. For shared codes the comparison is made again after normalising, so aapl
    // and usAAPL still clash, while changing one to usTSLA ends it.
    const struct {
        const char *what;
        Kind kind;
        QList<Position> rows;
        std::optional<QString> expected;
    } cases[] = {
        {"as named", Kind::missingCodes, {a, b, c}, u"请先为「甲、乙」手动输入证券代码"_s},
        {"a row given a code leaves it", Kind::missingCodes, {withCode(a, u"sh600519"_s), b, c},
         u"请先为「乙」手动输入证券代码"_s},
        {"a corrected name shows corrected", Kind::unresolvedCodes, {a, renamed(b, u"乙醇"_s), c},
         u"未能确认「甲、乙醇」的证券代码，请手动输入后再更新"_s},
        {"every row given a code: no status", Kind::unresolvedCodes,
         {withCode(a, u"sh600519"_s), withCode(b, u"sz000858"_s), c}, std::nullopt},
        {"rows that share a code still", Kind::sharedCodes, {withCode(a, u"aapl"_s), withCode(b, u"usAAPL"_s)},
         u"「甲、乙」的代码都是 usAAPL，请改正后再更新"_s},
        {"a shared code corrected", Kind::sharedCodes, {withCode(a, u"aapl"_s), withCode(b, u"usTSLA"_s)},
         std::nullopt},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(Import::rowsMessage(t.kind, named, t.rows), t.expected);
    }
}
