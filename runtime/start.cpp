// SPDX-License-Identifier: MIT
// The program's start, apart from the other operations: only a program links
// it, with the backend it was built for, while tests use the core alone.
#include "runtime/operations.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

namespace {

// The running program. It outlives ThunRTMain where the window system owns
// the loop, so it lives on the heap; members go in reverse order, the
// runtime (and with it every window) before the backend.
struct Program {
    std::unique_ptr<Backend> backend;
    Generator generator;
    std::optional<Runtime> runtime;
};

std::unique_ptr<Program> g_program;  // the one program, as the runtime is one

}  // namespace

std::optional<int> startProgram(const ProjectHeader& project, const Platform& platform, int argc, char** argv)
{
    if (g_program) {
        if (!g_program->runtime->isEnding())
            throw std::logic_error("the program is already running");
        releaseProgram();  // started again after its end
    }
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
    if (const std::optional<int> answered = handleCommandLine(args, platform.options, platform.optionsHelp, out, err)) {
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return *answered;
    }

    auto program = std::make_unique<Program>();
    program->backend = platform.create(project, argc, argv);
    Program& p = *program;
    p.runtime.emplace(project, *p.backend, p.generator);
    g_program = std::move(program);
    Runtime& runtime = *p.runtime;
    runtime.invoke(project.startup);
    // A start that leaves nothing on screen has failed: there is nothing to wait for.
    if (!runtime.isEnding() && !runtime.anyWindowShown())
        runtime.end(1);
    if (runtime.isEnding()) {
        const int status = runtime.endStatus();
        if (p.backend->runBlocks())
            releaseProgram();
        return status;
    }
    if (!p.backend->runBlocks()) {
        p.backend->run();
        return std::nullopt;
    }
    const int status = p.backend->run();
    releaseProgram();
    return status;
}

void releaseProgram() noexcept
{
    g_program.reset();
}

void ThunRTMain(const ProjectHeader& project, const Platform& platform, int argc, char** argv)
{
    std::optional<int> status;
    try {
        status = startProgram(project, platform, argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(project.title.size()), project.title.data(), e.what());
        status = 1;
    }
    if (status)
        std::exit(*status);
    // The window system's loop goes on calling the program.
}

}  // namespace rt
