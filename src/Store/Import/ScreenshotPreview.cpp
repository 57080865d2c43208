/*
 * Shrinks a picture to a small preview: the middle is cut out, scaled down, and the source's size
 * written into the image's text. keptPart decides the cut, keptSize the scale, and of() applies
 * both. pictureSize parses that text, so its pattern must match the format of() writes.
 */
#include "Store/Import/ScreenshotPreview.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ScreenshotPreview {

namespace {

const QString kPictureSizeKey = u"Tallypup-Picture-Size"_s;

} // namespace

QRect keptPart(const QSize &picture)
{
    const int longest = kMostElongation * std::min(picture.width(), picture.height());
    // 1000 x 6000 gives longest = 4000, so rows 1000 to 4999 are kept; keptSize then makes that
    // 160 x 640.
    if (picture.height() > longest)
        return {0, (picture.height() - longest) / 2, picture.width(), longest};
    if (picture.width() > longest)
        return {(picture.width() - longest) / 2, 0, longest, picture.height()};
    return {QPoint(0, 0), picture};
}

QSize keptSize(const QSize &picture)
{
    const QSize part = keptPart(picture).size();
    if (std::min(part.width(), part.height()) <= kShortSide)
        return part;
    return part.scaled(QSize(kShortSide, kShortSide), Qt::KeepAspectRatioByExpanding);
}

QImage of(const QImage &picture)
{
    const QRect part = keptPart(picture.size());
    const QSize size = keptSize(picture.size());
    // Nothing is written here, so a preview passed in again unchanged keeps its first source's
    // size.
    if (picture.isNull() || (part == picture.rect() && size == picture.size()))
        return picture;
    QImage kept = picture.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    kept.setText(kPictureSizeKey, u"%1x%2"_s.arg(picture.width()).arg(picture.height()));
    return kept;
}

QSize pictureSize(const QImage &image)
{
    static const QRegularExpression size(u"^(\\d+)x(\\d+)$"_s);
    const QRegularExpressionMatch match = size.match(image.text(kPictureSizeKey));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : image.size();
}

} // namespace ScreenshotPreview
