// SPDX-License-Identifier: MIT
// The program's start, apart from the other operations: only a program links
// it, with the backend it was built for, while tests use the core alone.
#include "runtime/operations.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace rt {

void ThunRTMain(const ProjectHeader& project, int argc, char** argv)
{
    int status = 1;
    try {
        // The program name alone when the entry point passes no command line.
        static char name[] = "zanfiro";
        static char* noArgs[] = {name, nullptr};
        if (argc <= 0 || !argv) {
            argc = 1;
            argv = noArgs;
        }
        // --help, --version and mistakes are answered before any window system starts.
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        std::string out, err;
        if (const std::optional<int> answered = handleCommandLine(args, platformOptions(), out, err)) {
            std::fputs(out.c_str(), stdout);
            std::fputs(err.c_str(), stderr);
            status = *answered;
        } else {
            const std::unique_ptr<Backend> backend = createPlatformBackend(project, argc, argv);
            Generator generator;
            Runtime runtime(project, *backend, generator);
            runtime.invoke(project.startup);
            if (runtime.isEnding())
                status = runtime.endStatus();
            else if (runtime.anyWindowShown())
                status = backend->run();
            // else: the start left nothing on screen, a failed start; there is
            // no loop to wait in.
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(project.title.size()), project.title.data(), e.what());
    }
    std::exit(status);
}

}  // namespace rt
