/*
 * Maps an imported pet's state names and frame numbers to cells of its atlas, and loads that
 * atlas. Both readers let Qt choose the format from the content, so a misleading extension does no
 * harm. A crop rectangle comes from the cell lookup, and a state or index outside the table gives
 * nullopt rather than a neighbouring cell.
 */
#include "Pet/SpriteSheetFile.h"

#include <QFileInfo>
#include <QImageReader>

using namespace Qt::Literals::StringLiterals;

namespace SpriteSheetFile {

namespace {

struct Row {
    QLatin1StringView state;
    int row;
    int cells;
};

// "sad" shares row 5 with "failed"; "happy" is missing because it spans two rows and is handled in
// location().
constexpr Row kRows[] = {
    {"idle"_L1, 0, 6}, {"runright"_L1, 1, 8}, {"runleft"_L1, 2, 8},
    {"waving"_L1, 3, 4}, {"jump"_L1, 4, 5}, {"failed"_L1, 5, 8},
    {"sad"_L1, 5, 8}, {"waiting"_L1, 6, 6}, {"run"_L1, 7, 6},
    {"review"_L1, 8, 6},
};

} // namespace

Header header(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    Header result;
    result.readable = reader.canRead();
    if (result.readable)
        result.size = reader.size();
    return result;
}

QImage loadAtlas(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || reader.size() != atlasSize)
        return {};
    // The decoded size is compared again, because cropRect() relies on exact atlas dimensions.
    QImage image = reader.read();
    if (image.isNull() || image.size() != atlasSize)
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<Cell> location(const QString &state, int index)
{
    if (index < 0)
        return std::nullopt;
    // Indexes 0 to 3 are row 3 and 4 to 8 are row 4, so index 5 is row 4, column 1, and its crop
    // starts at (192, 832).
    if (state == u"happy") {
        if (index <= 3)
            return Cell{3, index};
        if (index <= 8)
            return Cell{4, index - 4};
        return std::nullopt;
    }
    for (const Row &row : kRows)
        if (row.state == state)
            return index < row.cells ? std::optional(Cell{row.row, index}) : std::nullopt;
    return std::nullopt;
}

std::optional<QRect> cropRect(const QString &state, int index)
{
    const auto cell = location(state, index);
    if (!cell)
        return std::nullopt;
    return QRect(cell->column * cellWidth, cell->row * cellHeight, cellWidth, cellHeight);
}

} // namespace SpriteSheetFile
