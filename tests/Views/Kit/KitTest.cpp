/*
 * Checks the kit's widgets and drawing helpers by painting them offscreen or in a real window and
 * reading the pixels back, with accessibility queries, focus changes and clicks where behaviour
 * matters. The backdrop tests stack striped see-through layers in a shown window and compare
 * screen grabs, so they need a display. Tests of single widgets and icons render onto an image and
 * compare chosen pixels, mostly within a tolerance. Drawing that must match exactly is done twice
 * from the same start, once through the kit and once through a reference path, and the images are
 * compared. The menu, tooltip, scroll area and translation tests rely on hooks installed for the
 * whole application, which stay in place after the test that installs them.
 */
#include "Views/Kit/BackdropPatch.h"
#include "Views/Kit/CapsuleLabel.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/KeyboardFocus.h"
#include "Views/Kit/KitAccessibility.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitMenus.h"
#include "Views/Kit/KitTranslations.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"
#include "Views/Kit/RoundedCard.h"
#include "Views/Kit/ShapeMask.h"

#include "support/WidgetPixels.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using WidgetPixels::near;

namespace {

// The share of pixels with some coverage.
double coverage(const QImage &image)
{
    // A pixel counts as covered at any alpha above 0, so the faint edge of an antialiased shape
    // weighs as much as its middle. The image must not be empty, or the division below is 0 by 0.
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0;
    return double(covered) / (image.width() * image.height());
}

// The widget alone on a transparent image, at its size hint.
QImage grabbed(QWidget &widget)
{
    // The tests read fixed pixel positions, which hold only at the size the widget asks for
    // itself.
    widget.resize(widget.sizeHint());
    return WidgetPixels::rendered(widget);
}

// A see-through layer: a rounded plate ruled with one-pixel stripes, each of
// its own hue, so a backdrop taken from anywhere else shows.
class RuledLayer final : public QWidget {
public:
    RuledLayer(QColor plate, Qt::Orientation stripes, double radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_plate(plate)
        , m_stripes(stripes)
        , m_radius(radius)
    {
        // Without a filled background, the corners outside the rounded plate and the plate's own
        // transparency let the layer below show through.
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Counts paint events, so a test can set it to 0 and then tell whether a repaint reached this
    // layer.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(m_plate);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        const bool across = m_stripes == Qt::Horizontal;
        // One stripe every 3 pixels, each 21 degrees of hue from the last: at 3 gives 21, at 54
        // gives 378 % 360 = 18. The hues repeat only after 360 pixels, the widest window used
        // here, so a shift by whole stripes still shows. Horizontal stripes are half clear, so
        // vertical ones beneath them stay visible; vertical ones are opaque.
        for (int at = 0; at < (across ? height() : width()); at += 3) {
            const QColor hue = QColor::fromHsv(at * 7 % 360, 200, 230, across ? 120 : 255);
            painter.fillRect(across ? QRect(0, at, width(), 1) : QRect(at, 0, 1, height()), hue);
        }
    }

private:
    QColor m_plate;
    Qt::Orientation m_stripes;
    double m_radius;
};

// Paints nothing but what lies beneath it.
class BackdropOnly final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        // Whatever the patch draws is all this widget shows, so any error in its position or
        // blending becomes a visible difference.
        m_backdrop->paint(painter);
    }

private:
    BackdropPatch *m_backdrop = new BackdropPatch(*this);
};

