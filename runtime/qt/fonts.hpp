// SPDX-License-Identifier: MIT
// The core's choice of font for a control (runtime/fonts.hpp) as a QFont.
#pragma once

#include "runtime/design.hpp"

#include <QFont>

#include <optional>

namespace rt::qt {

// The font a control shows: the family the core chooses among those
// installed, else the system's general font.
QFont resolveFont(const std::optional<FontDesign>& design);

}  // namespace rt::qt
