// SPDX-License-Identifier: MIT
// How a failing check shows the core's pixel geometry, which doctest alone
// prints as {?}.
#pragma once

#include "runtime/plan.hpp"

#include <doctest/doctest.h>

#include <string>

namespace doctest {

template <>
struct StringMaker<rt::PixelRect> {
    static String convert(rt::PixelRect r)
    {
        return ("{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x "
                + std::to_string(r.height) + "}").c_str();
    }
};

template <>
struct StringMaker<rt::PixelPoint> {
    static String convert(rt::PixelPoint p) { return ("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")").c_str(); }
};

}  // namespace doctest