// What the window shows now: its backing store, as repaints left it.
QImage onScreen(QWidget &window)
{
    // update() merely schedules a paint. Handling the pending events first puts it into the
    // backing store, or the grab would show the old picture.
    QCoreApplication::processEvents();
    // QImage's == also compares formats for most images, so each grab is brought to the same one.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Compares the window with the cell shown and with it hidden: a right backdrop makes the two grabs
// equal. The cell lies over both stripe directions, so an offset along either axis would show.
TEST(BackdropPatch, aWidgetPaintingOnlyItsBackdropIsUnseenAndRepaintsAlone)
{
    RuledLayer window(QColor(20, 24, 40), Qt::Vertical, 0);
    window.resize(320, 220);
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; the
    // other way round, the parent would try to delete an object on the stack.
    RuledLayer place(QColor(0, 0, 0, 90), Qt::Horizontal, 12, &window);
    place.setGeometry(10, 60, 300, 150);
    BackdropOnly cell(&place);
    cell.setGeometry(40, 20, 90, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Grabs with the cell, hides it, grabs again, then shows it once more, so the steps that
    // follow start from a visible cell. repaint() draws the whole window at once instead of
    // waiting for the event loop.
    const auto unseen = [&](const char *when) {
        const QImage with = onScreen(window);
        cell.hide();
        window.repaint();
        const QImage without = onScreen(window);
        cell.show();
        window.repaint();
        EXPECT_EQ(with, without) << when;
    };
    unseen("first shown");

    // A frame of the cell repaints the cell alone, and the same pixels.
    const QImage before = onScreen(window);
    // Reset after the grab above, which has already handled the pending paints, so what is counted
    // from here comes from the update() below.
    window.paints = place.paints = cell.paints = 0;
    cell.update();
    // The paint arrives through the event loop, so this keeps running it until the count is 1 or
    // the time is up.
    QTRY_COMPARE(cell.paints, 1);
    // Qt normally repaints the widgets under a see-through child before the child itself. Zero for
    // both layers shows that the cell drew its backdrop without them.
    EXPECT_EQ(window.paints, 0);
    EXPECT_EQ(place.paints, 0);
    // Equal pixels also rule out see-through colour being blended a second time over the previous
    // frame.
    EXPECT_EQ(onScreen(window), before);

    // Moved, its place grown or the window resized, it shows what now lies beneath it.
    cell.move(150, 90);
    unseen("moved");
    // The cell keeps its place in its parent but shifts in the window, from (160, 150) to (150,
    // 130), without being moved itself.
    place.setGeometry(0, 40, 320, 180);
    unseen("its parent resized");
    window.resize(360, 240);
    unseen("the window resized");
}

// The card's extra layer comes from a callback whose colour the test changes behind the patch's
// back. The old colour must stay through a plain repaint and go after invalidate().
TEST(BackdropPatch, aStillLayerIsKeptOverTheBackdropUntilInvalidated)
{
    RuledLayer window(QColor(20, 24, 40), Qt::Vertical, 0);
    window.resize(200, 100);
    QWidget card(&window);
    card.setGeometry(50, 30, 80, 40);
    // Captured by reference in the callback, so a later assignment changes what the next call
    // would draw.
    QColor plate(200, 60, 60, 128);
    auto *backdrop = new BackdropPatch(card, [&](QPainter &painter) { painter.fillRect(10, 10, 20, 20, plate); });
    // Paints the card from outside, as an event filter, so a plain QWidget can serve as the
    // patch's host.
    struct Painting final : QObject {
        BackdropPatch &backdrop;
        explicit Painting(BackdropPatch &b) : backdrop(b) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Everything but paint events goes on to the card as usual.
            if (event->type() != QEvent::Paint)
                return false;
            QPainter painter(static_cast<QWidget *>(watched));
            backdrop.paint(painter);
            // Returning true stops the event here, so the card's own paintEvent does not run after
            // this one.
            return true;
        }
    } painting(*backdrop);
    card.installEventFilter(&painting);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Window pixel (65, 45) is (15, 15) in the card, inside the 20-pixel plate that starts at (10,
    // 10). Pixel (55, 35) is (5, 5), outside it. Neither column is a multiple of 3, so both miss
    // the stripes and differ by the plate alone.
    const auto shown = [&] { return onScreen(window).pixel(65, 45); };
    const QRgb first = shown();
    EXPECT_NE(first, onScreen(window).pixel(55, 35)) << "the plate lies over the backdrop";
    plate = QColor(60, 200, 60, 128);
    card.update();
    EXPECT_EQ(shown(), first) << "kept";
    // The order matters: the kept drawing is dropped first, then a repaint is asked for, so that
    // paint calls the callback with the new colour.
    backdrop->invalidate();
    card.update();
    EXPECT_NE(shown(), first) << "drawn again";
}

// Paints the same box by mask and by the plain fill over identical backgrounds and demands equal
// images, with no tolerance for rounding.
TEST(RoundedBoxMask, laysDownTheVeryPixelsOfTheFillInAnyColour)
{
    struct Case {
        QRectF box;
        double radius;
        qreal ratio;
    };
    // A box on whole pixels, one with a fractional offset and width, whose edges are partly
    // covered, and one at two device pixels per unit.
    const Case cases[] = {{{0, 0, 84, 30}, 8, 1}, {{3, 2, 60.5, 24}, 12, 1}, {{0, 0, 84, 30}, 8, 2}};
    // Alphas of 0, 3, 254 and 255 sit at the ends of the range, where rounding in the blend is
    // most likely to differ.
    QList<QColor> fills{QColor(255, 71, 77, 41), QColor(51, 255, 143, 71), QColor(200, 200, 200, 3),
                        QColor(12, 34, 250, 254), QColor(255, 255, 255), QColor(90, 90, 90, 0)};
    // Adds 24 colours with alphas from 1 to 254. For a = 12 the products wrap to (188, 68, 124) at
    // alpha 12.
    for (int a = 1; a < 256; a += 11)
        fills.append(QColor(a * 37 % 256, a * 91 % 256, a * 53 % 256, a));
    for (const Case &c : cases) {
        // One mask serves all the fills of a case, so a change of colour on a mask already used is
        // tested too. A new case starts with a fresh one.
        RoundedBoxMask mask;
        for (const QColor &fill : fills) {
            // Over a busy background, as over the panel.
            QImage background(QSize(100, 40) * c.ratio, QImage::Format_ARGB32_Premultiplied);
            // From here the painter works in logical units: at ratio 2 the image is 200 by 80
            // pixels, and the 84 by 30 box covers 168 by 60 of them.
            background.setDevicePixelRatio(c.ratio);
            for (int y = 0; y < background.height(); ++y)
                for (int x = 0; x < background.width(); ++x)
                    background.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 13 % 256, (x + y) % 256, (x * y) % 256)));
            QImage filled = background;
            QImage masked = background;
            {
                // The inner block ends the painter, so drawing is finished before the images are
                // compared. The transparent outline leaves the fill as the sole thing drawn.
                QPainter painter(&filled);
                KitPainting::paintRoundedBox(painter, c.box, c.radius, fill, Qt::transparent);
            }
            {
                QPainter painter(&masked);
                mask.paint(painter, c.box, c.radius, fill);
            }
            EXPECT_EQ(masked, filled) << qPrintable(fill.name(QColor::HexArgb)) << " ratio " << c.ratio;
        }
    }
}

