#pragma once

class QImage;

namespace PetDrawing {

// Gaussian-like blur of a premultiplied ARGB image in place (three box
// passes each way). `radius` follows the usual shadow convention: the
// standard deviation is half of it. Used only when a cached layer is built.
void blur(QImage &image, double radius);

} // namespace PetDrawing
