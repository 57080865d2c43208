// Quote services: parsing the answers a market refresh and a search receive.
#include "Market/Quotes/BatchQuoteParser.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/StockSearchParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// 200 symbols as a refresh asks for them: 130 A-shares and indices, 30 Hong
// Kong, 40 US (each US symbol answers twice, the second record in full).
QByteArray batchAnswer()
{
    // The 200 symbols give 240 records, 130 + 30 + 2 × 40, each ending in a quote mark, a
    // semicolon and a newline.
    QString text;
    for (int i = 0; i < 200; ++i) {
        const double price = 10 + i * 1.37;
        // Each short record puts three fields before this text, so the price lands at index 3, the
        // same place as in the full US record below.
        const QString numbers = QString::number(price, 'f', 2) + u"~-0.12~-0.85~123456~7890~~4567.89~GP-A~~"_s;
        if (i < 130) {
            // The index is padded to five digits and fills both markers: i = 7 gives v_s_sh600007
            // and the code 600007.
            text += u"v_s_sh6%1=\"1~贵州茅台~6%1~"_s.arg(i, 5, 10, QChar(u'0')) + numbers + u"\";\n"_s;
        } else if (i < 160) {
            text += u"v_s_hk%1=\"100~腾讯控股~%1~"_s.arg(i, 5, 10, QChar(u'0')) + numbers + u"\";\n"_s;
        } else {
            const QString ticker = u"T"_s + QString::number(i);
            text += u"v_s_us%1=\"200~苹果~%1.OQ~"_s.arg(ticker) + numbers + u"\";\n"_s;
            // Seventy fields, all 1.5 except the name and the price. The price is 0.50 above the
            // short record's, so the two can be told apart: for i = 160, 229.20 and 229.70.
            QStringList full(70, u"1.5"_s);
            full[1] = u"苹果公司"_s;
            full[3] = QString::number(price + 0.5, 'f', 2);
            text += u"v_us%1=\""_s.arg(ticker) + full.join(u'~') + u"\";\n"_s;
        }
    }
    QStringEncoder gbk("GB18030");
    // encode() returns a lazy object that refers to the encoder and the text; the conversion to
    // QByteArray runs here, while both still exist.
    return gbk.encode(text);
}

// One A-share trading day: 241 minutes.
QByteArray minuteTrendAnswer()
{
    QJsonArray rows;
    double price = 1688;
    auto add = [&](int hour, int minute) {
        // The steps run from -0.33 to +0.33 and cancel out over seven rows, so the price stays
        // close to 1688.
        price += (rows.size() % 7 - 3) * 0.11;
        // The row count is read before the append, so the first row is "0930 1687.67 0
        // 16876700.00". The cast to int matches %d, as qsizetype can be wider.
        rows.append(QString::asprintf("%02d%02d %.2f %d %.2f", hour, minute, price, int(rows.size()) * 137, price * 1e4));
    };
    for (int m = 9 * 60 + 30; m <= 11 * 60 + 30; ++m)
        add(m / 60, m % 60);
    // Both loops include their last minute: 121 rows in the morning and 120 from 13:01. Starting
    // at 13:00 would make 242.
    for (int m = 13 * 60 + 1; m <= 15 * 60; ++m)
        add(m / 60, m % 60);
    const QJsonObject series{{"data"_L1, rows}, {"date"_L1, u"20260309"_s}};
    const QJsonObject root{{"code"_L1, 0}, {"data"_L1, QJsonObject{{"sh600519"_L1, QJsonObject{{"data"_L1, series}}}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Twenty hits with their names as \u escapes, as the service writes them.
QByteArray searchAnswer()
{
    QStringList records;
    for (int i = 0; i < 20; ++i)
        records.append(u"sh~6005%1~\\u8d35\\u5dde\\u8305\\u53f0%1~gzmt~GP-A"_s.arg(i, 2, 10, QChar(u'0')));
    return (u"v_hint=\""_s + records.join(u'^') + u"\";"_s).toUtf8();
}

void BM_BatchQuotes200Symbols(benchmark::State &state)
{
    const QByteArray body = batchAnswer();
    for (auto _ : state) {
        auto answer = BatchQuoteParser::parse(body);
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    // Counted by one more parse after the loop, which keeps the counting out of the timing.
    state.counters["quotes"] = double(BatchQuoteParser::parse(body).quotes.size());
}
BENCHMARK(BM_BatchQuotes200Symbols);

void BM_MinuteTrendFullDay(benchmark::State &state)
{
    const QByteArray body = minuteTrendAnswer();
    // Must equal the symbol key that minuteTrendAnswer() writes.
    const QString symbol = u"sh600519"_s;
    for (auto _ : state) {
        auto trend = MinuteTrendParser::parse(body, symbol);
        benchmark::DoNotOptimize(trend);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["points"] = double(MinuteTrendParser::parse(body, symbol).values.size());
}
BENCHMARK(BM_MinuteTrendFullDay);

void BM_StockSearch20Hits(benchmark::State &state)
{
    const QByteArray body = searchAnswer();
    for (auto _ : state) {
        auto hits = StockSearchParser::parse(body);
        benchmark::DoNotOptimize(hits);
    }
    // The result is dereferenced unchecked, so the sample answer must remain one the parser
    // accepts.
    state.counters["kept"] = double(StockSearchParser::parse(body)->size());
}
BENCHMARK(BM_StockSearch20Hits);

} // namespace