TEST(KitIcons, everySymbolIsOurOwnDrawingTintedToTheAskedColour)
{
    const QStringList names = KitIcons::names();
    for (const QString &symbol : {u"plus"_s, u"arrow.clockwise"_s, u"square.and.arrow.up"_s, u"moon.stars.fill"_s,
                                  u"pin"_s, u"pin.fill"_s, u"slider.horizontal.3"_s, u"gearshape.fill"_s, u"bag.fill"_s,
                                  u"ladybug.fill"_s, u"xmark"_s, u"chart.line.uptrend.xyaxis"_s, u"doc.text.fill"_s,
                                  u"square.and.arrow.down"_s, u"doc.on.doc"_s, u"folder"_s, u"eye.slash.fill"_s, u"eye.slash"_s})
        EXPECT_TRUE(names.contains(symbol)) << symbol.toStdString();

    // One 40-pixel cell per symbol; the icons are painted 24 wide with a margin of 8 on each side.
    QImage sheet(names.size() * 40, 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(20, 22, 30));
    QPainter sheetPainter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QImage icon = KitIcons::pixmap(names[i], 24, QColor(255, 72, 77)).toImage().convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_EQ(icon.size(), QSize(24, 24));
        // Something drawn, nothing filled edge to edge.
        EXPECT_GT(coverage(icon), 0.08);
        // Of the 576 pixels in a 24 by 24 icon, the two limits allow 47 to 460 with some coverage.
        EXPECT_LT(coverage(icon), 0.8);
        // Just the fully opaque pixels are held to the exact colour, since partly covered ones may
        // lose precision when premultiplied. The count must end above 0, or the colour check would
        // have passed without looking at anything.
        int opaque = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (qAlpha(icon.pixel(x, y)) == 255) {
                    ++opaque;
                    EXPECT_EQ(QColor(icon.pixel(x, y)), QColor(255, 72, 77));
                }
        EXPECT_GT(opaque, 0);
        KitIcons::paint(sheetPainter, names[i], QRectF(i * 40 + 8, 8, 24, 24), Qt::white);
    }
    // The painter must be done with the sheet before it is saved.
    sheetPainter.end();
    // A look at the whole set: TALLYPUP_ICON_SHEET=/tmp/icons.png
    if (const QString path = qEnvironmentVariable("TALLYPUP_ICON_SHEET"); !path.isEmpty())
        sheet.save(path);
    // An unknown name gives a null pixmap and not a blank one, so callers can tell it apart.
    EXPECT_TRUE(KitIcons::pixmap(u"no.such.symbol"_s, 24, Qt::white).isNull());
    EXPECT_FALSE(KitIcons::has(u"no.such.symbol"_s));
}

