/*
 * Counts a sprite skin's frames per state, asking the imported registry on each call and caching
 * only the counts probed from image resources.
 */
#include "Pet/PetFrameProbe.h"

#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetImageResources.h"

#include <QHash>

namespace PetFrameProbe {

namespace {
QHash<QString, int> &cache()
{
    static QHash<QString, int> counts;
    return counts;
}
} // namespace

int frameCount(const QString &skin, const QString &state)
{
    if (const auto imported = ImportedPetRegistry::frameCount(skin, state))
        return *imported;
    const QString key = skin + u'|' + state;
    if (const auto it = cache().constFind(key); it != cache().cend())
        return *it;
    const QString prefix = QStringLiteral("skin_") + skin + u'_' + state + u'_';
    int count = 0;
    // Stops at the first gap: frames 0, 1 and 3 give 2.
    while (count < maximumFrames && PetImageResources::contains(prefix + QString::number(count)))
        ++count;
    // Zero is kept as well, so frames added later go unseen until clearCache().
    cache().insert(key, count);
    return count;
}

void clearCache()
{
    cache().clear();
}

} // namespace PetFrameProbe
