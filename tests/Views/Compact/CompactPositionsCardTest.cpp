/*
 * Draws the positions card with enough holdings to make its list scroll, then measures the gap
 * between the coloured change figures and the scroll bar. Holdings and quotes are in the store
 * before the card is built and shown. The list is drawn into an image at 1x and 2x, and the gap is
 * found by searching that image for coloured pixels.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Compact/CompactPositionsCard.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class CompactPositionsCardTest : public MainViewFixture {
protected:
    MainViewModel view{store, debugState, viewSettings, false};
    QWidget owner;
};

// The list as drawn at a scale, in device pixels.
QImage renderedAt(QWidget &widget, int scale)
{
    // The image has scale times the widget's size in each direction, and the pixel ratio makes the
    // painter enlarge to match. Without the ratio, a 2x drawing would fill only the top left
    // quarter.
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(28, 30, 38));
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(CompactPositionsCardTest, whileTheListScrollsItsBarKeepsClearOfTheChanges)
{
    QList<Position> held;
    for (int i = 0; i < 6; ++i)
        held.append(holding(u"持仓%1"_s.arg(i), 9000 - 100 * i, u"sh60000%1"_s.arg(i)));
    store.holdings().setPositions(held);
    // Even rows gain and odd rows lose, so figures in both colours and of different widths are
    // measured.
    for (int i = 0; i < 6; ++i)
        quote(store.holdings().positions().at(i), i % 2 ? -2.35 : 1.5);
    CompactPositionsCard card(view, &owner);
    card.showBeside(QRect(300, 300, 120, 120));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QCoreApplication::processEvents();
    QScrollArea *list = card.list();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // In logical pixels; it is multiplied by the scale wherever it meets image coordinates.
    const int barLeft = bar->mapTo(list, QPoint()).x();

    for (int scale : {1, 2}) {
        const QImage image = renderedAt(*list, scale);
        if (scale == 2)
            image.save(QCoreApplication::applicationDirPath() + u"/positions-card-scrolling-2x-offscreen.png"_s);
        // The rightmost ink of the coloured changes, left of the bar.
        int rightmost = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < barLeft * scale; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Grey text and the background have nearly equal red and green, 28 and 30 for the
                // fill, so only the coloured figures pass 60.
                if (std::abs(c.red() - c.green()) > 60)
                    rightmost = std::max(rightmost, x);
            }
        }
        ASSERT_GE(rightmost, 0) << scale << "x: no change drawn";
        // The gap is 4 logical pixels. At 2x with the bar at 400 and the last ink at 391, 400 -
        // 392 = 8 just passes.
        EXPECT_GE(barLeft * scale - (rightmost + 1), 4 * scale)
            << scale << "x: the \"%\" ends " << barLeft * scale - (rightmost + 1) << " device pixels from the bar";
    }
}
