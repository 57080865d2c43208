/*
 * Feeds a market figure to its animation model and paints the model's state for the current
 * moment. set() passes on text, value and style, the model's change signal kicks the frame ticker,
 * and each paint asks the model for fill, colour and fade progress. Until the first showEvent()
 * sets m_appeared, set() also records the value through appear(), so it doesn't pulse. Fitted and
 * shaped lines are kept in a cache of two entries, enough for both texts of a fade.
 */
#include "Views/Dashboard/AnimatedMarketValueView.h"

#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Kit/BackdropPatch.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/FrameTicker.h"
#include "Views/Kit/KitPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

AnimatedMarketValueView::AnimatedMarketValueView(QWidget *parent)
    : QWidget(parent)
{
    DashboardAccessibility::install();
    // A pulse repaints the cell some thirty times; its parents need not repaint under it each time.
    m_backdrop = new BackdropPatch(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_frames = new FrameTicker(this, [this] { return m_model.isAnimating(ViewTransition::nowMs()); });
    connect(&m_model, &AnimatedMarketValue::changed, m_frames, &FrameTicker::kick);
}

void AnimatedMarketValueView::set(const QString &text, std::optional<double> value, const AnimatedMarketValue::Style &style)
{
    // NaN never equals itself, so two NaN values are matched separately; otherwise a cell holding
    // one would count as changed at every refresh. Two absent values already compare equal.
    const bool sameValue = value == m_model.value() || (value && m_model.value() && std::isnan(*value) &&
                                                        std::isnan(*m_model.value()));
    // A refresh that changes nothing repaints nothing.
    if (m_appeared && style == m_model.style() && text == m_model.text() && sameValue)
        return;
    // This must be read before setStyle() replaces the old width and height.
    const bool resized = style.width != m_model.style().width || style.height != m_model.style().height;
    m_model.setStyle(style);
    // Off screen a new value is only noted: pulses begin once the cell is seen.
    if (!m_appeared)
        m_model.appear(value, style.baseColor);
    m_model.update(text, value);
    if (text != accessibleName())
        setAccessibleName(text);
    if (resized)
        updateGeometry();
    update();
}

QSize AnimatedMarketValueView::sizeHint() const
{
    const AnimatedMarketValue::Style &style = m_model.style();
    const QFont font = KitPainting::pixelFont(this->font(), int(std::round(style.fontSize)), style.weight);
    // A style without a height gets the font's line height. Both sides are rounded up, so 15.3
    // becomes 16 and the text isn't clipped.
    const double height = style.height.value_or(QFontMetricsF(font).height());
    return {int(std::ceil(style.width)), int(std::ceil(height))};
}

bool AnimatedMarketValueView::isAnimating() const
{
    return m_frames->isRunning();
}

void AnimatedMarketValueView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_appeared) {
        // Coming on screen takes note of the value and never pulses.
        m_appeared = true;
        m_model.appear(m_model.value(), m_model.style().baseColor);
    }
}

// Returns the cached line, or fits the text into the entry next in turn. Use the reference before
// calling again, because a later miss may overwrite that entry.
AnimatedMarketValueView::FitEntry &AnimatedMarketValueView::fitted(const QFont &font, const QString &text, double width,
                                                                  double minimumScale)
{
    for (FitEntry &entry : m_fits) {
        // The key holds every input of the fit, so a changed font, cell width or minimum scale
        // can't return an outdated line.
        if (entry.width == width && entry.minimumScale == minimumScale && entry.text == text && entry.font == font)
            return entry;
    }
    FitEntry &entry = m_fits[m_nextFit];
    // The index alternates between 0 and 1, so the old and new text of a fade don't push each
    // other out.
    m_nextFit = 1 - m_nextFit;
    entry = {text, font, width, minimumScale, FittedText::fit(font, text, width, minimumScale), std::nullopt};
    return entry;
}

void AnimatedMarketValueView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_backdrop->paint(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const AnimatedMarketValue::Style &style = m_model.style();
    // One reading of the clock serves the whole paint, so fill, text colour and fade belong to the
    // same moment.
    const qint64 now = ViewTransition::nowMs();
    const QRectF cell(rect());
    const QColor fill = m_model.fillColor(now);
    if (fill.alphaF() > 0)
        m_plate.paint(painter, cell, style.cornerRadius, fill);

    const QRectF textBox = cell.adjusted(style.horizontalPadding, 0, -style.horizontalPadding, 0);
    const QFont font = KitPainting::pixelFont(this->font(), int(std::round(style.fontSize)), style.weight);
    const int flags = (style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    const QColor colour = m_model.displayColor(now);
    const double progress = m_model.textProgress(now);
    // A fully faded text is skipped before it can take a cache entry. At a progress of 0.25 the
    // old text is drawn at 0.75 and the new one at 0.25; at 1 only the new one is drawn.
    auto draw = [&](const QString &text, double opacity) {
        if (text.isEmpty() || opacity <= 0)
            return;
        FitEntry &entry = fitted(font, text, textBox.width(), style.minimumScale);
        painter.setFont(entry.fit.font);
        painter.setPen(KitPainting::faded(colour, opacity));
        if (!entry.line)
            entry.line.emplace(painter.font(), entry.fit.text);
        entry.line->draw(painter, textBox, flags);
    };
    draw(m_model.previousText(), 1 - progress);
    draw(m_model.text(), progress);
}
