// SPDX-License-Identifier: MIT
// The Qt widget for each widget of the plan, in one table: how to build it,
// and how to read and write its caption. What a control is and where it goes
// is the core's plan; this adds only the widgets.
#pragma once

#include "runtime/plan.hpp"

#include <QString>

#include <functional>

class QWidget;

namespace rt::qt {

struct QtWidgetKind {
    Widget widget;
    // Builds the widget under parent with its objectName, geometry, font,
    // colour, accessible role and name, focus policy and visibility; clicked
    // is called on a click.
    QWidget* (*create)(const ControlPlan& plan, QWidget* parent, std::function<void()> clicked);
    QString (*caption)(const QWidget* widget);                   // null for widgets without one
    void (*setCaption)(QWidget* widget, const Caption& caption);  // null for widgets without one
};

// The row of a widget; throws std::invalid_argument for one without a row.
const QtWidgetKind& qtWidget(Widget widget);

// Makes a button the window's default button, drawn so wherever the focus is.
void makeDefaultButton(QWidget* widget);

// Loads the fonts of the captions a window shows when it opens and draws
// their glyphs once: work its first paint would otherwise do.
void preloadCaptionFonts(const WindowPlan& plan);

}  // namespace rt::qt
