/*
 * Picks one scale for a whole page from its median line height, with the pixel budget limiting
 * enlargement only.
 */
#include "Platform/TextRecognition/RecognitionScale.h"

#include <algorithm>
#include <cmath>

namespace RecognitionScale {

double factor(int medianLineHeight, const QSize &imageSize)
{
    if (medianLineHeight <= 0 || imageSize.isEmpty())
        return 1;
    if (medianLineHeight > kLargeLine)
        return double(kLargeTargetLine) / medianLineHeight;
    if (medianLineHeight >= kSmallLine)
        return 1;
    const double area = double(imageSize.width()) * imageSize.height();
    const double wanted = std::min(kMaximumFactor, double(kTargetLine) / medianLineHeight);
    // A 12-pixel line wants 3; on 8 million pixels sqrt(40e6 / 8e6) caps it near 2.24.
    return std::max(1.0, std::min(wanted, std::sqrt(kMaximumPixels / area)));
}

} // namespace RecognitionScale
