// SPDX-License-Identifier: MIT
// The Qt widget for each kind of control, in one table: how to build it, and
// how to read and write its caption. What a kind is (its layer, whether it
// clicks or takes the focus) is the core's table; this adds only the widgets.
#pragma once

#include "runtime/design.hpp"

#include <QString>

#include <functional>

class QWidget;

namespace rt::qt {

struct QtControlKind {
    ControlKind kind;
    // Builds the widget under parent with its objectName, geometry, font,
    // colour, focus policy and visibility; clicked is called on a click.
    QWidget* (*create)(const ControlDesign& design, QWidget* parent, std::function<void()> clicked);
    QString (*caption)(const QWidget* widget);               // null for kinds without one
    void (*setCaption)(QWidget* widget, const QString& text);  // null for kinds without one
};

// The row of a kind; throws std::invalid_argument for a kind without a widget.
const QtControlKind& qtKind(ControlKind kind);

// Loads the fonts of the captions a form shows when it opens and draws their
// glyphs once: work its first paint would otherwise do.
void preloadCaptionFonts(const FormDesign& design);

}  // namespace rt::qt
