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

        // Short records carry change and percent in fields 4 and 5, full ones in 31 and 32.
        const bool full = fields.size() >= 33;
        std::optional<QuoteValue> checked = QuoteValue::checked(
            fieldNumber(fields, 3), fieldNumber(fields, full ? 31 : 4), fieldNumber(fields, full ? 32 : 5));
        if (!checked)
            continue;

        // Every US symbol comes twice; the later record sets the price and
        // fills in only what the earlier one lacked.
        const auto earlier = answer.quotes.constFind(key);
        QuoteValue quote = *checked;
        if (earlier != answer.quotes.cend()) {
            if (!quote.change)
                quote.change = earlier->change;
            if (!quote.percent)
                quote.percent = earlier->percent;
        }
        answer.quotes.insert(key, quote);
    }
    return answer;
}

} // namespace BatchQuoteParser
