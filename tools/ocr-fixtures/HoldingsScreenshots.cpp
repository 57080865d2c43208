#include "HoldingsScreenshots.h"

#include <QFont>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace OcrFixtures {

namespace {

struct Palette {
    QColor background, card, text, secondary, separator, gain, loss, bar;
};

Palette palette(Theme theme)
{
    if (theme == Theme::dark)
        return {QColor(0x0e, 0x0f, 0x12), QColor(0x1b, 0x1d, 0x22), QColor(0xe8, 0xea, 0xee),
                QColor(0x85, 0x8b, 0x94), QColor(0x2a, 0x2d, 0x33), QColor(0xf0, 0x56, 0x4f),
                QColor(0x2b, 0xb6, 0x73), QColor(0x16, 0x17, 0x1b)};
    return {QColor(0xf5, 0xf6, 0xf8), QColor(0xff, 0xff, 0xff), QColor(0x1f, 0x23, 0x29),
            QColor(0x8a, 0x90, 0x99), QColor(0xe8, 0xea, 0xed), QColor(0xe5, 0x40, 0x3b),
            QColor(0x13, 0xa3, 0x5a), QColor(0xfb, 0xfb, 0xfc)};
}

// Draws in points of the app's own layout; `scale` turns them into pixels.
class Canvas {
public:
    Canvas(QImage &image, double scale, Theme theme) : m_painter(&image), m_scale(scale), m_colors(palette(theme))
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.fillRect(image.rect(), m_colors.background);
    }

    const Palette &colors() const { return m_colors; }
    double width() const { return m_painter.device()->width() / m_scale; }
    double height() const { return m_painter.device()->height() / m_scale; }

    // Text whose vertical centre is at y, starting at x (left) or ending at x (right).
    void text(const QString &text, double x, double y, double size, const QColor &color,
              Qt::Alignment horizontal = Qt::AlignLeft, bool bold = false)
    {
        QFont font(u"Noto Sans CJK SC"_s);
        font.setPixelSize(qRound(size * m_scale));
        font.setBold(bold);
        m_painter.setFont(font);
        m_painter.setPen(color);
        const double span = 2000;
        const double left = horizontal == Qt::AlignRight ? x - span : horizontal == Qt::AlignHCenter ? x - span / 2 : x;
        m_painter.drawText(QRectF(left * m_scale, (y - size) * m_scale, span * m_scale, 2 * size * m_scale),
                           int(horizontal | Qt::AlignVCenter), text);
    }

    void rect(double x, double y, double w, double h, const QColor &color, double radius = 0)
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(x * m_scale, y * m_scale, w * m_scale, h * m_scale), radius * m_scale,
                            radius * m_scale);
        m_painter.fillPath(path, color);
    }

    void circle(double cx, double cy, double r, const QColor &color)
    {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(color);
        m_painter.drawEllipse(QPointF(cx * m_scale, cy * m_scale), r * m_scale, r * m_scale);
        m_painter.setBrush(Qt::NoBrush);
    }

    QColor changeColor(double change) const
    {
        return change > 0 ? m_colors.gain : change < 0 ? m_colors.loss : m_colors.text;
    }

private:
    QPainter m_painter;
    double m_scale;
    Palette m_colors;
};

double price(const Holding &h) { return h.quantity > 0 ? h.value / h.quantity : 0; }

QString quantity(double q) { return QString::number(q, 'f', 0); }

