// Renders our built-in sprite pets: the contact sheet of every preview on a
// light and a dark desktop, or all frames of one pet.
#include "Pet/Art/SkinFrames.h"
#include "Pet/PetAppearance.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// Both renderers follow one pattern: build a QImage, paint it, save it to the path from the
// command line and hand the exit status back through main. The contact sheet filters the pets
// once, then draws the same list in two stacked panels laid out by the constants below. The frame
// dump uses none of these constants; it takes its grid from SkinFrames, with a row per action and
// a column per frame. The status is 0 on success, 1 for an unknown pet or a failed save, and 2 for
// wrong arguments.
constexpr int kPreview = 116; // the pet's height on the desktop
constexpr int kCellWidth = 136;
constexpr int kCellHeight = 166;
constexpr int kColumns = 8;
constexpr int kMargin = 16;
constexpr int kTitle = 34;

QList<PetAppearance> spritePets()
{
    QList<PetAppearance> pets;
    for (const PetAppearance &appearance : PetAppearance::allCases())
        if (appearance != PetAppearance::robot())
            pets.append(appearance);
    return pets;
}

QImage preview(const PetAppearance &pet)
{
    const QImage frame = pet.image(pet.previewName());
    return frame.scaledToHeight(kPreview, Qt::SmoothTransformation);
}

void drawPanel(QPainter &painter, const QRect &area, const QColor &background, const QColor &text,
               const QString &title, const QList<PetAppearance> &pets)
{
    painter.fillRect(area, background);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QRect(area.left() + kMargin, area.top() + 6, area.width(), kTitle - 6), Qt::AlignVCenter, title);
    font.setBold(false);
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < pets.size(); ++i) {
        // Cells fill row by row. With i = 9 the column is 1 and the row is 1, so the cell starts
        // 16 + 136 = 152 pixels right of the panel's left edge and 34 + 166 = 200 below its top.
        const QRect cell(area.left() + kMargin + (i % kColumns) * kCellWidth,
                         area.top() + kTitle + (i / kColumns) * kCellHeight, kCellWidth, kCellHeight);
        const QImage image = preview(pets.at(i));
        // Centres the picture by its scaled width: 100 pixels wide gives an offset of 18.
        // Vertically the picture takes 4 to 120, the name 124 to 142 and the raw value 142 to 160,
        // so all three fit in the 166 of a cell.
        painter.drawImage(cell.left() + (kCellWidth - image.width()) / 2, cell.top() + 4, image);
        painter.drawText(QRect(cell.left(), cell.top() + kPreview + 8, kCellWidth, 18), Qt::AlignHCenter,
                         pets.at(i).name());
        QColor dim = text;
        dim.setAlphaF(0.6f);
        painter.setPen(dim);
        painter.drawText(QRect(cell.left(), cell.top() + kPreview + 26, kCellWidth, 18), Qt::AlignHCenter,
                         pets.at(i).rawValue());
        // The pen outlives the loop pass, so without this reset the next pet's name would be
        // dimmed too.
        painter.setPen(text);
    }
}

int contactSheet(const QString &path)
{
    const QList<PetAppearance> pets = spritePets();
    // Rounds up so that a part-filled row still gets its height: 8 pets give 15 / 8 = 1 row, 9
    // give 16 / 8 = 2.
    const int rows = int((pets.size() + kColumns - 1) / kColumns);
    const QSize panel(kMargin * 2 + kColumns * kCellWidth, kTitle + rows * kCellHeight + kMargin);
    // A new QImage has undefined pixels. No fill is needed because the two panels cover the sheet
    // exactly and each paints its background first.
    QImage sheet(panel.width(), panel.height() * 2, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPanel(painter, QRect(QPoint(0, 0), panel), QColor(0xf3, 0xf3, 0xf1), QColor(0x22, 0x22, 0x28),
              QStringLiteral("浅色桌面"), pets);
    drawPanel(painter, QRect(QPoint(0, panel.height()), panel), QColor(0x1c, 0x1d, 0x22), QColor(0xee, 0xee, 0xf2),
              QStringLiteral("深色桌面"), pets);
    painter.end();
    // The panels are opaque; dropping the alpha channel keeps the file small.
    if (!sheet.convertToFormat(QImage::Format_RGB32).save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

int allFrames(const QString &id, const QString &path)
{
    const auto pet = PetAppearance::fromRawValue(id);
    if (!pet) {
        std::fprintf(stderr, "no pet %s\n", qPrintable(id));
        return 1;
    }
    QList<PetAnimationAction> states;
    int widest = 0;
    for (PetAnimationAction action : PetAnimationActions::allCases())
        if (const int count = SkinFrames::frameCount(id, action); count > 0) {
            states.append(action);
            widest = std::max(widest, count);
        }
    const QSize cell = SkinFrames::frameSize;
    QImage sheet(cell.width() * widest, cell.height() * int(states.size()), QImage::Format_ARGB32_Premultiplied);
    // This grey shows through transparent parts of the frames and fills the cells to the right of
    // rows shorter than the widest.
    sheet.fill(QColor(0x9a, 0x9a, 0xa0));
    QPainter painter(&sheet);
    for (int row = 0; row < states.size(); ++row)
        for (int column = 0; column < SkinFrames::frameCount(id, states.at(row)); ++column)
            painter.drawImage(column * cell.width(), row * cell.height(),
                              pet->image(SkinFrames::name(id, states.at(row), column)));
    painter.end();
    return sheet.save(path) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Must run before QGuiApplication is constructed, since that is when Qt picks its platform
    // plugin. The offscreen plugin needs no display; a value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == u"--skin")
        return allFrames(arguments.at(2), arguments.at(3));
    if (arguments.size() == 2)
        return contactSheet(arguments.at(1));
    std::fprintf(stderr, "usage: tallypup-skin-sheet <out.png> | --skin <id> <out.png>\n");
    return 2;
}
