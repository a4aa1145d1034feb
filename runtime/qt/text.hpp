// SPDX-License-Identifier: MIT
// Captions cross the backend interface as UTF-8; Qt holds them as QString.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace rt::qt {

inline QString fromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace rt::qt