TEST(KitIcons, aScaledPainterGetsTheIconDrawnForItsPixels)
{
    // A poster drawn at twice its size: the 13-point symbol lands on 26 pixels,
    // and must look as one drawn at 26 pixels, not a 13-pixel one stretched.
    auto drawn = [](double scale, double side) {
        QImage image(26, 26, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        KitIcons::paint(painter, u"eye.slash.fill"_s, QRectF(0, 0, side, side), Qt::white);
        return image;
    };
    const QImage scaled = drawn(2, 13);
    const QImage direct = drawn(1, 26);
    // Antialiasing may differ slightly between the two, so a pixel counts as different when its
    // alpha is off by more than 24, and 4 of the 676 may be.
    int differing = 0;
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x)
            differing += std::abs(qAlpha(scaled.pixel(x, y)) - qAlpha(direct.pixel(x, y))) > 24;
    EXPECT_LE(differing, 4);
    // Two blank images would match as well; this makes sure something was drawn.
    EXPECT_GT(coverage(direct), 0.1);
}

// Tries three widths against a 20-pixel font whose smallest allowed size is 20 * 0.75 = 15: one
// that fits as it is, one that fits after shrinking, and one that is too narrow even at 15.
TEST(FittedText, shrinksToItsMinimumScaleThenCuts)
{
    const QFont font = KitPainting::pixelFont(20, QFont::DemiBold);
    const QString text = u"盘后交易"_s;
    const double full = QFontMetricsF(font).horizontalAdvance(text);

    const FittedText::Fit roomy = FittedText::fit(font, text, full + 5, 0.75);
    EXPECT_EQ(roomy.font.pixelSize(), 20);
    EXPECT_EQ(roomy.text, text);

    // 80 % of the width calls for a font near 16 pixels, still above the floor of 15, so the text
    // must stay whole.
    const FittedText::Fit squeezed = FittedText::fit(font, text, full * 0.8, 0.75);
    EXPECT_LT(squeezed.font.pixelSize(), 20);
    EXPECT_GE(squeezed.font.pixelSize(), 15);
    EXPECT_EQ(squeezed.text, text);
    EXPECT_LE(QFontMetricsF(squeezed.font).horizontalAdvance(squeezed.text), full * 0.8 + 0.01);

    // 40 % of the width would need about 8 pixels. The font stops at 15 and the text gives way,
    // ending in an ellipsis.
    const FittedText::Fit cut = FittedText::fit(font, text, full * 0.4, 0.75);
    EXPECT_EQ(cut.font.pixelSize(), 15);
    EXPECT_TRUE(cut.text.endsWith(u'…'));
}

