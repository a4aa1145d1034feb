// SPDX-License-Identifier: MIT
// What the runtime knows of each kind of control, in one table: where it
// stacks, and whether it has a caption, answers clicks and can take
// the focus. Each backend adds one factory per kind; nothing else anywhere
// switches on the kind.
#pragma once

#include "runtime/design.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct ControlKindInfo {
    ControlKind kind;
    int layer;  // stacking: a higher layer is always drawn above a lower one
    bool hasCaption;
    bool clickable;
    bool focusable;
};

inline constexpr ControlKindInfo kControlKinds[] = {
    {ControlKind::Image, 0, false, false, false},
    {ControlKind::PictureBox, 0, false, false, true},
    {ControlKind::Line, 1, false, false, false},
    {ControlKind::Label, 2, true, false, false},
    {ControlKind::CommandButton, 3, true, true, true},
};

// The row of a kind; throws std::invalid_argument for a kind not in the table.
const ControlKindInfo& kindInfo(ControlKind kind);

// The control's name as windows and tests see it: "Line1(0)" for array elements.
std::string controlObjectName(const ControlDesign& control);

// Control indices bottom first: by layer, the stored order within a layer.
std::vector<std::size_t> stackingOrder(std::span<const ControlDesign> controls);
// Control indices that take the focus, in focus order.
std::vector<std::size_t> focusOrder(std::span<const ControlDesign> controls);

}  // namespace rt
