#pragma once

#include "Pet/Art/CharacterDesign.h"
#include "Pet/Art/CharacterPose.h"

#include <QImage>
#include <QSize>

namespace Art {

// Draws one frame of a character on a transparent image. Deterministic: the
// same design, pose and size give the same pixels. Each figure carries a dark
// outline and a light rim outside it, so it reads on light and dark desktops.
QImage drawFrame(const Design &design, const Pose &pose, QSize size);

} // namespace Art
