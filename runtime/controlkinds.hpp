// SPDX-License-Identifier: MIT
// What the runtime knows of each kind of control, in one table: the native
// thing that shows it and what a screen reader calls it, where it stacks, and
// whether it has a caption, answers clicks and can take the focus. Nothing
// else switches on the kind: backends see only the widget (runtime/plan.hpp).
#pragma once

#include "runtime/design.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The native thing a backend makes for a control.
enum class Widget {
    Text,     // a label: an opaque box with a text
    Button,   // a push button that clicks
    Drawing,  // a vector picture (a metafile resource) stretched over the box
    Icon,     // an icon image drawn at its own size inside a sunken frame
    Line,     // a straight line
};

// What a screen reader calls a window or control.
enum class Role { Window, Dialog, PushButton, StaticText, Graphic, Separator };

struct ControlKindInfo {
    ControlKind kind;
    Widget widget;
    Role role;
    int layer;  // stacking: a higher layer is always drawn above a lower one
    bool hasCaption;
    bool clickable;
    bool focusable;
};

inline constexpr ControlKindInfo kControlKinds[] = {
    {ControlKind::Image, Widget::Drawing, Role::Graphic, 0, false, false, false},
    {ControlKind::PictureBox, Widget::Icon, Role::Graphic, 0, false, false, true},
    {ControlKind::Line, Widget::Line, Role::Separator, 1, false, false, false},
    {ControlKind::Label, Widget::Text, Role::StaticText, 2, true, false, false},
    {ControlKind::CommandButton, Widget::Button, Role::PushButton, 3, true, true, true},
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
