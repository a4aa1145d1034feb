// SPDX-License-Identifier: MIT
// The core's fonts as Qt's: which families Qt has, and a planned font as a
// QFont. The core chooses the family (runtime/fonts.hpp); nothing here does.
#pragma once

#include "runtime/plan.hpp"

#include <QFont>
#include <QStringList>

#include <string_view>

namespace rt::qt {

// The families Qt can draw with, as it listed them at start.
QStringList installedFamilies();

// Whether family is among installed, without regard to case.
bool hasFamily(const QStringList& installed, std::string_view family);

// The planned font: its one family, else the system's general font.
QFont toQFont(const FontPlan& plan);

// The size a small capital of the plan is drawn at.
QFont smallCapsFont(const FontPlan& plan);

}  // namespace rt::qt
