#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The atlas of an imported pet: 8 × 9 cells of 192 × 208 pixels, one action
// per row. Sheets are read by content, whatever their file is called.
namespace SpriteSheetFile {

inline constexpr int cellWidth = 192;
inline constexpr int cellHeight = 208;
inline constexpr int columns = 8;
inline constexpr int rows = 9;
inline constexpr QSize atlasSize{columns * cellWidth, rows * cellHeight};

// Larger files are refused before anything is decoded. A lossless atlas of
// this size is a few megabytes.
inline constexpr qint64 maximumFileBytes = 64 * 1024 * 1024;

struct Header {
    bool readable = false; // an image format we can read
    QSize size;            // from the file's header, nothing decoded
};

// Reads only the image header.
Header header(const QString &path);

// Decodes the sheet only when its header promises exactly the atlas size, so
// a huge or hostile file never reaches the decoder. Null when unreadable.
QImage loadAtlas(const QString &path);

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell &other) const = default;
};

// Where frame `index` of `state` sits in the atlas: rows hold idle, runright,
// runleft, waving, jump, failed, waiting, run and review; happy plays the
// waving cells then the jump cells, sad plays failed's row.
std::optional<Cell> location(const QString &state, int index);
std::optional<QRect> cropRect(const QString &state, int index);

} // namespace SpriteSheetFile
