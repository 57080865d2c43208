#pragma once

#include <QImage>
#include <QString>

// Where a built-in pet's frame images come from, looked up by name
// ("skin_<id>_<state>_<n>"). Asking whether a frame exists never draws it.
class PetImageSource {
public:
    virtual ~PetImageSource() = default;
    virtual bool contains(const QString &name) const = 0;
    // Null when there is no such frame.
    virtual QImage image(const QString &name) = 0;
};

// The application's pet images: our drawn frames unless a test installs a
// source of its own. Main thread only.
namespace PetImageResources {

bool contains(const QString &name);
QImage image(const QString &name);

// Installs a source (tests); nullptr restores the drawn frames. Not owned.
void setSource(PetImageSource *source);

} // namespace PetImageResources
