#pragma once

#include <QString>

class QHelpEvent;
class QWidget;

// The window of the tooltip Qt shows now, when it says `text`, to be moved
// where it covers nothing that matters; none otherwise.
QWidget *shownTooltip(const QString &text);

// Shows the widget's tooltip for this help event, for as long as the pointer
// stays on the widget, and lets the pointer through it: a tooltip over the
// next control would otherwise keep that control from the pointer, and its
// own tooltip from showing. The tooltip's window, or none.
QWidget *showTooltipLettingThePointerThrough(QWidget *widget, const QHelpEvent &event);
