// SPDX-License-Identifier: MIT
#include "runtime/controlkinds.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace rt {

// A linear scan of the table's rows; stackingOrder and focusOrder call it on every comparison or
// test, so a kind missing from the table throws from inside them too.
const ControlKindInfo& kindInfo(ControlKind kind)
{
    for (const ControlKindInfo& info : kControlKinds)
        if (info.kind == kind)
            return info;
    throw std::invalid_argument("unknown control kind " + std::to_string(static_cast<int>(kind)));
}

std::string controlObjectName(const ControlDesign& control)
{
    std::string name(control.name);
    // The index is appended only for an array element: name "Line1" with index 0 gives "Line1(0)",
    // while index -1 leaves "Line1".
    if (control.index >= 0)
        name += '(' + std::to_string(control.index) + ')';
    return name;
}

std::vector<std::size_t> stackingOrder(std::span<const ControlDesign> controls)
{
    std::vector<std::size_t> order(controls.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable, so controls on one layer keep their stored order: kinds Label, Image,
    // Label have layers 2, 0, 2 and give 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return kindInfo(controls[a].kind).layer < kindInfo(controls[b].kind).layer;
    });
    return order;
}

std::vector<std::size_t> focusOrder(std::span<const ControlDesign> controls)
{
    std::vector<std::size_t> order;
    // A control is kept only if its kind is focusable and its tabIndex is not negative, so a Label
    // never enters the list, even with a tabIndex of 3.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (kindInfo(controls[i].kind).focusable && controls[i].tabIndex >= 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return controls[a].tabIndex < controls[b].tabIndex; });
    return order;
}

}  // namespace rt
