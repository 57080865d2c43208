/*
 * Shows one holding as a row of cells: name with code and session tag, chart, price, change, two
 * buttons and value. The cells are made once in the constructor; setMetrics sets fonts and column
 * sizes, setRow fills in the content, and relayout places everything by hand without a Qt layout.
 * The row keeps the last data it was given, so that its buttons can name the position they belong
 * to in their signals.
 */
#include "Views/Dashboard/PositionRowView.h"

#include "ViewModels/Dashboard/DashboardFrame.h"

#include "Views/Dashboard/AnimatedMarketValueView.h"
#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Dashboard/InteractivePositionSparklineView.h"
#include "Views/Dashboard/SessionTagView.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/KitPainting.h"

#include <cmath>

namespace Row = PositionRow;

namespace {

// Turns a button's look and the size set for the row into an icon button's style, then sets its
// symbol, state and texts.
void applyButton(IconButton *button, const Row::ActionButton &look, const Row::ButtonMetrics &metrics)
{
    IconButton::Style style;
    style.side = int(metrics.side);
    style.cornerRadius = metrics.cornerRadius;
    style.iconSide = int(metrics.symbolSize);
    style.icon = look.symbolColor;
    style.fill = look.fill;
    style.outline = look.outline;
    // A look with an opacity below 1 sets how faint the disabled button is, say 0.4; at 1 the
    // style keeps its own default.
    style.disabledOpacity = look.opacity < 1 ? look.opacity : style.disabledOpacity;
    button->setStyle(style);
    button->setSymbol(look.symbol);
    button->setEnabled(look.enabled);
    button->setToolTip(look.tooltip);
    if (button->accessibleName() != look.accessibleName)
        button->setAccessibleName(look.accessibleName);
}

} // namespace

PositionRowView::PositionRowView(QWidget *parent)
    : QWidget(parent)
{
    DashboardAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    m_name = new FittedLabel(QString(), this);
    m_name->setColor(DashboardFrame::defaultTextColor());
    m_code = new FittedLabel(QString(), this);
    m_tag = new SessionTagView(this);
    m_chart = new InteractivePositionSparklineView(this);
    m_price = new AnimatedMarketValueView(this);
    m_change = new AnimatedMarketValueView(this);
    m_edit = new IconButton(QString(), QString(), this);
    m_alert = new IconButton(QString(), QString(), this);
    m_value = new FittedLabel(QString(), this);
    m_value->setColor(DashboardFrame::defaultTextColor());
    m_value->setMinimumScale(0.72);
    // The position is read at the time of the click, so a row reused for another holding reports
    // the new one.
    connect(m_edit, &QAbstractButton::clicked, this, [this] { emit editRequested(m_row.position); });
    connect(m_alert, &QAbstractButton::clicked, this, [this] { emit priceAlertRequested(m_row.position); });
    // Comes last because setMetrics sets the fonts of the cells made above and places them.
    setMetrics(Row::full(150, 260));
}

// The button styles also depend on these metrics but are applied in setRow, so a change of metrics
// needs a setRow after it.
void PositionRowView::setMetrics(const Row::Metrics &metrics)
{
    if (metrics == m_metrics)
        return;
    m_metrics = metrics;
    m_name->setFont(KitPainting::pixelFont(font(), int(metrics.nameFontSize), QFont::DemiBold));
    m_code->setFont(KitPainting::monospacedPixelFont(int(metrics.codeFontSize), QFont::Normal));
    m_code->setColor(metrics.codeColor);
    m_value->setFont(KitPainting::pixelFont(font(), int(metrics.valueFontSize), QFont::Medium));
    relayout();
}

