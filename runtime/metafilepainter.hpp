// Draws a parsed metafile with QPainter, stretched to a target rectangle, as
// vectors so that it stays sharp at any device pixel ratio.
#pragma once

#include "runtime/metafile.hpp"

class QPainter;
class QRectF;

namespace rt {

void paintMetafile(QPainter& painter, const Metafile& picture, const QRectF& target);

}  // namespace rt
