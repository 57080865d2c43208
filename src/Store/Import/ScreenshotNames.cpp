#include "Store/Import/ScreenshotNames.h"

#include "Foundation/UnicodeText.h"
#include "Store/Import/ScreenshotTokens.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// The apps' own words, in simplified and traditional characters: account
// figures and totals, column headers, tabs, buttons, menus and footers. A
// cell made of them alone is a label.
constexpr std::array kLabelWords{
    // the account and its figures
    u"人民币", u"人民幣", u"港币", u"港幣", u"美元", u"港元", u"账户", u"賬戶", u"帳戶", u"资金", u"資金", u"余额", u"餘額",
    u"现金", u"現金", u"资产", u"資產", u"净资产", u"淨資產", u"总", u"總", u"市值", u"盈亏", u"盈虧", u"收益", u"浮动",
    u"浮動", u"参考", u"參考", u"当日", u"當日", u"今日", u"昨日", u"持有", u"持仓", u"持倉", u"可用", u"可取", u"可卖", u"可賣", u"证券",
    u"證券", u"股票", u"基金", u"综合", u"綜合", u"普通", u"信用", u"融资", u"融資", u"融券", u"担保", u"擔保", u"负债",
    u"負債", u"仓位", u"倉位", u"冻结", u"凍結", u"利息", u"累计", u"累計", u"我的", u"合计", u"合計", u"总计", u"總計",
    u"小计", u"小計", u"汇总", u"匯總", u"金额", u"金額", u"股东", u"股東",
    // column headers
    u"名称", u"名稱", u"代码", u"代碼", u"数量", u"數量", u"股数", u"股數", u"份额", u"份額", u"现价", u"現價", u"最新价",
    u"最新價", u"最新", u"当前价", u"當前價", u"市价", u"市價", u"成本价", u"成本價", u"成本", u"均价", u"均價", u"摊薄",
    u"攤薄", u"涨跌幅", u"漲跌幅", u"涨跌", u"漲跌", u"涨幅", u"漲幅", u"比例", u"盈亏率", u"收益率", u"占比", u"佔比",
    u"市场", u"市場", u"交易市场", u"币种", u"幣種", u"操作", u"标的", u"標的", u"品种", u"品種",
    // tabs, buttons, menus and footers
    u"买入", u"買入", u"卖出", u"賣出", u"撤单", u"撤單", u"查询", u"查詢", u"首页", u"首頁", u"行情", u"自选", u"自選",
    u"交易", u"资讯", u"資訊", u"理财", u"理財", u"委托", u"委託", u"成交", u"订单", u"訂單", u"返回", u"刷新", u"总览",
    u"總覽", u"查看", u"已清仓", u"已清倉", u"清仓", u"清倉", u"管理", u"批量", u"止盈止损", u"止盈", u"止损", u"止損",
    u"分析", u"明细", u"明細", u"历史", u"歷史", u"流水", u"转账", u"轉賬", u"银证", u"銀證", u"新股", u"申购", u"申購",
    u"交割单", u"交割單", u"设置", u"設置", u"更多", u"全部", u"发现", u"發現", u"社区", u"社區", u"一键", u"一鍵",
    u"排序", u"按", u"共", u"条", u"條", u"记录", u"記錄", u"只", u"隻", u"笔", u"筆", u"股", u"元", u"万", u"萬",
    u"A股", u"港股", u"美股", u"我", u"的", u"率", u"幅", u"人民币账户",
    // sections of a list, and a fund's kind and risk under its name
    u"沪深", u"滬深", u"沪市", u"深市", u"科创板", u"创业板", u"北交所", u"场内", u"场外", u"股票型", u"混合型", u"指数型",
    u"债券型", u"货币型", u"偏股型", u"偏债型", u"高风险", u"中高风险", u"中风险", u"中低风险", u"低风险",
};

// The same in the English of US brokers' pages, as whole words in any case.
constexpr std::array kEnglishLabelWords{u"total", u"subtotal", u"cash", u"account", u"balance"};

// What ends a table: its totals row and the count under it.
constexpr std::array kTotalWords{u"合计", u"合計", u"总计", u"總計", u"小计", u"小計", u"汇总", u"匯總", u"记录", u"記錄"};

// The exchanges' tags a name starts with, which no ticker is taken for.
constexpr std::array kTags{u"ST", u"*ST", u"S*ST", u"SST", u"NST", u"XD", u"XR", u"DR", u"N", u"C", u"S"};

// What a fund's name ends with in capitals: no ticker.
const QRegularExpression &fundSuffix()
{
    static const QRegularExpression pattern(uR"((?:ETF|LOF|QDII|REITs?|FOF|ETN)$)"_s);
    return pattern;
}

