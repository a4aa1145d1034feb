// SPDX-License-Identifier: MIT
// How a failing check shows the standard types the core's tests compare,
// which doctest alone prints as {?}.
#pragma once

#include <doctest/doctest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace doctest {

template <class T>
struct StringMaker<std::vector<T>> {
    static String convert(const std::vector<T>& values)
    {
        String out = "{";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                out += ", ";
            // Quoted, so that an empty or blank-edged text shows.
            if constexpr (std::is_same_v<T, std::string>)
                out += String("\"") + values[i].c_str() + "\"";
            else
                out += toString(values[i]);
        }
        return out + "}";
    }
};

template <class T, std::size_t N>
struct StringMaker<std::array<T, N>> {
    static String convert(const std::array<T, N>& values)
    {
        return StringMaker<std::vector<T>>::convert(std::vector<T>(values.begin(), values.end()));
    }
};

template <class T>
struct StringMaker<std::optional<T>> {
    static String convert(const std::optional<T>& value) { return value ? toString(*value) : String("nullopt"); }
};

template <class A, class B>
struct StringMaker<std::pair<A, B>> {
    static String convert(const std::pair<A, B>& value)
    {
        return String("(") + toString(value.first) + ", " + toString(value.second) + ")";
    }
};

}  // namespace doctest
