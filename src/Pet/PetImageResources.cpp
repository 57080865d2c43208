/*
 * Routes frame lookups by name to the installed source, or to the shared drawn frames while none
 * is installed.
 */
#include "Pet/PetImageResources.h"

#include "Pet/Art/SkinFrames.h"

namespace PetImageResources {

namespace {

// Returns the pointer by reference, so setSource() can assign through it.
PetImageSource *&installed()
{
    static PetImageSource *source = nullptr;
    return source;
}

PetImageSource &current()
{
    if (PetImageSource *source = installed())
        return *source;
    return SkinFrames::shared();
}

} // namespace

bool contains(const QString &name)
{
    return current().contains(name);
}

QImage image(const QString &name)
{
    return current().image(name);
}

void setSource(PetImageSource *source)
{
    installed() = source;
}

} // namespace PetImageResources