// The label words by their first character, longest first.
const QHash<QChar, QList<QStringView>> &labelWordsByFirst()
{
    static const QHash<QChar, QList<QStringView>> index = [] {
        QHash<QChar, QList<QStringView>> words;
        for (const char16_t *word : kLabelWords)
            words[QStringView(word).front()].append(QStringView(word));
        return words;
    }();
    return index;
}

// Whether the text is a run of the apps' own words.
bool madeOfLabelWords(QStringView text)
{
    if (text.isEmpty())
        return false;
    QList<bool> reachable(text.size() + 1, false);
    reachable[0] = true;
    const QHash<QChar, QList<QStringView>> &index = labelWordsByFirst();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!reachable.at(i))
            continue;
        const auto words = index.constFind(text.at(i));
        if (words == index.cend())
            continue;
        for (const QStringView word : *words)
            if (text.mid(i).startsWith(word))
                reachable[i + word.size()] = true;
    }
    return reachable.last();
}

// A cell without what decorates a label: brackets and what they hold, a
// count ("7只"), currency codes, white space, punctuation and symbols. Other
// digits stay: a name's ("沪深300") make it no label.
QString labelCore(QStringView cell)
{
    static const QRegularExpression decoration(
        uR"([(（\[【][^)）\]】]*[)）\]】]?|HKD|USD|CNY|RMB|\d+(?=\s*[只隻条條笔筆支个個])|[A-Za-z]*\d*\*{2,}\d*|[\s\p{P}\p{S}])"_s,
        kUnicode);
    return cell.toString().remove(decoration);
}

bool isTrimmable(QChar c) { return c.isSpace() || c.isPunct() || c.isSymbol(); }

// White space, punctuation and symbols off both ends, but the star of "*ST"
// and a bracket that closes one of the name's ("(LOF)").
QString trimmedOfPunctuation(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)) && !QStringView(text).mid(begin).startsWith(u"*ST"))
        ++begin;
    const auto closes = [&](qsizetype at) {
        const QChar c = text.at(at);
        const QStringView inside = QStringView(text).mid(begin, at - begin);
        return (c == u')' || c == u'）') && (inside.count(u'(') + inside.count(u'（') > inside.count(u')') + inside.count(u'）'));
    };
    while (end > begin && isTrimmable(text.at(end - 1)) && !closes(end - 1))
        --end;
    return text.mid(begin, end - begin);
}

bool hasHan(QStringView text)
{
    static const QRegularExpression han(uR"(\p{Han})"_s, kUnicode);
    return han.match(text).hasMatch();
}

bool isTag(QStringView word)
{
    return std::any_of(kTags.begin(), kTags.end(), [&](const char16_t *tag) { return word == QStringView(tag); });
}

// A Latin word that may be a ticker standing beside a name ("AAPL", "CVx" as
// read): a capital and up to four letters, never a share's class letter.
bool mayBeTicker(QStringView word)
{
    static const QRegularExpression ticker(uR"(^[A-Z][A-Za-z]{1,4}(?:\.[A-Z]{1,2})?$)"_s);
    return ticker.match(word).hasMatch() && !isTag(word) && !fundSuffix().match(word).hasMatch();
}

} // namespace

bool isLabel(QStringView cell)
{
    // No label of an app runs this long; what does is no label, and is not worth reading word by word.
    constexpr qsizetype longest = 64;
    if (cell.size() > longest)
        return false;
    static const QRegularExpression letters(uR"([A-Za-z]+)"_s);
    QStringList english;
    for (QRegularExpressionMatchIterator it = letters.globalMatch(cell); it.hasNext();)
        english.append(it.next().captured().toLower());
    if (!english.isEmpty() && std::any_of(english.begin(), english.end(), [](const QString &word) {
            return std::any_of(kEnglishLabelWords.begin(), kEnglishLabelWords.end(),
                               [&](const char16_t *label) { return word == QStringView(label); });
        }))
        return true;
    return madeOfLabelWords(QStringView(labelCore(cell)));
}

bool isTotal(QStringView cell)
{
    const QString core = labelCore(cell);
    const bool totals = std::any_of(kTotalWords.begin(), kTotalWords.end(), [&](const char16_t *word) { return core.contains(QStringView(word)); })
        || cell.contains(u"total"_s, Qt::CaseInsensitive);
    return totals && isLabel(cell);
}

bool isBadge(QStringView word)
{
    static const QRegularExpression badge(uR"(^(?i:SH|SZ|HK|US|BJ|SS)$)"_s);
    return badge.match(word).hasMatch();
}

bool isTicker(QStringView word)
{
    static const QRegularExpression ticker(uR"(^[A-Z]{1,5}(?:\.[A-Z]{1,2})?$)"_s);
    return ticker.match(word).hasMatch();
}

