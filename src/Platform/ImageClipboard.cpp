/*
 * Copies an image to the clipboard and confirms it by reading it back.
 */
#include "Platform/ImageClipboard.h"

#include "Platform/PlatformLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ImageClipboard {

bool copy(const QImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (image.isNull() || !clipboard)
        return false;
    clipboard->setImage(image);
    const QMimeData *data = clipboard->mimeData();
    // Only the sizes are compared: different pixels of equal size would pass, a missing image
    // would not.
    const bool held = data && data->hasImage() && qvariant_cast<QImage>(data->imageData()).size() == image.size();
    if (!held)
        qCDebug(lcPlatform) << "the clipboard did not take the image";
    return held;
}

} // namespace ImageClipboard
