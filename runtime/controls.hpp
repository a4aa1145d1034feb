// The one place that maps a design's control kind to the widget showing it.
#pragma once

#include "runtime/design.hpp"

#include <QString>

class QWidget;

namespace rt {

// Logical pixels from twips: the only conversion of design units.
constexpr double toPixels(int twips)
{
    return static_cast<double>(twips) / kTwipsPerPixel;
}

// Creates the widget for a control under parent, with objectName set to the
// control's name ("Line1(0)" for array elements). Throws std::invalid_argument
// for a kind this runtime does not know.
QWidget* createControl(const ControlDesign& control, QWidget* parent);

// Stacking layer of a kind: pictures at the bottom, then lines, labels, and
// buttons always on top.
int controlLayer(ControlKind kind);

QString controlObjectName(const ControlDesign& control);

// Caption of a label or button; false if the widget has no caption.
bool readCaption(const QWidget* widget, QString& out);
bool writeCaption(QWidget* widget, const QString& text);

}  // namespace rt