TEST(FittedText, aShapedLineDrawsWhatDrawTextDraws)
{
    struct Case {
        QString text;
        int pixels;
        QFont::Weight weight;
        QRectF box;
        int alignment;
    };
    const Case cases[] = {
        {u"1,663.00"_s, 13, QFont::Medium, QRectF(4, 3, 80, 22), Qt::AlignLeft | Qt::AlignVCenter},
        {u"+1.23%"_s, 13, QFont::DemiBold, QRectF(2.5, 1.25, 61.5, 20), Qt::AlignHCenter | Qt::AlignVCenter},
        {u"贵州茅台 -0.80%"_s, 16, QFont::Bold, QRectF(0, 0, 90, 24), Qt::AlignHCenter | Qt::AlignVCenter},
        // Wider and taller than its box: clipped as drawText clips.
        {u"-12,345.678 腾讯控股"_s, 20, QFont::Medium, QRectF(3, 4, 50, 12), Qt::AlignLeft | Qt::AlignVCenter},
        {u"--"_s, 10, QFont::Normal, QRectF(1, 1, 40, 30), Qt::AlignRight | Qt::AlignBottom},
    };
    for (const Case &c : cases) {
        // Both ways share the font, pen, box and alignment, so a difference in the images can come
        // only from the shaped line itself.
        auto drawn = [&c](bool shaped) {
            QImage image(100, 36, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setFont(KitPainting::pixelFont(c.pixels, c.weight));
            painter.setPen(QColor(240, 80, 60, 200));
            if (shaped)
                FittedText::ShapedLine(painter.font(), c.text).draw(painter, c.box, c.alignment);
            else
                painter.drawText(c.box, c.alignment | Qt::TextSingleLine, c.text);
            return image;
        };
        const QImage expected = drawn(false);
        EXPECT_EQ(drawn(true), expected) << c.text.toStdString();
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::transparent);
        // Guards the comparison above, which two empty images would also pass.
        EXPECT_NE(expected, blank) << c.text.toStdString();
    }
}

TEST(IconButton, aFaintPlateWithItsIconAndTheTooltipAsItsName)
{
    IconButton button(u"xmark"_s, u"收起到宠物"_s);
    EXPECT_EQ(button.sizeHint(), QSize(28, 28));
    EXPECT_EQ(button.toolTip(), u"收起到宠物"_s);
    const QImage image = grabbed(button);
    // The plate: white at 5.5 %; the icon's centre: white at 68 %.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(4, 14)), QColor(255, 255, 255, 14), 4));
    // The plate's 5.5 % is alpha 14 and the icon's 68 % is 173. The icon blended over the plate
    // comes to about 178, which the wider tolerance of 12 takes in.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(14, 14)), QColor(255, 255, 255, 173), 12));

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"收起到宠物"_s);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Space);
    // One click each from the accessibility press, Return and Space: all three ways must set the
    // button off.
    EXPECT_EQ(clicks.count(), 3);
}

TEST(PillButton, aTabPillIsAPageTabThatTakesItsCheckedLook)
{
    PillButton tab(u"doc.text.fill"_s, u"交易记录"_s);
    tab.setRole(PillButton::Role::tab);
    tab.setCheckable(true);
    PillButton::Style plain;
    plain.fillTop = plain.fillBottom = QColor(255, 255, 255, 11);
    PillButton::Style selected = plain;
    selected.fillTop = selected.fillBottom = QColor(51, 255, 143, 56);
    tab.setStyle(plain);
    tab.setCheckedStyle(selected);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&tab);
    EXPECT_EQ(accessible->role(), QAccessible::PageTab);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"交易记录"_s);
    // The accessible state follows the checked state: false here, true once the press below has
    // checked the tab.
    EXPECT_FALSE(accessible->state().selected);
    EXPECT_TRUE(near(QColor::fromRgba(grabbed(tab).pixel(3, 14)), QColor(255, 255, 255, 11), 3));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(tab.isChecked());
    EXPECT_TRUE(accessible->state().selected);
    EXPECT_TRUE(near(QColor::fromRgba(grabbed(tab).pixel(3, 14)), QColor(51, 255, 143, 56), 3));
}

