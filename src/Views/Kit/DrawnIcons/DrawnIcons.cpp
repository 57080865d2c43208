/*
 * Looks a symbol up in the line, shape and figure tables in that order, so the first match wins,
 * and an unknown name gives a null pointer.
 */
#include "Views/Kit/DrawnIcons/DrawnIcons.h"

namespace DrawnIcons {

const Draw *find(const QString &symbol)
{
    for (const QHash<QString, Draw> *family : {&lineIcons(), &shapeIcons(), &figureIcons()}) {
        if (const auto found = family->constFind(symbol); found != family->cend())
            return &*found;
    }
    return nullptr;
}

QStringList names()
{
    QStringList out;
    for (const QHash<QString, Draw> *family : {&lineIcons(), &shapeIcons(), &figureIcons()})
        out += family->keys();
    return out;
}

} // namespace DrawnIcons
