#pragma once

#include <QColor>

// The colours every window shares, apart from gains and losses (PriceColors):
// white, black or a colour at an opacity, and the named colours several
// windows use. Opacities are clamped to 0…1.
namespace Palette {

QColor white(double opacity);
QColor black(double opacity);
// The colour with its alpha set to `opacity`.
QColor withOpacity(QColor colour, double opacity);
// The colour with its own alpha multiplied by `share`.
QColor faded(QColor colour, double share);

// The platform's standard orange: switched-on alerts, futures, warnings, a
// locked demonstration return.
QColor systemOrange(double opacity = 1);
// The platform's standard green: an outcome that worked (a poster saved,
// brokerage keys that work).
QColor systemGreen(double opacity = 1);
// The bright green of trade actions and spot trades; the dashboard's selected tab.
QColor tradeActionGreen();

} // namespace Palette
