// SPDX-License-Identifier: MIT
// Prints what each of the game's windows must show, as the core plans it, for
// a window system with the font families given: one JSON object per window,
// keyed by the form's name. Every platform's end-to-end test reads its real
// windows back and holds them against this table.
//
//   plantable "Comic Neue" "Liberation Sans" ...   the families installed
#include "game/form1.hpp"
#include "game/project.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/plan.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> families(argv + 1, argv + argc);
    const rt::FamilyInstalled installed = [&families](std::string_view family) {
        return std::any_of(families.begin(), families.end(), [family](const std::string& f) {
            return std::equal(f.begin(), f.end(), family.begin(), family.end(),
                              [](char a, char b) { return (a | 0x20) == (b | 0x20); });
        });
    };
    const zanfiro::Form1 main;
    const zanfiro::frmAbout about;
    const zanfiro::Form2 info;
    std::string out = "{";
    for (const rt::Form* form : {static_cast<const rt::Form*>(&main), static_cast<const rt::Form*>(&about),
                                 static_cast<const rt::Form*>(&info)}) {
        if (out.size() > 1)
            out += ",\n";
        out += '"' + std::string(form->design().name) + "\":";
        out += rt::planJson(rt::planWindow(form->design(), zanfiro::kProject, installed));
    }
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
