// Screenshot import: the recogniser reading our rendered holdings pages
// (image preparation included), and the parser on a long page.
#include "HoldingsScreenshots.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Platform/TextRecognition/PpOcrEngine.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One engine for the whole run, as the recogniser keeps one per worker.
PpOcrEngine &engine()
{
    static PpOcrEngine engine(QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR));
    return engine;
}

void BM_LoadModels(benchmark::State &state)
{
    const QImage blank = ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32));
    for (auto _ : state) {
        PpOcrEngine fresh(QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR));
        benchmark::DoNotOptimize(fresh.recognize(blank, [] { return false; }));
    }
}
BENCHMARK(BM_LoadModels)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arguments: the index of a page in OcrFixtures::screens().
void BM_RecognizeScreenshot(benchmark::State &state)
{
    const OcrFixtures::Screen screen = OcrFixtures::screens().at(int(state.range(0)));
    const QImage image = OcrFixtures::render(screen);
    engine().recognize(ScreenshotImage::prepared(image), [] { return false; }); // models loaded before timing
    qsizetype rows = 0;
    for (auto _ : state) {
        const RecognizedText text = engine().recognize(ScreenshotImage::prepared(image), [] { return false; });
        rows = PositionScreenshotOCR::positions(text.fragments).size();
    }
    state.SetLabel(QStringLiteral("%1 %2x%3").arg(screen.id).arg(image.width()).arg(image.height()).toStdString());
    state.counters["rows"] = double(rows);
    state.counters["expected"] = double(screen.holdings.size());
}
BENCHMARK(BM_RecognizeScreenshot)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// A scrolling capture: the first phone page six times over, one below the
// other (read in bands; the detector would see it whole a few pixels high).
void BM_RecognizeLongScreenshot(benchmark::State &state)
{
    const QImage screen = OcrFixtures::render(OcrFixtures::screens().at(0));
    QImage image(screen.width(), screen.height() * 6, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 6; ++i)
        painter.drawImage(0, i * screen.height(), screen);
    painter.end();
    const QImage prepared = ScreenshotImage::prepared(image);
    engine().recognize(prepared, [] { return false; }); // every size set up before timing
    qsizetype fragments = 0;
    for (auto _ : state)
        fragments = engine().recognize(prepared, [] { return false; }).fragments.size();
    state.SetLabel(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()).toStdString());
    state.counters["fragments"] = double(fragments);
}
BENCHMARK(BM_RecognizeLongScreenshot)->Unit(benchmark::kMillisecond)->Iterations(3);

// A desktop table of 50 holdings, ten cells a row: 500 fragments.
QList<PositionScreenshotOCR::Fragment> longPage()
{
    QList<PositionScreenshotOCR::Fragment> fragments;
    const QStringList names{u"贵州茅台"_s, u"沪深300ETF"_s, u"中信证券"_s, u"腾讯控股"_s, u"苹果"_s};
    for (int i = 0; i < 50; ++i) {
        const double mid = 0.97 - i * 0.019;
        const QStringList cells{names.at(i % names.size()) + QString::number(i),
                                QString::number(12345.6 + i * 101, 'f', 2),
                                QString::number((i % 9) - 4.5, 'f', 2) + u'%',
                                QString::number(100 * (i + 1)),
                                QString::number(100 * (i + 1)),
                                QString::number(10 + i * 1.5, 'f', 3),
                                QString::number(11 + i * 1.5, 'f', 3),
                                u"+"_s + QString::number(123.45 + i, 'f', 2),
                                u"+"_s + QString::number(1.5 + i * 0.1, 'f', 2) + u'%',
                                QString::number(600000 + i)};
        for (int c = 0; c < cells.size(); ++c)
            fragments.append({cells.at(c), QRectF(0.02 + c * 0.097, mid - 0.004, 0.08, 0.008)});
    }
    return fragments;
}

void BM_ParsePositions500Fragments(benchmark::State &state)
{
    const QList<PositionScreenshotOCR::Fragment> fragments = longPage();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = PositionScreenshotOCR::positions(fragments).size();
    state.counters["fragments"] = double(fragments.size());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ParsePositions500Fragments)->Unit(benchmark::kMicrosecond);

// A long screenshot of 150 holdings, 1170 px wide and 19000 high: a header,
// then two-line rows of a name over its code, value over quantity, the
// change, price over cost.
QList<PositionScreenshotOCR::Fragment> longScreenshot()
{
    const QSizeF size(1170, 19000);
    QList<PositionScreenshotOCR::Fragment> fragments;
    const auto cell = [&](const QString &text, double left, double top, double height) {
        fragments.append(PositionScreenshotOCR::Fragment::fromPixels(text, QRectF(left, top, 22.0 * text.size(), height), size));
    };
    for (const auto &[text, left] : {std::pair{u"名称/代码"_s, 40.0}, {u"市值/数量"_s, 440.0}, {u"涨跌幅"_s, 700.0}, {u"现价/成本"_s, 920.0}})
        cell(text, left, 80, 34);
    for (int i = 0; i < 150; ++i) {
        const double top = 160 + i * 125.0;
        const int shares = 1000 + i * 10;
        cell(u"股票"_s + QChar(u'甲' + i % 20) + QChar(u'乙' + i / 20), 40, top, 46);
        cell(QString::number(shares * 1.5, 'f', 2), 420, top, 46);
        cell(QString::number((i % 19) - 9.5, 'f', 2) + u'%', 700, top, 46);
        cell(u"1.500"_s, 940, top, 46);
        cell(QString::number(600000 + i), 40, top + 56, 32);
        cell(QString::number(shares), 500, top + 56, 32);
        cell(u"1.420"_s, 940, top + 56, 32);
    }
    return fragments;
}

void BM_ReadLongScreenshot150Rows(benchmark::State &state)
{
    const QList<PositionScreenshotOCR::Fragment> fragments = longScreenshot();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = PositionScreenshotOCR::table(fragments).positions.size();
    state.counters["fragments"] = double(fragments.size());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadLongScreenshot150Rows)->Unit(benchmark::kMillisecond);

} // namespace
