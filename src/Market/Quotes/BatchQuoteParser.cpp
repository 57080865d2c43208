#include "Market/Quotes/BatchQuoteParser.h"

#include "Foundation/Numbers.h"

#include <QStringDecoder>
#include <QVarLengthArray>

using namespace Qt::Literals::StringLiterals;

namespace BatchQuoteParser {

namespace {

QStringDecoder gb18030()
{
    return QStringDecoder("GB18030");
}

std::optional<double> fieldNumber(const QVarLengthArray<QStringView, 64> &fields, qsizetype index)
{
    if (index >= fields.size())
        return std::nullopt;
    return Numbers::parseDouble(fields[index]);
}

// A record names its own security in field 2: sh600519 carries 600519,
// hk00700 00700, usAAPL AAPL.OQ (ticker and exchange), usINX .INX.
bool codeMatchesKey(QStringView key, QStringView code)
{
    if (key.size() < 3)
        return false;
    const QStringView ticker = key.mid(2);
    code = code.trimmed();
    if (code.startsWith(u'.'))
        code = code.mid(1);
    if (code.compare(ticker, Qt::CaseInsensitive) == 0)
        return true;
    return key.left(2).compare(u"us", Qt::CaseInsensitive) == 0 && code.size() > ticker.size()
        && code.startsWith(ticker, Qt::CaseInsensitive) && code[ticker.size()] == u'.';
}

} // namespace

bool decoderAvailable()
{
    return gb18030().isValid();
}

Answer parse(const QByteArray &body)
{
    QStringDecoder decoder = gb18030();
    if (!decoder.isValid())
        return {};
    // Undecodable bytes only ever sit inside names; they become U+FFFD and the
    // keys and numbers around them still read.
    const QString text = decoder.decode(body);
    return parseText(text);
}

Answer parseText(QStringView text)
{
    Answer answer;
    QVarLengthArray<QStringView, 64> fields;
    for (QStringView record : text.tokenize(u';')) {
        const qsizetype equals = record.indexOf(u'=');
        const qsizetype open = record.indexOf(u'"');
        const qsizetype close = record.lastIndexOf(u'"');
        if (equals < 0 || open < 0 || close <= open || equals > open)
            continue;

        fields.clear();
        for (QStringView field : record.mid(open + 1, close - open - 1).tokenize(u'~'))
            fields.append(field);
        if (fields.size() <= 5)
            continue;

        QString key = record.left(equals).trimmed().toString();
        key.remove(u"v_s_"_s);
        key.remove(u"v_"_s);
        if (key.isEmpty())
            continue;
        ++answer.recordCount;
        // Another security's record under this key would price the holding with its numbers.
        if (!codeMatchesKey(key, fields[2]))
            continue;

        // Short records carry change and percent in fields 4 and 5, full ones in 31 and 32.
        const bool full = fields.size() >= 33;
        std::optional<QuoteValue> checked = QuoteValue::checked(
            fieldNumber(fields, 3), fieldNumber(fields, full ? 31 : 4), fieldNumber(fields, full ? 32 : 5));
        if (!checked)
            continue;

        // Every US symbol comes twice; the later record sets the price and
        // fills in only what the earlier one lacked, and only where the
        // borrowed number agrees with the later record's own.
        const auto earlier = answer.quotes.constFind(key);
        QuoteValue quote = *checked;
        if (earlier != answer.quotes.cend()) {
            for (std::optional<double> QuoteValue::*field : {&QuoteValue::change, &QuoteValue::percent}) {
                if (quote.*field || !(*earlier.*field))
                    continue;
                QuoteValue borrowed = quote;
                borrowed.*field = *earlier.*field;
                if (borrowed.isPlausible())
                    quote = borrowed;
            }
        }
        answer.quotes.insert(key, quote);
    }
    return answer;
}

} // namespace BatchQuoteParser
