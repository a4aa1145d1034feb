// Windows-1252, the code page every design text is stored in. Decoded with a
// table of our own: Qt's codecs do not offer this code page on every system.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace rt {

QString fromWindows1252(std::string_view bytes);

// Captions travel through the event procedures as UTF-8 std::string.
std::string toStdString(const QString& text);
QString fromStdString(std::string_view utf8);

}  // namespace rt
