/*
 * Draws made-up holdings pages of a brokerage app and states what a text reader should find on
 * them. Screen values come from screens() or variedScreens(), built from fixed tables without
 * randomness; render() picks a layout, whose painter draws through Canvas in points rather than
 * pixels. encoded() turns the picture into file bytes, and saved() reads those bytes back, so
 * lossy compression shows in its result. expected() describes the same Screen as JSON, and since
 * painters and expectation both take names from printedName(), a shortened name agrees on both
 * sides. Row counts in variedScreens() depend on the header, row and footer heights used by the
 * painters.
 */
#include "HoldingsScreenshots.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace OcrFixtures {

namespace {

// Filled by position in palette(), so the order of the fields matters: gain stands before loss.
struct Palette {
    QColor background, card, text, secondary, separator, gain, loss, bar;
};

// Both base palettes have red for gain and green for loss. The gain colour also serves as the
// accent for the current tab and its underline, so those change with gainIsGreen too.
Palette palette(Theme theme, bool gainIsGreen)
{
    Palette colors = theme == Theme::dark
        ? Palette{QColor(0x0e, 0x0f, 0x12), QColor(0x1b, 0x1d, 0x22), QColor(0xe8, 0xea, 0xee),
                  QColor(0x85, 0x8b, 0x94), QColor(0x2a, 0x2d, 0x33), QColor(0xf0, 0x56, 0x4f),
                  QColor(0x2b, 0xb6, 0x73), QColor(0x16, 0x17, 0x1b)}
        : Palette{QColor(0xf5, 0xf6, 0xf8), QColor(0xff, 0xff, 0xff), QColor(0x1f, 0x23, 0x29),
                  QColor(0x8a, 0x90, 0x99), QColor(0xe8, 0xea, 0xed), QColor(0xe5, 0x40, 0x3b),
                  QColor(0x13, 0xa3, 0x5a), QColor(0xfb, 0xfb, 0xfc)};
    if (gainIsGreen)
        std::swap(colors.gain, colors.loss);
    return colors;
}

// Decides which parts of the Look apply to a text: a figure may take the separate figure font, a
// name obeys boldNames, and a label takes neither.
enum class Role { label, name, figure };

// Draws in points of the app's own layout; `scale` turns them into pixels.
class Canvas {
public:
    // The painter stays open on the image for the Canvas's whole life, so the image must outlive
    // it. The fill covers every pixel, which render() needs because a new QImage starts with
    // undefined contents.
    Canvas(QImage &image, double scale, Theme theme, const Look &look)
        : m_painter(&image), m_scale(scale), m_colors(palette(theme, look.gainIsGreen)), m_look(look)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.fillRect(image.rect(), m_colors.background);
    }

    const Palette &colors() const { return m_colors; }
    const Look &look() const { return m_look; }
    // A size of the rows' text and spacing, in points.
    double row(double size) const { return size * m_look.textScale; }
    // In points, not pixels: an image 1170 pixels wide at scale 3 gives 390.
    double width() const { return m_painter.device()->width() / m_scale; }
    double height() const { return m_painter.device()->height() / m_scale; }

    // Text whose vertical centre is at y, starting at x (left) or ending at x (right).
    void text(const QString &text, double x, double y, double size, const QColor &color,
              Qt::Alignment horizontal = Qt::AlignLeft, bool bold = false, Role role = Role::label)
    {
        // An empty figureFont means figures share the main font.
        QFont font(role == Role::figure && !m_look.figureFont.isEmpty() ? m_look.figureFont : m_look.font);
        // A name is bold only if both the caller and the look ask for it.
        if (role == Role::name)
            bold = bold && m_look.boldNames;
        // Font pixel sizes are whole numbers, so the scaled size is rounded: 15 points on a page
        // 1080 wide, at scale 2.77, is 41.5 and becomes 42.
        font.setPixelSize(qRound(size * m_scale));
        font.setBold(bold);
        m_painter.setFont(font);
        m_painter.setPen(color);
        // The box is far wider than any text drawn here, so nothing wraps, and the alignment alone
        // decides which part of the box lies on x. Right-aligned at 214, it runs from -1786 to
        // 214.
        const double span = 2000;
        const double left = horizontal == Qt::AlignRight ? x - span : horizontal == Qt::AlignHCenter ? x - span / 2 : x;
        // Twice the text size high and centred on y, which together with AlignVCenter puts the
        // middle of the line on y.
        m_painter.drawText(QRectF(left * m_scale, (y - size) * m_scale, span * m_scale, 2 * size * m_scale),
                           int(horizontal | Qt::AlignVCenter), text);
    }

    void rect(double x, double y, double w, double h, const QColor &color, double radius = 0)
    {
        // Filling a path takes its colour directly and leaves the painter's pen and brush alone. A
        // radius of 0 gives plain corners.
        QPainterPath path;
        path.addRoundedRect(QRectF(x * m_scale, y * m_scale, w * m_scale, h * m_scale), radius * m_scale,
                            radius * m_scale);
        m_painter.fillPath(path, color);
    }

