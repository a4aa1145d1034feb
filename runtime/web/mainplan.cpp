// SPDX-License-Identifier: MIT
// Prints the plan of the game's main window as the page's program makes it
// (the families the page ships count as installed), for the build to write
// the window into index.html: run with node, like the core's tests.
#include "game/form1.hpp"
#include "game/project.hpp"
#include "runtime/plan.hpp"
#include "runtime/web/pagefonts.hpp"

#include <cstdio>

int main()
{
    const zanfiro::Form1 form;
    const rt::WindowPlan plan = rt::planWindow(form.design(), zanfiro::kProject, rt::web::isPageFamily);
    std::fputs((rt::planJson(plan) + "\n").c_str(), stdout);
    return 0;
}
