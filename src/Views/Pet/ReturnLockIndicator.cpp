/*
 * Marks a return that isn't live, either as a bare padlock painted into someone else's view or as
 * a capsule widget with text. setSource() is the capsule's one way in: it stores the source and
 * value, sets the texts for screen readers and shows or hides the widget. Size and painting are
 * both worked out from that stored state.
 */
#include "Views/Pet/ReturnLockIndicator.h"

#include "ViewModels/Shared/Palette.h"
#include "Views/Kit/KitIcons.h"

#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int fontPixels = 9;
constexpr int glyphPixels = 10;
constexpr int padding = 6;
constexpr int gap = 3;
constexpr int capsuleHeight = 18;

} // namespace

namespace ReturnLockMark {

void paint(QPainter &painter, ReturnSource source, const QRectF &box, const QColor &colour)
{
    if (const auto glyph = ReturnSources::glyph(source))
        KitIcons::paint(painter, QString::fromLatin1(PetDrawing::glyphName(*glyph)), box, colour);
}

QColor tint(ReturnSource source)
{
    return source == ReturnSource::locked ? Palette::systemOrange() : Palette::white(0.78);
}

} // namespace ReturnLockMark

ReturnLockIndicator::ReturnLockIndicator(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The source starts as live, and setSource() returns early for an unchanged live source with
    // no text, so the hidden state has to be set here.
    hide();
}

// Shared by sizeHint() and paintEvent(), so the width measured is the width drawn.
QFont ReturnLockIndicator::labelFont() const
{
    QFont f = font();
    f.setPixelSize(fontPixels);
    f.setWeight(QFont::DemiBold);
    return f;
}

QString ReturnLockIndicator::shownText() const
{
    const QString label = ReturnSources::shortLabel(m_source);
    return m_returnText.isEmpty() ? label : label + u' ' + m_returnText;
}

void ReturnLockIndicator::setSource(ReturnSource source, const QString &returnText)
{
    if (source == m_source && returnText == m_returnText)
        return;
    m_source = source;
    m_returnText = returnText;
    const QString spoken = ReturnSources::shortLabel(source) + u"收益"_s + (returnText.isEmpty() ? QString() : u' ' + returnText);
    // The label's own text is what a screen reader reads; the capsule is painted.
    setText(ReturnSources::isStandIn(source) ? spoken : QString());
    setAccessibleName(text());
    setAccessibleDescription(ReturnSources::accessibleSuffix(source));
    setToolTip(source == ReturnSource::locked ? u"这是锁定的演示收益率，不是实时行情"_s
                                              : u"这是调试窗口的模拟收益率，不是实时行情"_s);
    setVisible(ReturnSources::isStandIn(source));
    // The width depends on the shown text, so the surrounding layout has to ask for sizeHint()
    // again.
    updateGeometry();
    update();
}

QSize ReturnLockIndicator::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // 6 + 10 + 3 + 6 is 25 pixels around the text, so a text 40 wide makes a capsule of 65×18.
    return {padding + glyphPixels + gap + metrics.horizontalAdvance(shownText()) + padding, capsuleHeight};
}

void ReturnLockIndicator::paintEvent(QPaintEvent *)
{
    if (!ReturnSources::isStandIn(m_source))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = ReturnLockMark::tint(m_source);
    QColor fill = tint;
    fill.setAlphaF(0.16f);
    // Half a pixel in on each side, so the one-pixel outline falls on whole pixels and isn't cut
    // at the widget's edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = tint;
    outline.setAlphaF(0.45f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // The glyph spans 6 to 16 across and 4 to 14 down, so the text below starts at 19.
    const QRectF glyphBox(padding, (capsuleHeight - glyphPixels) / 2.0, glyphPixels, glyphPixels);
    ReturnLockMark::paint(painter, m_source, glyphBox, tint);
    painter.setFont(labelFont());
    painter.setPen(tint);
    painter.drawText(QRectF(glyphBox.right() + gap, 0, width() - glyphBox.right() - gap, capsuleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
