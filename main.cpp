#include "game/project.hpp"
#include "runtime/commandline.hpp"
#include "runtime/operations.hpp"
#include "runtime/qt/options.hpp"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    // --help, --version and mistakes are answered before any window system starts.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = rt::handleCommandLine(args, rt::qt::platformOptions(), std::cout, std::cerr))
        return *status;
    rt::ThunRTMain(zanfiro::kProject);
}
