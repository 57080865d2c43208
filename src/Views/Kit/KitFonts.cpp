/*
 * Names the font families for text and figures and applies them to the application font or a given
 * one.
 */
#include "Views/Kit/KitFonts.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

namespace KitFonts {

QStringList textFamilies()
{
    return {u"Noto Sans CJK SC"_s, u"DejaVu Sans"_s};
}

QStringList figureFamilies()
{
    return {u"DejaVu Sans Mono"_s, u"Noto Sans Mono CJK SC"_s};
}

void install()
{
    QFont font = QApplication::font();
    font.setFamilies(textFamilies());
    QApplication::setFont(font);
}

QFont monospaced(QFont font)
{
    // The hint counts only when none of the named families is found.
    font.setStyleHint(QFont::Monospace);
    font.setFamilies(figureFamilies());
    return font;
}

} // namespace KitFonts
