// SPDX-License-Identifier: MIT
// Captions cross the backend interface as UTF-8; Qt holds them as QString.
#pragma once

#include "runtime/text.hpp"

#include <QString>

#include <string>
#include <string_view>

namespace rt::qt {

inline QString fromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A design's text, stored in Windows-1252.
inline QString fromDesign(std::string_view windows1252)
{
    return fromUtf8(windows1252ToUtf8(windows1252));
}

inline std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace rt::qt