bool isCodeAlone(QStringView text)
{
    static const QRegularExpression code(uR"(^(?:(?i:SH|SZ|HK|US|BJ)\s?)?(?:\d{4,6}(?:\.[A-Za-z]{2})?)?$)"_s);
    return code.match(text.trimmed()).hasMatch();
}

namespace {

// The tags of one character, and those of more that name a trading link.
constexpr QStringView kTagCharacters = u"沪滬深港美北科创創融通转轉";
constexpr QStringView kLinkTags = u"港股通|沪股通|滬股通|深股通";
// What the recogniser reads a pill's or box's edge as: any punctuation or symbol ("[", "|", "；").
QString edgesOf(QStringView quantifier) { return uR"([\p{P}\p{S}])"_s + quantifier.toString(); }

// A tag of one character, or a link's, as a pattern.
QString anyTag() { return u"(?:"_s + kLinkTags.toString() + u"|["_s + kTagCharacters.toString() + u"])"_s; }

const QRegularExpression &boxEdges()
{
    static const QRegularExpression edges(edgesOf(u""));
    return edges;
}

// A tag glued before a name: a badge (with a box's edge or a trading tag
// after it), a link's tag, or a tag inside a box's edge.
const QRegularExpression &gluedTagBefore()
{
    static const QRegularExpression pattern(
        u"^(?:(?:SH|SZ|HK|US|BJ)"_s + edgesOf(u"*") + u"(?:"_s + kLinkTags.toString() + u"|[通融转轉])?"_s + edgesOf(u"*")
            + u'|' + edgesOf(u"+") + anyTag() + edgesOf(u"*") + u"|(?:"_s + kLinkTags.toString() + u"))(?=\\p{Han})"_s,
        kUnicode);
    return pattern;
}

// The same after a name: inside a box's edge, or a link's tag.
const QRegularExpression &gluedTagAfter()
{
    static const QRegularExpression pattern(u"(?<=\\p{Han}|[A-Za-z])(?:"_s + edgesOf(u"+") + anyTag() + edgesOf(u"*") + u"|(?:"_s
                                                + kLinkTags.toString() + u"))$"_s,
                                            kUnicode);
    return pattern;
}

// What a diagonal watermark over the page leaves in a cell: an account's
// number, partly masked ("K3281****42").
const QRegularExpression &watermarkPiece()
{
    static const QRegularExpression pattern(uR"([A-Za-z]{1,2}\d{4,}[\d*]*(?![A-Za-z])|\*{2,}[\d*]*)"_s);
    return pattern;
}

} // namespace

bool isNameTag(QStringView word)
{
    // No tag runs longer than a badge, a box's edges and a link's three characters, nor holds another Han character.
    const bool tagCharacters = std::all_of(word.begin(), word.end(), [](QChar c) {
        return c.script() != QChar::Script_Han || kTagCharacters.contains(c) || c == u'股';
    });
    if (word.size() > 8 || !tagCharacters)
        return false;
    static const QRegularExpression tag(u"^(?i:SH|SZ|HK|US|BJ)?"_s + anyTag() + u"?$"_s);
    const QString bare = word.toString().remove(boxEdges());
    return !bare.isEmpty() && tag.match(bare).hasMatch();
}

QString tagMarket(QStringView tag)
{
    const QString bare = tag.toString().remove(boxEdges()).toLower();
    if (bare.startsWith(u"sh"_s) || bare.contains(u'沪') || bare.contains(u'滬') || bare.contains(u'科'))
        return u"sh"_s;
    if (bare.startsWith(u"sz"_s) || bare.contains(u'深') || bare.contains(u'创') || bare.contains(u'創'))
        return bare.contains(u"股通"_s) ? u"hk"_s : u"sz"_s;
    if (bare.startsWith(u"hk"_s) || bare.contains(u'港'))
        return u"hk"_s;
    if (bare.startsWith(u"us"_s) || bare.contains(u'美'))
        return u"us"_s;
    if (bare.startsWith(u"bj"_s) || bare.contains(u'北'))
        return u"bj"_s;
    return {};
}

QString gluedTag(QStringView name, bool front)
{
    if (UnicodeText::characterCount(name.toString()) < 3)
        return {};
    const QChar c = front ? name.front() : name.back();
    return kTagCharacters.contains(c) ? QString(c) : QString();
}

int shownTagSide(const QStringList &words)
{
    const auto name = std::find_if(words.begin(), words.end(), [](const QString &word) {
        return !isNameTag(word) && !trimmedOfPunctuation(word).isEmpty();
    });
    if (name == words.end())
        return 0;
    if (name != words.begin() || gluedTagBefore().match(*name).hasMatch())
        return -1;
    const bool after = std::any_of(name + 1, words.end(), [](const QString &word) { return isNameTag(word); });
    return after || gluedTagAfter().match(*name).hasMatch() ? 1 : 0;
}

