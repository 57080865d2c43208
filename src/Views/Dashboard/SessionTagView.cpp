/*
 * Translates a session tag's look into the style, text and tooltip of a capsule label.
 */
#include "Views/Dashboard/SessionTagView.h"

#include <cmath>

SessionTagView::SessionTagView(QWidget *parent)
    : CapsuleLabel(parent)
{
}

void SessionTagView::setLook(const SessionTag::Look &look)
{
    // The first look may equal the default one; the still empty text shows that nothing was
    // applied yet, so it goes through.
    if (look == m_look && !text().isEmpty())
        return;
    m_look = look;
    CapsuleLabel::Style style;
    style.fontPixels = int(std::round(look.fontSize));
    style.weight = QFont::DemiBold;
    style.text = look.color;
    style.fill = look.fill;
    style.border = look.border;
    style.horizontalPadding = look.horizontalPadding;
    style.verticalPadding = look.verticalPadding;
    style.minimumScale = look.minimumScale;
    setStyle(style);
    setText(look.text);
    setTooltipText(look.tooltip);
}