TEST(PillButton, aGradientRunsTopToBottomAndTheGlowLeavesRoomAroundThePlate)
{
    PillButton add(u"plus"_s, u"添加股票"_s);
    PillButton::Style style;
    style.fillTop = QColor(255, 71, 77);
    style.fillBottom = QColor(199, 20, 33);
    style.outline = Qt::transparent;
    style.shadow = QColor(255, 71, 77, 64);
    style.shadowBlur = 8;
    style.shadowOffset = {0, 3};
    add.setStyle(style);
    // The plate is asked for after the resize, so its rectangle belongs to the size that is then
    // painted and clicked.
    add.resize(add.sizeHint());
    const QRectF plate = add.plateRect();
    EXPECT_EQ(plate.height(), 28);
    EXPECT_GT(plate.top(), 0);
    const QImage image = grabbed(add);
    // Samples the same column just inside the top and bottom edges of the plate. With fills of
    // (255, 71, 77) and (199, 20, 33), both red and green must fall on the way down.
    const QColor top = QColor::fromRgba(image.pixel(int(plate.left()) + 3, int(plate.top()) + 1));
    const QColor bottom = QColor::fromRgba(image.pixel(int(plate.left()) + 3, int(plate.bottom()) - 2));
    EXPECT_GT(top.red(), bottom.red());
    EXPECT_GT(top.green(), bottom.green());
    // A press outside the plate (on the glow) does nothing.
    QSignalSpy clicks(&add, &QAbstractButton::clicked);
    // Point (1, 1) is inside the widget but outside the plate. The second click hits the plate's
    // centre, so a count of 1 means the first was ignored.
    QTest::mouseClick(&add, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(&add, Qt::LeftButton, {}, plate.center().toPoint());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(CapsuleLabel, paintsItsCapsuleAndTellsItsTooltipToScreenReaders)
{
    CapsuleLabel tag;
    CapsuleLabel::Style style;
    style.text = QColor(145, 82, 255);
    style.fill = QColor(145, 82, 255, 33);
    style.border = QColor(145, 82, 255, 61);
    tag.setStyle(style);
    tag.setText(u"盘后交易"_s);
    tag.setTooltipText(u"美股 · 美股交易日 2026-03-10 · 纽约时间"_s);
    const QImage image = grabbed(tag);
    // Two pixels down at mid-width is below the border and above the text, so the bare fill shows
    // there.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(image.width() / 2, 2)), QColor(145, 82, 255, 33), 3));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&tag);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"盘后交易"_s);
    // The label's name is its text, so the tooltip is told as the description; on the icon button,
    // which has no text, the tooltip is the name.
    EXPECT_EQ(accessible->text(QAccessible::Description), u"美股 · 美股交易日 2026-03-10 · 纽约时间"_s);
}

TEST(RoundedCard, fillsInsideItsRoundedCornersOnly)
{
    RoundedCard card;
    RoundedCard::Style style;
    style.fillStart = style.fillEnd = QColor(10, 20, 30);
    style.outline = Qt::transparent;
    style.cornerRadius = 12;
    card.setStyle(style);
    card.resize(100, 60);
    const QImage image = WidgetPixels::rendered(card);
    // The corner pixel's centre is about 16 from the centre of the corner's arc, well beyond the
    // radius of 12, so it must stay fully clear.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(QColor::fromRgba(image.pixel(50, 30)), QColor(10, 20, 30));
}

TEST(ScrollAreaAccessibility, aChildAskedForAsItsScrollBarHidesIsNoneInsteadOfAReadPastTheList)
{
    // Must come before the area's interface is asked for; the cast below checks that the kit's own
    // type was handed out.
    KitAccessibility::install();
    QScrollArea area;
    area.resize(200, 100);
    auto *content = new QWidget;
    // 400 high in an area 100 high needs the vertical bar, while 100 wide in 200 needs no
    // horizontal one.
    content->setMinimumSize(100, 400);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(dynamic_cast<KitAccessibility::ScrollAreaInterface *>(accessible), nullptr);
    ASSERT_TRUE(area.verticalScrollBar()->isVisible());
    EXPECT_EQ(accessible->childCount(), 2) << "the viewport and the vertical bar";
    QAccessibleInterface *bar = accessible->child(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(accessible->indexOfChild(bar), 1);
    EXPECT_EQ(bar->parent(), accessible);

    // A screen reader counted two children; the content then shrinks and the bar goes.
    content->setMinimumSize(100, 20);
    // The new minimum size takes effect through layout events, so these must run before the bar is
    // hidden.
    QApplication::processEvents();
    ASSERT_FALSE(area.verticalScrollBar()->isVisible());
    // Index 1 was valid a moment ago. A reader still holding the old count must get null for it,
    // as for a negative index.
    EXPECT_EQ(accessible->child(1), nullptr);
    EXPECT_EQ(accessible->child(-1), nullptr);
    EXPECT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->child(0)->object(), area.viewport());
}

TEST(KeyboardFocus, onlyFocusTheKeyboardMovedIsShown)
{
    QWidget window;
    auto *first = new QWidget(&window);
    auto *second = new QWidget(&window);
    for (QWidget *widget : {first, second})
        widget->setFocusPolicy(Qt::StrongFocus);
    const KeyboardFocus ring(second);
    window.show();
    window.activateWindow();
    // Focus reaches a widget only while its window is active, so without this wait the checks
    // below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    second->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ring.isShown()) << "a click";
    // Focus has to leave the second widget first: setFocus() on a widget that already has it sends
    // no new focus event, so the Tab reason would not arrive.
    first->setFocus(Qt::TabFocusReason);
    second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring.isShown());
    first->setFocus(Qt::BacktabFocusReason);
    EXPECT_FALSE(ring.isShown()) << "the focus moved on";
    second->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(ring.isShown());
}

namespace {

// A picture's median lightness (its background) and its brightest (its text).
std::pair<double, double> backgroundAndText(const QImage &image)
{
    // Sorts the lightness of all pixels and takes the middle and the last. The middle one is the
    // background as long as that fills more than half the picture. The image needs at least one
    // pixel.
    std::vector<double> values;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            values.push_back(image.pixelColor(x, y).lightnessF());
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

} // namespace

TEST(KitMenus, ourMenusAndQtsOwnAreDarkWithLightText)
{
    QLineEdit field;
    std::unique_ptr<QMenu> ours(KitMenus::menu(nullptr));
    ours->addAction(u"贵州茅台 · sh600519"_s);
    ours->addAction(u"腾讯控股 · hk00700"_s);
    // Qt's own menu, made after the kit's.
    std::unique_ptr<QMenu> qts(field.createStandardContextMenu());
    for (QMenu *menu : {ours.get(), qts.get()}) {
        // Gives the menu the size of its entries, so it can be grabbed without being shown.
        menu->adjustSize();
        const auto [background, text] = backgroundAndText(menu->grab().toImage());
        EXPECT_LT(background, 0.2);
        EXPECT_GT(text, 0.6);
    }
}

TEST(KitMenus, tooltipsAreDarkWithLightText)
{
    KitMenus::install();
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    QToolTip::showText(anchor.mapToGlobal(QPoint(20, 20)), u"锁定后关闭调试窗口、重启应用都会保持这个收益率"_s, &anchor);
    QWidget *tip = nullptr;
    // The tip is a window Qt makes itself, found by the object name Qt gives it. Each try sets the
    // pointer anew, so one that has been hidden is not kept.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QWidgetList shown = QApplication::topLevelWidgets();
        const auto found = std::find_if(shown.cbegin(), shown.cend(), [](const QWidget *w) {
            return w->objectName() == u"qtooltip_label"_s && w->isVisible();
        });
        tip = found == shown.cend() ? nullptr : *found;
        return tip != nullptr;
    }, 2000));
    const auto [background, text] = backgroundAndText(tip->grab().toImage());
    EXPECT_LT(background, 0.2);
    EXPECT_GT(text, 0.6);
    // Takes the tip down, so it does not stay up into the next test.
    QToolTip::hideText();
}

