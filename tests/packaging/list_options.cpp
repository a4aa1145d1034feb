// SPDX-License-Identifier: MIT
// Prints the options the program lets through for Qt, one a line:
// "name<TAB>value name<TAB>described" (value name "-" where the option takes
// none or the manual names none; described 1 or 0). check_manpage.py holds
// the manual page against it.
#include "runtime/commandline.hpp"
#include "runtime/qt/options.hpp"

#include <cstdio>
#include <string>

int main()
{
    for (const rt::PlatformOption& option : rt::qt::platformOptions()) {
        const std::string name(option.name);
        const std::string valueName = option.valueName.empty() ? "-" : std::string(option.valueName);
        std::printf("%s\t%s\t%d\n", name.c_str(), valueName.c_str(), option.about.empty() ? 0 : 1);
    }
    return 0;
}