QString plain(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The phone's status bar, navigation bar, account card and tabs; returns where the table starts.
double phoneHeader(Canvas &c, const Palette &k, const QString &columns)
{
    const double w = c.width();
    c.text(u"9:41"_s, 24, 24, 16, k.text, Qt::AlignLeft, true);
    for (int i = 0; i < 4; ++i)
        c.rect(w - 98 + i * 6, 29 - 3 * i, 4, 4 + 3 * i, k.text, 1);
    c.rect(w - 62, 18, 26, 13, k.secondary, 4);
    c.rect(w - 60, 20, 18, 9, k.text, 2.5);

    c.text(u"‹"_s, 16, 68, 30, k.text);
    c.text(u"持仓"_s, w / 2, 68, 17, k.text, Qt::AlignHCenter, true);
    c.circle(w - 28, 68, 9, k.secondary);
    c.circle(w - 28, 68, 6.5, k.background);

    c.text(u"人民币账户 A股"_s, 18, 108, 13, k.secondary);
    c.rect(12, 126, w - 24, 110, k.card, 14);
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

    const QStringList headers = columns.split(u'|');
    const double edges[] = {18, 214, 298, w - 18};
    for (int i = 0; i < headers.size(); ++i)
        c.text(headers.at(i), edges[i], 298, 11, k.secondary, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    c.rect(0, 310, w, 0.7, k.separator);
    return 312;
}

void phoneTabBar(Canvas &c, const Palette &k)
{
    const double w = c.width();
    const double top = c.height() - 84;
    c.rect(0, top, w, 84, k.bar);
    c.rect(0, top, w, 0.7, k.separator);
    const QStringList tabs{u"首页"_s, u"行情"_s, u"自选"_s, u"交易"_s, u"资讯"_s, u"理财"_s};
    for (int i = 0; i < tabs.size(); ++i) {
        const double cx = w / tabs.size() * (i + 0.5);
        const bool current = tabs.at(i) == u"交易"_s;
        c.rect(cx - 11, top + 10, 22, 20, current ? k.gain : k.secondary, 6);
        c.text(tabs.at(i), cx, top + 42, 10, current ? k.gain : k.secondary, Qt::AlignHCenter);
    }
    c.rect(w / 2 - 67, c.height() - 13, 134, 5, k.text, 2.5);
}

// The phone page around a table of holdings; drawRow paints one row from its top.
void renderPhone(Canvas &c, const QString &columns, const QList<Holding> &holdings,
                 const std::function<void(const Holding &, double top)> &drawRow)
{
    const Palette &k = c.colors();
    double y = phoneHeader(c, k, columns);
    const double rowHeight = 54;
    for (const Holding &h : holdings) {
        c.text(h.name, 18, y + 18, 16, k.text, Qt::AlignLeft, true);
        drawRow(h, y);
        y += rowHeight;
        c.rect(18, y - 0.7, c.width() - 36, 0.7, k.separator);
    }
    phoneTabBar(c, k);
}

void renderPhoneTwoLine(Canvas &c, const QList<Holding> &holdings)
{
    const Palette &k = c.colors();
    const double right = c.width() - 18;
    renderPhone(c, u"名称/市值|现价/涨跌幅|持仓/可用|成本/盈亏"_s, holdings, [&](const Holding &h, double y) {
        const double cost = price(h) / (1 + h.change / 100 * 7);
        const double profit = h.value - cost * h.quantity;
        c.text(plain(price(h), 3), 214, y + 18, 15, c.changeColor(h.change), Qt::AlignRight);
        c.text(quantity(h.quantity), 298, y + 18, 15, k.text, Qt::AlignRight);
        c.text(plain(cost, 3), right, y + 18, 15, k.text, Qt::AlignRight);
        c.text(groupedAmount(h.value), 18, y + 39, 12, k.secondary);
        c.text(percent(h.change), 214, y + 39, 12, c.changeColor(h.change), Qt::AlignRight);
        c.text(quantity(h.quantity), 298, y + 39, 12, k.secondary, Qt::AlignRight);
        c.text(groupedAmount(profit, true), right, y + 39, 12, c.changeColor(profit), Qt::AlignRight);
    });
}

void renderPhoneOneLine(Canvas &c, const QList<Holding> &holdings)
{
    const Palette &k = c.colors();
    const double right = c.width() - 18;
    renderPhone(c, u"名称/代码|市值|涨跌幅|持仓"_s, holdings, [&](const Holding &h, double y) {
        c.text(groupedAmount(h.value), 214, y + 18, 15, k.text, Qt::AlignRight);
        c.text(percent(h.change), 298, y + 18, 15, c.changeColor(h.change), Qt::AlignRight);
        c.text(quantity(h.quantity), right, y + 18, 15, k.text, Qt::AlignRight);
        c.text(h.code, 18, y + 39, 11, k.secondary);
        c.text(plain(price(h), 3), 214, y + 39, 11, k.secondary, Qt::AlignRight);
    });
}

void renderDesktopTable(Canvas &c, const QList<Holding> &holdings)
{
    const Palette &k = c.colors();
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
    const double edges[] = {0.02, 0.26, 0.37, 0.47, 0.56, 0.65, 0.74, 0.86, 0.97};
    c.rect(0, 124, w, 28, k.card);
    for (int i = 0; i < headers.size(); ++i)
        c.text(headers.at(i), edges[i] * w, 138, 13, k.secondary, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    double y = 152;
    const double rowHeight = 32;
    for (int r = 0; r < holdings.size(); ++r) {
        const Holding &h = holdings.at(r);
        if (r % 2 == 1)
            c.rect(0, y, w, rowHeight, k.card);
        const double mid = y + rowHeight / 2;
        const double cost = price(h) / (1 + h.change / 100 * 5);
        const double profit = h.value - cost * h.quantity;
        const QStringList cells{h.name,
                                groupedAmount(h.value),
                                percent(h.change),
                                quantity(h.quantity),
                                quantity(h.quantity),
                                plain(cost, 3),
                                plain(price(h), 3),
                                groupedAmount(profit, true),
                                h.code};
        for (int i = 0; i < cells.size(); ++i) {
            const QColor color = i == 2 ? c.changeColor(h.change) : i == 7 ? c.changeColor(profit) : k.text;
            c.text(cells.at(i), edges[i] * w, mid, 14, color, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
        }
        y += rowHeight;
    }
    c.rect(0, y, w, 0.7, k.separator);
    c.text(u"共 "_s + QString::number(holdings.size()) + u" 条记录"_s, 24, y + 22, 12, k.secondary);
}

} // namespace

QString groupedAmount(double value, bool withSign)
{
    const qint64 cents = std::llround(std::fabs(value) * 100);
    QString whole = QString::number(cents / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    const QString sign = value < 0 && cents > 0 ? u"-"_s : withSign && cents > 0 ? u"+"_s : QString();
    return sign + whole + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

QString percent(double change)
{
    const QString digits = QString::number(std::fabs(change), 'f', 2);
    const bool zero = digits == u"0.00"_s;
    return (zero ? QString() : change < 0 ? u"-"_s : u"+"_s) + digits + u'%';
}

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

QImage render(const Screen &screen)
{
    QImage image(screen.size, QImage::Format_RGB32);
    // Phones draw at three pixels per point; desktops at one, scaled up with the window.
    const double scale = screen.layout == Layout::desktopTable ? screen.size.width() / 1440.0
                                                               : screen.size.width() / 390.0;
    Canvas canvas(image, scale, screen.theme);
    switch (screen.layout) {
    case Layout::phoneTwoLine:
        renderPhoneTwoLine(canvas, screen.holdings);
        break;
    case Layout::phoneOneLine:
        renderPhoneOneLine(canvas, screen.holdings);
        break;
    case Layout::desktopTable:
        renderDesktopTable(canvas, screen.holdings);
        break;
    }
    return image;
}

QJsonObject expected(const Screen &screen)
{
    QJsonArray rows;
    QJsonArray codes;
    for (const Holding &h : screen.holdings) {
        rows.append(QJsonObject{{u"name"_s, h.name}, {u"value"_s, h.value}, {u"change"_s, h.change}});
        if (screen.showsCodes())
            codes.append(h.code);
    }
    return {{u"imageSize"_s, QJsonObject{{u"width"_s, screen.size.width()}, {u"height"_s, screen.size.height()}}},
            {u"rows"_s, rows},
            {u"codes"_s, codes}};
}

} // namespace OcrFixtures
