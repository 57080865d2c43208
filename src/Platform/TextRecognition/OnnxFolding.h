#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The line reader's ONNX model with its small elementwise steps folded away,
// the same function in fewer layers. Its converter wrote every learnable
// affine step (a scalar times x plus a scalar) as two one-number layers, each
// a pass over the whole tensor that OpenCV runs one number at a time.
//
//   - An affine step right after a convolution goes into its weights and bias.
//   - A division by a scalar goes into the scalar that multiplies its result
//     (the hard swish's / 6 into the affine step after it).
//   - An affine step right before a 1×1 convolution without padding goes into
//     it too (before a padded one it would change the border, so it stays).
//
// Anything that does not match exactly is left as it is. The model file and
// its digest stay as shipped; this runs on the checked bytes as they load.
namespace OnnxFolding {

struct Counts {
    int afterConvolution = 0;
    int beforeConvolution = 0;
    int divisions = 0;
};

// The folded model, or nothing when the bytes are no ONNX model this can
// read (then they are used as they are). `counts` says what was folded.
std::optional<QByteArray> folded(QByteArrayView model, Counts *counts = nullptr);

} // namespace OnnxFolding
