#pragma once

#include "Pet/SpriteSheetFile.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

// Sheets for imported-pet tests: every atlas cell filled with a colour that
// names its row and column, so a crop shows where it came from.
namespace PetSheetFixtures {

inline QColor cellColour(int row, int column)
{
    return QColor(row * 20 + 10, column * 20 + 10, 200);
}

inline QImage atlas(QSize size = SpriteSheetFile::atlasSize)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int row = 0; row < SpriteSheetFile::rows; ++row)
        for (int column = 0; column < SpriteSheetFile::columns; ++column)
            painter.fillRect(column * SpriteSheetFile::cellWidth, row * SpriteSheetFile::cellHeight,
                             SpriteSheetFile::cellWidth, SpriteSheetFile::cellHeight, cellColour(row, column));
    return image;
}

// Writes the image in `format` (content, not the file name, tells readers).
inline bool write(const QImage &image, const QString &path, const char *format = "PNG")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, format);
}

} // namespace PetSheetFixtures
