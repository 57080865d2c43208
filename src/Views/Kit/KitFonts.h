#pragma once

#include <QFont>
#include <QStringList>

// The font families every window draws with. They are named, not left to
// fontconfig's fallback, whose order changes with the fonts a machine has
// and its locale. The Han face comes first and draws Latin letters and
// digits too, so a name that mixes both ("阿里巴巴-W") is one face in one
// weight. Every family named here comes from a package the program depends
// on (fonts-noto-cjk, fonts-dejavu-core).
namespace KitFonts {

// Text: Noto Sans CJK SC, then DejaVu Sans for the few symbols it lacks.
QStringList textFamilies();
// Figures and codes: DejaVu Sans Mono, Han characters from Noto Sans Mono CJK SC.
QStringList figureFamilies();

// Once per program, before the first widget: the application's font takes
// the text families (every font a widget derives from it keeps them).
void install();

// `font` in the figure families, its size and weight kept.
QFont monospaced(QFont font);

} // namespace KitFonts