TEST(KitTranslations, qtsOwnDialogsSpeakChinese)
{
    ASSERT_TRUE(KitTranslations::install()) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u"查找范围："_s);
    // Built after install(), so the button's text is looked up with the translation in place.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"取消"_s);
}

TEST(KitIcons, theNewspaperShowsItsPrintedLinesAtSidebarSize)
{
    // At 16 pixels its lines and picture are cut right through, so it never reads as a plain block.
    const QImage image = KitIcons::pixmap(u"newspaper.fill"_s, 16, Qt::white).toImage().convertToFormat(QImage::Format_ARGB32);
    // Grows to the smallest rectangle around the nearly opaque pixels; joining a null rectangle
    // with the first pixel gives just that pixel.
    QRect page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200)
                page |= QRect(x, y, 1, 1);
    ASSERT_FALSE(page.isEmpty());
    // Counts nearly clear pixels at least 2 in from the page's edges, so rounded corners and soft
    // borders add little. A solid block would give 0. QRect's right() and bottom() are the last
    // pixels inside, hence <=.
    int cut = 0;
    for (int y = page.top() + 2; y <= page.bottom() - 2; ++y)
        for (int x = page.left() + 2; x <= page.right() - 2; ++x)
            cut += qAlpha(image.pixel(x, y)) < 60;
    EXPECT_GE(cut, 12);
}
