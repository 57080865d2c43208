#pragma once

class QImage;
class QPainter;

// The program's icon: the drawn mascot, a happy bull in the gain colour, on a
// rounded dusk-blue tile. The installed icons are drawn from it at build time
// (tools/app-icon); an uninstalled program draws its window icon from it.
namespace AppIcon {

// Paints the icon into the square (0, 0, side, side).
void paint(QPainter &painter, double side);
// The icon at one size, on a transparent background.
QImage image(int side);

} // namespace AppIcon
