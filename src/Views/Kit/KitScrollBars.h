#pragma once

class QAbstractScrollArea;

// Thin, faint scroll bars for a dark panel, without arrows or a track. Set on
// the bars themselves, so the area's content keeps the plain style.
namespace KitScrollBars {

void applyDarkStyle(QAbstractScrollArea *area);

} // namespace KitScrollBars