void PositionRowView::setRow(const Row::Row &row)
{
    // The cells whose own size hints decide where things go. Name, value, chart and buttons take
    // their widths from the metrics, so new content in them moves nothing.
    const auto sizes = [this] {
        return QList<QSize>{m_code->sizeHint(), m_tag->sizeHint(), m_price->sizeHint(), m_change->sizeHint()};
    };
    // Measured before any cell gets its new content, to have something to compare with at the end.
    const QList<QSize> before = sizes();
    m_name->setText(row.name);
    m_code->setText(row.code);
    m_tag->setLook(row.tag);
    m_chart->setInput(row.chart);
    m_price->set(row.priceText, row.price, row.priceStyle);
    m_change->set(row.changeText, row.changeValue, row.changeStyle);
    const Row::ButtonMetrics buttons = Row::buttonMetrics(m_metrics.compact);
    applyButton(m_edit, row.edit, buttons);
    applyButton(m_alert, row.alert, buttons);
    m_value->setText(row.valueText);
    if (row.accessibleName != accessibleName())
        setAccessibleName(row.accessibleName);
    m_row = row;
    // Cells move only when their own size changed (a longer code, another phase).
    if (sizes() != before)
        relayout();
}

void PositionRowView::relayout()
{
    const Row::Metrics &m = m_metrics;
    // Rounded up so that a fraction of a pixel does not cut off the last column.
    setFixedSize(int(std::ceil(Row::contentWidth(m))), int(m.height));
    const auto lefts = Row::columnLefts(m);
    const int h = int(m.height);
    auto left = [&lefts](Row::Column column) { return int(std::round(lefts[size_t(column)])); };

    // Name above the code line, the pair centred in the row.
    const int nameHeight = m_name->sizeHint().height();
    const int codeHeight = std::max(m_code->sizeHint().height(), m_tag->sizeHint().height());
    // In a row 48 high with a name of 16, a gap of 3 and a code line of 13, the pair starts at (48
    // - 16 - 3 - 13) / 2 = 8.
    const int top = (h - nameHeight - int(m.nameSpacing) - codeHeight) / 2;
    const int nameX = left(Row::Column::name);
    const int nameWidth = int(m.nameWidth);
    m_name->setGeometry(nameX, top, nameWidth, nameHeight);
    const int codeTop = top + nameHeight + int(m.nameSpacing);
    // A long code is held to the name column, so it cannot run into the chart.
    const int codeWidth = std::min(m_code->sizeHint().width(), nameWidth);
    m_code->setGeometry(nameX, codeTop, codeWidth, codeHeight);
    const int tagX = nameX + codeWidth + 5;
    // The tag gets what the code leaves of the column. With a name column of 150, a code 60 wide
    // puts the tag at 65 with up to 85 left; a code 148 wide would leave -3, so the width becomes
    // 0 and the tag disappears.
    const int tagWidth = std::max(0, std::min(m_tag->sizeHint().width(), nameX + nameWidth - tagX));
    const int tagHeight = m_tag->sizeHint().height();
    m_tag->setGeometry(tagX, codeTop + (codeHeight - tagHeight) / 2, tagWidth, tagHeight);

    const int chartHeight = int(m.chartHeight);
    m_chart->setGeometry(left(Row::Column::chart), (h - chartHeight) / 2, int(m.chartWidth), chartHeight);

    // These cells take their own size instead of the column's, which is why setRow watches their
    // size hints.
    auto centre = [h](QWidget *cell, int x) {
        const QSize size = cell->sizeHint();
        cell->setGeometry(x, (h - size.height()) / 2, size.width(), size.height());
    };
    centre(m_price, left(Row::Column::price));
    centre(m_change, left(Row::Column::change));

    const Row::ButtonMetrics buttons = Row::buttonMetrics(m.compact);
    const int side = int(buttons.side);
    const int buttonTop = (h - side) / 2;
    m_edit->setGeometry(left(Row::Column::actions), buttonTop, side, side);
    // Both buttons share the actions column: with a side of 22 and a spacing of 6 the second
    // starts 28 after the first.
    m_alert->setGeometry(left(Row::Column::actions) + side + int(buttons.spacing), buttonTop, side, side);

    const int valueHeight = m_value->sizeHint().height();
    m_value->setGeometry(left(Row::Column::value), (h - valueHeight) / 2, int(m.positionValueWidth), valueHeight);
}