    void circle(double cx, double cy, double r, const QColor &color)
    {
        // Without this the pen left by the last text would outline the circle. It is not restored,
        // as text() sets its own pen every time.
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(color);
        m_painter.drawEllipse(QPointF(cx * m_scale, cy * m_scale), r * m_scale, r * m_scale);
        m_painter.setBrush(Qt::NoBrush);
    }

    QColor changeColor(double change) const
    {
        // Exactly zero is neither gain nor loss and keeps the plain text colour.
        return change > 0 ? m_colors.gain : change < 0 ? m_colors.loss : m_colors.text;
    }

private:
    QPainter m_painter;
    double m_scale;
    Palette m_colors;
    Look m_look;
};

// A quantity of zero gives a price of 0 instead of a division by zero.
double price(const Holding &h) { return h.quantity > 0 ? h.value / h.quantity : 0; }

QString quantity(double q) { return QString::number(q, 'f', 0); }

// Without thousands separators, unlike groupedAmount(); the tables use it for price and cost.
QString plain(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The phone's status bar, navigation bar, account card and tabs; returns where the table starts.
double phoneHeader(Canvas &c, const Palette &k, const QString &columns)
{
    const double w = c.width();
    c.text(u"9:41"_s, 24, 24, 16, k.text, Qt::AlignLeft, true);
    // Four signal bars on a common base: the first is 4 high from y 29, the last 13 high from y
    // 20, and both end at 33.
    for (int i = 0; i < 4; ++i)
        c.rect(w - 98 + i * 6, 29 - 3 * i, 4, 4 + 3 * i, k.text, 1);
    c.rect(w - 62, 18, 26, 13, k.secondary, 4);
    c.rect(w - 60, 20, 18, 9, k.text, 2.5);

    c.text(u"‹"_s, 16, 68, 30, k.text);
    c.text(u"持仓"_s, w / 2, 68, 17, k.text, Qt::AlignHCenter, true);
    // A ring, made by covering the middle of a filled circle with the background colour, so the
    // order of the two calls matters.
    c.circle(w - 28, 68, 9, k.secondary);
    c.circle(w - 28, 68, 6.5, k.background);

    c.text(u"人民币账户 A股"_s, 18, 108, 13, k.secondary);
    c.rect(12, 126, w - 24, 110, k.card, 14);
    // The account figures are fixed text. They are not sums of the holdings and do not appear in
    // expected(), so a reader has to tell them from the table rows.
    c.text(u"总资产"_s, 28, 148, 12, k.secondary);
    c.text(u"当日参考盈亏"_s, 220, 148, 12, k.secondary);
    c.text(u"523,456.78"_s, 28, 176, 22, k.text, Qt::AlignLeft, true);
    c.text(u"+3,210.45"_s, 220, 176, 22, k.gain, Qt::AlignLeft, true);
    c.text(u"总市值"_s, 28, 204, 11, k.secondary);
    c.text(u"412,345.00"_s, 68, 204, 11, k.text);
    c.text(u"总盈亏"_s, 220, 204, 11, k.secondary);
    c.text(u"+23,456.70"_s, 260, 204, 11, k.gain);
    c.text(u"可用"_s, 28, 222, 11, k.secondary);
    c.text(u"111,111.78"_s, 68, 222, 11, k.text);
    c.text(u"可取"_s, 220, 222, 11, k.secondary);
    c.text(u"100,000.00"_s, 260, 222, 11, k.text);

    c.text(u"持仓股"_s, 18, 262, 15, k.text, Qt::AlignLeft, true);
    c.rect(24, 276, 32, 3, k.gain, 1.5);
    c.text(u"查看已清仓"_s, w - 18, 262, 12, k.secondary, Qt::AlignRight);

    // The titles come in one string parted by '|'. There may be at most four, one for each entry
    // of `edges`.
    const QStringList headers = columns.split(u'|');
    // The first is a left edge, the others right edges. The row painters repeat 214, 298 and width
    // minus 18 for their figures, so a column has to be moved in both places.
    const double edges[] = {18, 214, 298, w - 18};
    for (int i = 0; i < headers.size(); ++i)
        c.text(headers.at(i), edges[i], 298, 11, k.secondary, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    c.rect(0, 310, w, 0.7, k.separator);
    // variedScreens() subtracts the same 312 when it counts the rows that fit, so the two must
    // change together.
    return 312;
}

// Painted after the rows, so it covers whatever reaches into the bottom 84 points. variedScreens()
// leaves that height free.
void phoneTabBar(Canvas &c, const Palette &k)
{
    const double w = c.width();
    const double top = c.height() - 84;
    c.rect(0, top, w, 84, k.bar);
    c.rect(0, top, w, 0.7, k.separator);
    const QStringList tabs{u"首页"_s, u"行情"_s, u"自选"_s, u"交易"_s, u"资讯"_s, u"理财"_s};
    for (int i = 0; i < tabs.size(); ++i) {
        // The middle of the tab's equal share of the width: on 390 points six tabs take 65 each,
        // so the first is centred on 32.5 and the current one, index 3, on 227.5.
        const double cx = w / tabs.size() * (i + 0.5);
        const bool current = tabs.at(i) == u"交易"_s;
        c.rect(cx - 11, top + 10, 22, 20, current ? k.gain : k.secondary, 6);
        c.text(tabs.at(i), cx, top + 42, 10, current ? k.gain : k.secondary, Qt::AlignHCenter);
    }
    c.rect(w / 2 - 67, c.height() - 13, 134, 5, k.text, 2.5);
}

// The phone page around a table of holdings; drawRow paints one row from its top.
void renderPhone(Canvas &c, const Screen &screen, const QString &columns,
                 const std::function<void(const Holding &, double top)> &drawRow)
{
    // Refers to the palette inside the canvas, so it stays valid while the page is drawn.
    const Palette &k = c.colors();
    double y = phoneHeader(c, k, columns);
    // Grows with the look's text scale: 54 points at 1.0, 59.4 at 1.1.
    const double rowHeight = c.row(54);
    for (const Holding &h : screen.holdings) {
        // The name is drawn here because both phone layouts put it in the same place; drawRow adds
        // only the remaining texts of the row.
        c.text(printedName(screen, h), 18, y + c.row(18), c.row(16), k.text, Qt::AlignLeft, true, Role::name);
        drawRow(h, y);
        y += rowHeight;
        c.rect(18, y - 0.7, c.width() - 36, 0.7, k.separator);
    }
    phoneTabBar(c, k);
}

void renderPhoneTwoLine(Canvas &c, const Screen &screen)
{
    const Palette &k = c.colors();
    const QString &minus = c.look().minus;
    const double right = c.width() - 18;
    // Scales only the size of the text. Callers pass x unscaled, so the columns stay under their
    // titles when the rows' text grows.
    const auto figure = [&](const QString &text, double x, double y, double size, const QColor &color,
                            Qt::Alignment alignment) {
        c.text(text, x, y, c.row(size), color, alignment, false, Role::figure);
    };
    renderPhone(c, screen, u"名称/市值|现价/涨跌幅|持仓/可用|成本/盈亏"_s, [&](const Holding &h, double y) {
        // The holding has no cost for the painter to use, so one is made up from the day's change
        // times seven. A change of 1.23 divides the price by 1.0861: 1712.34 gives a cost of about
        // 1576.6.
        const double cost = price(h) / (1 + h.change / 100 * 7);
        // Taken from the made-up cost, so that value, quantity, cost and profit on one row fit
        // together. With 100 shares worth 171,234.00 at that cost it is about 13,574.
        const double profit = h.value - cost * h.quantity;
        figure(plain(price(h), 3), 214, y + c.row(18), 15, c.changeColor(h.change), Qt::AlignRight);
        figure(quantity(h.quantity), 298, y + c.row(18), 15, k.text, Qt::AlignRight);
        figure(plain(cost, 3), right, y + c.row(18), 15, k.text, Qt::AlignRight);
        figure(groupedAmount(h.value, false, minus), 18, y + c.row(39), 12, k.secondary, Qt::AlignLeft);
        figure(percent(h.change, minus), 214, y + c.row(39), 12, c.changeColor(h.change), Qt::AlignRight);
        // The available amount repeats the held quantity, as a Holding is drawn with no part of it
        // locked.
        figure(quantity(h.quantity), 298, y + c.row(39), 12, k.secondary, Qt::AlignRight);
        figure(groupedAmount(profit, true, minus), right, y + c.row(39), 12, c.changeColor(profit), Qt::AlignRight);
    });
}

// Differs from the two-line page in where the expected figures stand: value and change share the
// name's line in their own columns, and the code takes the place under the name.
void renderPhoneOneLine(Canvas &c, const Screen &screen)
{
    const Palette &k = c.colors();
    const QString &minus = c.look().minus;
    const double right = c.width() - 18;
    const auto figure = [&](const QString &text, double x, double y, double size, const QColor &color,
                            Qt::Alignment alignment) {
        c.text(text, x, y, c.row(size), color, alignment, false, Role::figure);
    };
    renderPhone(c, screen, u"名称/代码|市值|涨跌幅|持仓"_s, [&](const Holding &h, double y) {
        figure(groupedAmount(h.value, false, minus), 214, y + c.row(18), 15, k.text, Qt::AlignRight);
        figure(percent(h.change, minus), 298, y + c.row(18), 15, c.changeColor(h.change), Qt::AlignRight);
        figure(quantity(h.quantity), right, y + c.row(18), 15, k.text, Qt::AlignRight);
        figure(h.code, 18, y + c.row(39), 11, k.secondary, Qt::AlignLeft);
        figure(plain(price(h), 3), 214, y + c.row(39), 11, k.secondary, Qt::AlignRight);
    });
}

void renderDesktopTable(Canvas &c, const Screen &screen)
{
    // The desktop page has no frame shared with the phone pages; window bar, tools and totals are
    // drawn here at fixed heights, and only the table rows follow the text scale.
    const QList<Holding> &holdings = screen.holdings;
    const Palette &k = c.colors();
    const QString &minus = c.look().minus;
    const double w = c.width();
    c.rect(0, 0, w, 34, k.bar);
    c.circle(18, 17, 6, QColor(0xff, 0x5f, 0x57));
    c.circle(38, 17, 6, QColor(0xfe, 0xbc, 0x2e));
    c.circle(58, 17, 6, QColor(0x28, 0xc8, 0x40));
    c.text(u"网上交易 · 资金股份"_s, w / 2, 17, 13, k.secondary, Qt::AlignHCenter);
    c.rect(0, 34, w, 0.7, k.separator);

    const QStringList tools{u"买入"_s, u"卖出"_s, u"撤单"_s, u"持仓"_s, u"查询"_s};
    for (int i = 0; i < tools.size(); ++i)
        c.text(tools.at(i), 24 + i * 64, 58, 14, tools.at(i) == u"持仓"_s ? k.gain : k.text, Qt::AlignLeft, true);
    c.rect(0, 80, w, 0.7, k.separator);

    c.text(u"总资产"_s, 24, 104, 13, k.secondary);
    c.text(u"523,456.78"_s, 72, 104, 13, k.text, Qt::AlignLeft, true);
    c.text(u"总市值"_s, 220, 104, 13, k.secondary);
    c.text(u"412,345.00"_s, 268, 104, 13, k.text, Qt::AlignLeft, true);
    c.text(u"总盈亏"_s, w * 0.5, 104, 13, k.secondary);
    c.text(u"+23,456.70"_s, w * 0.5 + 48, 104, 13, k.gain, Qt::AlignLeft, true);
    c.text(u"可用"_s, w * 0.72, 104, 13, k.secondary);
    c.text(u"111,111.78"_s, w * 0.72 + 36, 104, 13, k.text, Qt::AlignLeft, true);

    // Column right edges as fractions of the width; the name column is left-aligned.
    const QStringList headers{u"证券名称"_s, u"市值"_s, u"涨跌幅"_s, u"持仓数量"_s, u"可用数量"_s,
                              u"成本价"_s, u"现价"_s, u"浮动盈亏"_s, u"证券代码"_s};
    // Runs parallel to `headers` above and `cells` below: nine entries in one order. The first is
    // a left edge and the others are right edges. On a width of 1440 points the value column ends
    // at 374.4.
    const double edges[] = {0.02, 0.26, 0.37, 0.47, 0.56, 0.65, 0.74, 0.86, 0.97};
    c.rect(0, 124, w, 28, k.card);
    for (int i = 0; i < headers.size(); ++i)
        c.text(headers.at(i), edges[i] * w, 138, 13, k.secondary, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    // Directly under the title band, which starts at 124 and is 28 high. The row count in
    // variedScreens() uses the same 152.
    double y = 152;
    const double rowHeight = c.row(32);
    for (int r = 0; r < holdings.size(); ++r) {
        const Holding &h = holdings.at(r);
        // Shades every second row, before its text is drawn so that the text stays on top.
        if (r % 2 == 1)
            c.rect(0, y, w, rowHeight, k.card);
        const double mid = y + rowHeight / 2;
        // Made up as on the phone page, but with a factor of five: a change of 2.22 divides the
        // price by 1.111.
        const double cost = price(h) / (1 + h.change / 100 * 5);
        const double profit = h.value - cost * h.quantity;
        const QStringList cells{printedName(screen, h),
                                groupedAmount(h.value, false, minus),
                                percent(h.change, minus),
                                quantity(h.quantity),
                                quantity(h.quantity),
                                plain(cost, 3),
                                plain(price(h), 3),
                                groupedAmount(profit, true, minus),
                                h.code};
        for (int i = 0; i < cells.size(); ++i) {
            // Index 2 is the day's change and index 7 the profit, so reordering the columns means
            // changing these numbers as well.
            const QColor color = i == 2 ? c.changeColor(h.change) : i == 7 ? c.changeColor(profit) : k.text;
            c.text(cells.at(i), edges[i] * w, mid, c.row(14), color, i == 0 ? Qt::AlignLeft : Qt::AlignRight,
                   false, i == 0 ? Role::name : Role::figure);
        }
        y += rowHeight;
    }
    c.rect(0, y, w, 0.7, k.separator);
    // Its place depends on where the last row ended. The 40 points that variedScreens() keeps free
    // below the table are for this line.
    c.text(u"共 "_s + QString::number(holdings.size()) + u" 条记录"_s, 24, y + 22, 12, k.secondary);
}

// Display width: a Han (or other wide) character counts two, the rest one.
int units(QChar ch) { return ch.unicode() >= 0x2e80 ? 2 : 1; }

} // namespace

// Formats the size and the sign separately, on whole cents. A negative value gets its minus even
// when withSign is false; withSign only adds the plus. For example, 1234567.80 becomes
// "1,234,567.80".
QString groupedAmount(double value, bool withSign, const QString &minus)
{
    // Rounding to cents before the sign is chosen keeps a value such as -0.004 from being printed
    // as a negative zero.
    const qint64 cents = std::llround(std::fabs(value) * 100);
    QString whole = QString::number(cents / 100);
    // Works from the right, so an inserted comma does not shift the places still to come:
    // "1234567" takes one at 4, then at 1. Stopping at 0 keeps "612" free of a leading comma.
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    const QString sign = value < 0 && cents > 0 ? minus : withSign && cents > 0 ? u"+"_s : QString();
    // The padding matters below ten cents: one cent gives "01", so 0.01 prints as "0.01".
    return sign + whole + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

QString percent(double change, const QString &minus)
{
    // Zero is judged on the rounded digits, not the number, so -0.001 prints "0.00%" without a
    // sign. Other changes carry one both ways, as in "+1.23%".
    const QString digits = QString::number(std::fabs(change), 'f', 2);
    const bool zero = digits == u"0.00"_s;
    return (zero ? QString() : change < 0 ? minus : u"+"_s) + digits + u'%';
}

// A small fixed set that covers the three layouts and both themes. Look and encoding are not given
// here, so these screens keep the defaults of Screen.
QList<Screen> screens()
{
    // A-shares, ETFs whose names hold digits or the word 证券, Hong Kong and US names.
    const QList<Holding> mainland{
        {u"贵州茅台"_s, u"600519"_s, 171234.00, 1.23, 100, 0},
        {u"沪深300ETF"_s, u"510300"_s, 45678.90, -0.85, 11000, 0},
        {u"中信证券"_s, u"600030"_s, 23456.70, 2.10, 1000, 0},
        {u"证券ETF"_s, u"512880"_s, 8765.40, -1.50, 8000, 0},
        {u"招商银行"_s, u"600036"_s, 34567.80, 0.00, 1000, 0},
        {u"中证500ETF"_s, u"510500"_s, 12000.00, 0.35, 2000, 0},
        {u"腾讯控股"_s, u"00700"_s, 56789.00, -2.34, 200, 0},
        {u"苹果"_s, u"AAPL"_s, 98765.43, 0.67, 500, 0},
    };
    const QList<Holding> growth{
        {u"宁德时代"_s, u"300750"_s, 40230.00, 3.05, 200, 0},
        {u"比亚迪"_s, u"002594"_s, 25608.00, -0.42, 100, 0},
        {u"创业板50ETF"_s, u"159949"_s, 6543.21, 1.18, 5000, 0},
        {u"美团-W"_s, u"03690"_s, 14250.00, -3.60, 100, 0},
        {u"小米集团-W"_s, u"01810"_s, 9876.50, 4.44, 500, 0},
        {u"纳指100ETF"_s, u"513100"_s, 30303.03, 0.91, 20000, 0},
        {u"英伟达"_s, u"NVDA"_s, 123456.78, -1.07, 900, 0},
        {u"特斯拉"_s, u"TSLA"_s, 77777.00, 2.22, 300, 0},
    };
    return {
        {u"phone-light-two-line"_s, Layout::phoneTwoLine, Theme::light, QSize(1170, 2532), mainland},
        {u"phone-dark-one-line"_s, Layout::phoneOneLine, Theme::dark, QSize(1170, 2532), growth},
        {u"desktop-light-table"_s, Layout::desktopTable, Theme::light, QSize(1440, 900), growth},
        {u"desktop-dark-table"_s, Layout::desktopTable, Theme::dark, QSize(1920, 1080), mainland},
    };
}

namespace {

struct Name {
    QString name;
    QString code;
};

// Names of every kind the apps show: plain A-shares, ETFs with digits and
// Latin letters, Hong Kong "-W" names, US names, and long fund names.
const QList<Name> &names()
{
    // Built on the first call and kept until the program ends, so holdingsFrom() can hold
    // references into it. A code is not unique: 588000 and 513050 each stand under a short and a
    // long name.
    static const QList<Name> names{
        {u"沪深300ETF"_s, u"510300"_s},   {u"中证A500"_s, u"159338"_s},        {u"恒生科技ETF"_s, u"513180"_s},
        {u"纳指ETF"_s, u"513300"_s},      {u"5G通信ETF"_s, u"515050"_s},       {u"贵州茅台"_s, u"600519"_s},
        {u"宁德时代"_s, u"300750"_s},     {u"比亚迪"_s, u"002594"_s},          {u"招商银行"_s, u"600036"_s},
        {u"腾讯控股"_s, u"00700"_s},      {u"美团-W"_s, u"03690"_s},           {u"小米集团-W"_s, u"01810"_s},
        {u"英伟达"_s, u"NVDA"_s},         {u"苹果"_s, u"AAPL"_s},              {u"特斯拉"_s, u"TSLA"_s},
        {u"中国平安"_s, u"601318"_s},     {u"五粮液"_s, u"000858"_s},          {u"科创50ETF"_s, u"588000"_s},
        {u"中证1000ETF"_s, u"512100"_s},  {u"上证50ETF"_s, u"510050"_s},       {u"红利低波ETF"_s, u"512890"_s},
        {u"黄金ETF"_s, u"518880"_s},      {u"半导体ETF"_s, u"512480"_s},       {u"中概互联网ETF"_s, u"513050"_s},
        {u"标普500ETF"_s, u"513500"_s},   {u"长江电力"_s, u"600900"_s},        {u"中国移动"_s, u"600941"_s},
        {u"万科A"_s, u"000002"_s},        {u"格力电器"_s, u"000651"_s},        {u"美的集团"_s, u"000333"_s},
        {u"阿里巴巴-W"_s, u"09988"_s},    {u"京东集团-SW"_s, u"09618"_s},      {u"微软"_s, u"MSFT"_s},
        {u"亚马逊"_s, u"AMZN"_s},         {u"中芯国际"_s, u"688981"_s},        {u"东方财富"_s, u"300059"_s},
        {u"紫金矿业"_s, u"601899"_s},     {u"迈瑞医疗"_s, u"300760"_s},        {u"创业板ETF"_s, u"159915"_s},
        {u"恒生医疗ETF"_s, u"513060"_s},  {u"光伏ETF"_s, u"515790"_s},         {u"H股ETF"_s, u"510900"_s},
        {u"华夏上证科创板50成份ETF"_s, u"588000"_s}, {u"易方达中证海外中国互联网50ETF"_s, u"513050"_s},
        {u"中证新能源汽车产业指数ETF"_s, u"515030"_s}, {u"国泰中证全指通信设备ETF"_s, u"515880"_s},
    };
    return names;
}

// Market values from a cent to just under ten million, and day changes both
// ways up to the limits, with zero among them.
const double kValues[] = {0.01,      7.35,       88.80,      612.40,     4321.57,   56789.10,
                          345678.92, 1234567.80, 9999999.99, 20418.66,   903.07,    150000.00,
                          72.05,     38560.40,   6543210.98, 1009.90,    268.31,    777777.77};
// Has 18 entries, as kValues does. holdingsFrom() steps through both with strides that share no
// factor with 18, so a change in length can make it skip entries.
const double kChanges[] = {-7.84, 1.23,  0.00,  -0.85, 10.02, -19.99, 3.05, -0.01, 0.47,
                           -2.34, 20.00, -4.60, 0.91,  -1.07, 6.66,   -9.98, 2.22, -0.30};
const double kQuantities[] = {1, 100, 200, 500, 1000, 2300, 10, 50000};

// Picks `count` rows by index arithmetic alone, so the same arguments give the same rows. Names
// run in order from `first` and wrap around, while values, changes and quantities move at their
// own pace and so meet in changing combinations.
QList<Holding> holdingsFrom(int first, int count, double maxValue)
{
    QList<Holding> holdings;
    for (int i = first; holdings.size() < count; ++i) {
        const Name &name = names().at(i % names().size());
        // A stride of 7 over 18 values reaches each of them once in 18 rows.
        double value = kValues[(i * 7) % std::size(kValues)];
        // Falls back to the first six values, of which the largest is 56789.10, so they must stay
        // below the smallest maxValue in use, 99999.99. Row 1 with that limit draws 1234567.80 and
        // takes 88.80 instead.
        if (value > maxValue)
            value = kValues[(i * 5 + 3) % 6];
        const double change = kChanges[(i * 5) % std::size(kChanges)];
        // Prices stay under a few thousand, as the price column has room for.
        double quantity = value < 1 ? 1 : kQuantities[i % std::size(kQuantities)];
        // Row 1 without the fallback has a value of 1234567.80 and 100 shares, a price of
        // 12345.68; one step to 1000 shares brings it to 1234.57. The quantity starts at 1 or
        // more, so the division is sound.
        while (value / quantity > 2000)
            quantity *= 10;
        holdings.append({name.name, name.code, value, change, quantity, 0});
    }
    return holdings;
}

// One appearance together with the pages to make of it; variedScreens() turns each size and
// encoding pair into a Screen of its own.
struct Style {
    QString name;
    Layout layout;
    Theme theme;
    Look look;
    double maxValue; // what the value column has room for
    QList<std::pair<QSize, Encoding>> pages;
};

Encoding jpeg(int quality) { return {"jpg", quality}; }

// Keeps the proportions of a 1170 by 2532 screen: a width of 1080 gives 2337.23, rounded to 2337.
QSize phone(int width) { return {width, int(std::lround(width * 2532.0 / 1170))}; }

} // namespace

QList<Screen> variedScreens()
{
    const Encoding png;
    const QString serif = u"Noto Serif CJK SC"_s;
    const QString wenQuanYi = u"WenQuanYi Micro Hei"_s;
    const QString dejaVu = u"DejaVu Sans"_s;
    const QString sans = u"Noto Sans CJK SC"_s;
    // nameLimit counts display units as printedName() does, so a Han character takes two. Styles
    // with enlarged phone text have smaller limits and a lower maxValue, because the columns do
    // not widen with the text. Designated initialisers must follow the order in which Look
    // declares its fields.
    const QList<Style> styles{
        {u"light-two-line"_s, Layout::phoneTwoLine, Theme::light, {.nameLimit = 14}, 1e7,
         {{phone(1080), png}, {phone(1170), png}, {phone(1170), jpeg(80)}, {phone(1290), png}}},
        {u"dark-two-line-green-up"_s, Layout::phoneTwoLine, Theme::dark,
         {.gainIsGreen = true, .minus = u"−"_s, .nameLimit = 14}, 1e7,
         {{phone(1080), png}, {phone(1170), png}, {phone(1170), jpeg(75)}, {phone(1242), png}}},
        {u"light-one-line"_s, Layout::phoneOneLine, Theme::light, {.boldNames = false, .nameLimit = 10}, 1e7,
         {{phone(1080), png}, {phone(1170), jpeg(80)}, {phone(1242), png}, {phone(1290), jpeg(85)}}},
        {u"dark-one-line"_s, Layout::phoneOneLine, Theme::dark, {.nameLimit = 10}, 1e7,
         {{phone(1080), png}, {phone(1170), png}, {phone(1170), jpeg(70)}, {phone(1290), png}}},
        {u"serif-two-line-large"_s, Layout::phoneTwoLine, Theme::light,
         {.font = serif, .textScale = 1.1, .minus = u"–"_s, .nameLimit = 11}, 99999.99,
         {{phone(1080), png}, {phone(1170), jpeg(80)}, {phone(1242), png}, {phone(1290), png}}},
        {u"wenquanyi-one-line-dark-green-up"_s, Layout::phoneOneLine, Theme::dark,
         {.font = wenQuanYi, .gainIsGreen = true, .minus = u"—"_s, .nameLimit = 10}, 1e7,
         {{phone(1080), png}, {phone(1170), png}, {phone(1242), png}, {phone(1290), jpeg(75)}}},
        {u"dejavu-figures-small"_s, Layout::phoneTwoLine, Theme::dark,
         {.font = sans, .figureFont = dejaVu, .boldNames = false, .textScale = 0.9, .nameLimit = 16}, 1e7,
         {{phone(1170), png}, {phone(1242), jpeg(85)}, {phone(1290), png}}},
        {u"large-one-line-light"_s, Layout::phoneOneLine, Theme::light,
         {.textScale = 1.25, .gainIsGreen = true, .minus = u"−"_s, .nameLimit = 8}, 99999.99,
         {{phone(1170), png}, {phone(1290), png}, {phone(1290), jpeg(70)}}},
        {u"desktop-light"_s, Layout::desktopTable, Theme::light, {.font = wenQuanYi, .nameLimit = 24}, 1e7,
         {{QSize(1440, 900), png}, {QSize(1920, 1080), jpeg(80)}}},
        {u"desktop-dark-green-up"_s, Layout::desktopTable, Theme::dark,
         {.figureFont = dejaVu, .textScale = 1.15, .gainIsGreen = true, .minus = u"−"_s, .nameLimit = 24}, 1e7,
         {{QSize(1440, 900), png}, {QSize(2560, 1440), jpeg(75)}}},
    };
    QList<Screen> screens;
    // Carried across all pages, so each page goes on in the name list where the last one stopped.
    int first = 0;
    for (const Style &style : styles) {
        for (const auto &[size, encoding] : style.pages) {
            Screen screen;
            screen.layout = style.layout;
            screen.theme = style.theme;
            screen.size = size;
            screen.look = style.look;
            screen.encoding = encoding;
            screen.style = style.name;
            screen.id = style.name + u'-' + QString::number(size.width());
            // Tells apart pages of one style and width that differ in encoding, such as
            // "light-two-line-1170" and "light-two-line-1170-q80". fileName() builds on this id.
            if (encoding.format != "png")
                screen.id += u"-q"_s + QString::number(encoding.quality);
            // Rows that fit between the header and the tab bar, or under the table's header.
            const bool desktop = style.layout == Layout::desktopTable;
            // The page height in points, with the same scale as render(): 2532 pixels at a width
            // of 1170 are 844. Of these 312 go to the header and 84 to the tab bar; the other 448
            // hold 8 rows of 54. A 1440 by 900 desktop keeps 708 points for 22 rows of 32.
            const double points = desktop ? size.height() / (size.width() / 1440.0) : size.height() / (size.width() / 390.0);
            const int rows = desktop ? int((points - 152 - 40) / (32 * style.look.textScale))
                                     : int((points - 312 - 84) / (54 * style.look.textScale));
            screen.holdings = holdingsFrom(first, rows, style.maxValue);
            // Must come after the rows were taken, since holdingsFrom() starts at the old value.
            first += rows;
            screens.append(std::move(screen));
        }
    }
    return screens;
}

QImage render(const Screen &screen)
{
    // The format has no transparency, and the pixels are undefined until the Canvas constructor
    // fills the background.
    QImage image(screen.size, QImage::Format_RGB32);
    // Phones draw at three pixels per point; desktops at one, scaled up with the window.
    const double scale = screen.layout == Layout::desktopTable ? screen.size.width() / 1440.0
                                                               : screen.size.width() / 390.0;
    Canvas canvas(image, scale, screen.theme, screen.look);
    switch (screen.layout) {
    case Layout::phoneTwoLine:
        renderPhoneTwoLine(canvas, screen);
        break;
    case Layout::phoneOneLine:
        renderPhoneOneLine(canvas, screen);
        break;
    case Layout::desktopTable:
        renderDesktopTable(canvas, screen);
        break;
    }
    return image;
}

// Lists the rows from top to bottom as they are drawn. Value and change are given as numbers, not
// as printed text, so the look's minus sign and the grouping do not show here.
QJsonObject expected(const Screen &screen)
{
    QJsonArray rows;
    QJsonArray codes;
    for (const Holding &h : screen.holdings) {
        rows.append(QJsonObject{{u"name"_s, readableName(screen, h)}, {u"value"_s, h.value}, {u"change"_s, h.change}});
        // The "codes" array is always present, but stays empty for a screen that does not show
        // codes.
        if (screen.showsCodes())
            codes.append(h.code);
    }
    return {{u"imageSize"_s, QJsonObject{{u"width"_s, screen.size.width()}, {u"height"_s, screen.size.height()}}},
            {u"rows"_s, rows},
            {u"codes"_s, codes}};
}

// Shortens a name as a narrow column would. Painters and expected() both depend on it, so a change
// here alters the picture and the expectation together.
QString printedName(const Screen &screen, const Holding &holding)
{
    const int limit = screen.look.nameLimit;
    // Zero or less means that names are not cut.
    if (limit <= 0)
        return holding.name;
    // Measured in full first, so a name that just fits gets no ellipsis: "沪深300ETF" is two Han
    // characters and six others, 10 units, and passes a limit of 10.
    int width = 0;
    for (const QChar ch : holding.name)
        width += units(ch);
    if (width <= limit)
        return holding.name;
    QString cut;
    width = 0;
    for (const QChar ch : holding.name) {
        // With a limit of 10, "恒生科技ETF" measures 11. Four Han characters and the E make 9 units,
        // the T would make 10, so the result is "恒生科技E…".
        if (width + units(ch) > limit - 1) // room for "…"
            break;
        width += units(ch);
        cut += ch;
    }
    return cut + u'…';
}

// The printed name without its ellipsis, so for a cut name only the part that can be seen is
// expected, as in "恒生科技E".
QString readableName(const Screen &screen, const Holding &holding)
{
    QString name = printedName(screen, holding);
    name.remove(u'…');
    return name;
}

// The format name doubles as the file extension, and encoded() passes the same name to the image
// writer.
QString fileName(const Screen &screen)
{
    return screen.id + u'.' + QString::fromLatin1(screen.encoding.format);
}

// Draws the screen anew on every call and returns the complete file contents, or an empty array
// when the writer fails.
QByteArray encoded(const Screen &screen)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, screen.encoding.format);
    // A negative quality stands for none given and leaves the writer at its own default.
    if (screen.encoding.quality >= 0)
        writer.setQuality(screen.encoding.quality);
    if (!writer.write(render(screen)))
        return {};
    return bytes;
}

// Returns the picture after a full trip through its file format, so a JPEG page carries its
// compression marks, which render() alone would not show. If encoding failed, there is nothing to
// read and the result is a null image.
QImage saved(const Screen &screen)
{
    QByteArray bytes = encoded(screen);
    // QBuffer works on the array itself rather than a copy, so `bytes` has to be a named variable
    // that outlives the reading.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, screen.encoding.format).read();
}

} // namespace OcrFixtures
