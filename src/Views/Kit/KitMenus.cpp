/*
 * Derives one dark palette from the application's own and registers it for the QMenu class and for
 * tooltips. The menu factory runs that registration before it builds a menu, so callers need no
 * set-up call of their own, while menus built by Qt are covered once the registration has run.
 */
#include "Views/Kit/KitMenus.h"

#include <QApplication>
#include <QMenu>
#include <QToolTip>

namespace KitMenus {

QPalette palette()
{
    QPalette dark = QApplication::palette();
    const QColor panel = QColor::fromRgbF(0.10f, 0.11f, 0.14f);
    const QColor text = textColour();
    const QColor row = QColor::fromRgbF(0.22f, 0.24f, 0.30f);
    const QColor faint = QColor::fromRgbF(1, 1, 1, 0.35f);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Fusion fills a menu with its base colour and outlines it with a darker window colour.
        dark.setColor(group, QPalette::Base, panel);
        dark.setColor(group, QPalette::Window, panel);
        dark.setColor(group, QPalette::AlternateBase, panel);
        dark.setColor(group, QPalette::Button, panel);
        // A greyed entry differs by its text alone: white at 0.35 opacity against 0.88 for a
        // usable one.
        const bool disabled = group == QPalette::Disabled;
        dark.setColor(group, QPalette::Text, disabled ? faint : text);
        dark.setColor(group, QPalette::WindowText, disabled ? faint : text);
        dark.setColor(group, QPalette::ButtonText, disabled ? faint : text);
        dark.setColor(group, QPalette::Highlight, row);
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::ToolTipBase, panel);
        dark.setColor(group, QPalette::ToolTipText, text);
    }
    return dark;
}

QColor textColour()
{
    return QColor::fromRgbF(1, 1, 1, 0.88f);
}

void install()
{
    // The initialiser of a local static runs once, on the first call; later calls do nothing.
    static const bool installed = [] {
        QApplication::setPalette(palette(), "QMenu");
        QToolTip::setPalette(palette());
        return true;
    }();
    Q_UNUSED(installed);
}

QMenu *menu(QWidget *parent)
{
    install();
    return new QMenu(parent);
}

} // namespace KitMenus
