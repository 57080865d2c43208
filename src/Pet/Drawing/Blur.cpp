/*
 * Softens an image in place by averaging along its rows and then its columns, once for each of
 * three box widths derived from the standard deviation. The line passes share one scratch buffer,
 * which saves an allocation for every row and column.
 */
#include "Pet/Drawing/Blur.h"

#include <QImage>

#include <array>
#include <cmath>
#include <vector>

namespace PetDrawing {

namespace {

// Box sizes whose three passes approximate a Gaussian of sigma.
std::array<int, 3> boxSizes(double sigma)
{
    // Sigma 2 gives an ideal width of 4.12, so lower becomes 3 and upper 5; m rounds from 1.5 to
    // 2, and the passes are 3, 3 and 5 wide. Odd widths keep the window centred on its pixel.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One running-sum box pass over `count` pixels spaced `stride` apart; the
// four channels of a premultiplied pixel are averaged alike.
void boxPass(QRgb *line, int count, int stride, int half, std::vector<QRgb> &scratch)
{
    scratch.resize(size_t(count));
    // The line is overwritten as the window moves, yet a pixel leaving the window must be
    // subtracted with its old value.
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[i * stride];
    const int window = 2 * half + 1;
    int sums[4] = {0, 0, 0, 0};
    auto add = [&](int index, int sign) {
        // Pixels beyond the ends count as transparent while the divisor stays the full window, so
        // content fades out at the image edges.
        if (index < 0 || index >= count)
            return;
        const QRgb p = scratch[size_t(index)];
        sums[0] += sign * qAlpha(p);
        sums[1] += sign * qRed(p);
        sums[2] += sign * qGreen(p);
        sums[3] += sign * qBlue(p);
    };
    for (int i = -half; i < half; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + half, 1);
        line[i * stride] = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
        add(i - half, -1);
    }
}

} // namespace

void blur(QImage &image, double radius)
{
    const double sigma = radius / 2.0;
    // The negated comparison also turns away a NaN radius.
    if (!(sigma > 0.2) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double dpr = image.devicePixelRatio();
    const int width = image.width();
    const int height = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    std::vector<QRgb> scratch;
    // The radius is in logical units, so sigma is scaled to the image's real pixels.
    for (int size : boxSizes(sigma * dpr)) {
        const int half = (size - 1) / 2;
        if (half < 1)
            continue;
        for (int y = 0; y < height; ++y)
            boxPass(bits + y * stride, width, 1, half, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(bits + x, height, stride, half, scratch);
    }
}

} // namespace PetDrawing