bool isSectionLabel(QStringView cell)
{
    static constexpr std::array sections{u"沪深", u"滬深", u"沪市", u"深市", u"港股", u"美股", u"A股", u"B股", u"科创板",
                                         u"创业板", u"北交所", u"场内", u"场外"};
    return std::any_of(sections.begin(), sections.end(), [&](const char16_t *word) { return cell.contains(QStringView(word)); })
        && isLabel(cell);
}

QString cleanSecurityName(const QString &nameCell, const NameContext &context)
{
    return cleanSecurityName(tokensOf(nameCell), context);
}

QString cleanSecurityName(const QList<Token> &nameCell, const NameContext &context)
{
    // The words before the cell's first figure, past a code it starts with.
    QStringList words;
    bool digitCode = context.digitCode;
    for (const Token &token : nameCell) {
        if (token.kind == TokenKind::Code) {
            digitCode = true;
            if (words.isEmpty() || std::all_of(words.begin(), words.end(), [](const QString &w) { return isBadge(w); })) {
                words.clear();
                continue;
            }
            break;
        }
        if (token.kind != TokenKind::Word)
            break;
        words.append(token.text);
    }
    const auto isNoise = [](const QString &word) { return trimmedOfPunctuation(word).isEmpty(); };
    // A Latin letter and digits standing apart ("K3") is a watermark's piece too.
    static const QRegularExpression pieceApart(uR"(^[A-Za-z]\d+[\d*]*$)"_s);
    const auto numbered = [](const QString &word) {
        return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit() || c == u'*'; });
    };
    words.removeIf([&](const QString &word) { return numbered(word) && pieceApart.match(word).hasMatch(); });
    for (QString &word : words)
        if (numbered(word))
            word.remove(watermarkPiece());
    words.removeIf(isNoise);
    // Tags standing apart, and a chevron's "J" after a fund's name.
    const qsizetype before = words.size();
    words.removeIf([](const QString &word) { return isNameTag(word); });
    bool tagged = words.size() < before;
    if (words.size() > 1 && words.last() == u"J")
        words.removeLast();
    // A ticker standing apart after a Chinese name is no part of it, nor one
    // before it where the page sets tickers apart; a Latin word of an
    // A-share's name is ("TCL 中环").
    if (!digitCode && words.size() >= 2) {
        if (context.tickersApart && mayBeTicker(words.first()) && hasHan(words.mid(1).join(u' ')))
            words.removeFirst();
        else if (mayBeTicker(words.last()) && hasHan(words.mid(0, words.size() - 1).join(u' ')))
            words.removeLast();
    }
    QString name = words.join(u' ');
    // Tags glued to the name: with a badge or a box's edge, or a link's; a
    // bare one where the page glues them.
    // One tag a name: a bare one only where none stood apart ("美兰空港 [港"). A name that starts and ends
    // with characters of its own (Han but a tag's, not an edge's) holds no glued one.
    const qsizetype length = name.size();
    const auto own = [](QChar c) { return c.script() == QChar::Script_Han && !kTagCharacters.contains(c) && c != u'港'; };
    if (!name.isEmpty() && !own(name.front()))
        name.remove(gluedTagBefore());
    if (!name.isEmpty() && !own(name.back()))
        name.remove(gluedTagAfter());
    tagged = tagged || name.size() < length;
    if (!tagged && context.tagFront && !gluedTag(name, true).isEmpty())
        name.remove(0, 1);
    else if (!tagged && context.tagBack && !gluedTag(name, false).isEmpty())
        name.chop(1);
    // A ticker glued after a Chinese name ("联邦快递FDX"), not a fund's suffix ("人工智能AIETF").
    static const QRegularExpression gluedTicker(uR"((?<=\p{Han})[A-Z]{2,5}(?:\.[A-Z]{1,2})?$)"_s, kUnicode);
    if (!digitCode) {
        const QRegularExpressionMatch glued = gluedTicker.match(name);
        if (glued.hasMatch() && !fundSuffix().match(glued.captured()).hasMatch())
            name.truncate(glued.capturedStart());
    }
    name.remove(u'…');
    name.remove(u"..."_s);
    return trimmedOfPunctuation(name);
}

bool isSecurityName(const QString &name)
{
    static const QRegularExpression nameCharacter(uR"([\p{Han}A-Za-z])"_s, kUnicode);
    static const QRegularExpression sentence(uR"([，,。？?！!；;])"_s);
    return UnicodeText::characterCount(name) >= 2 && name.contains(nameCharacter) && !name.contains(sentence)
        && !isCodeAlone(name) && !isLabel(name);
}

} // namespace PositionScreenshotOCR
