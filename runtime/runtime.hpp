// SPDX-License-Identifier: MIT
// The runtime instance: the backend, the generator, the default instances of
// the forms, and the one boundary through which the event loop enters the
// program. Like QApplication there is exactly one while the program runs.
#pragma once

#include "runtime/backend.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace rt {

class Form;

// What the entry point hands to ThunRTMain.
struct ProjectHeader {
    std::string_view title;      // the program's name: message-box titles
    std::string_view desktopId;  // its desktop file's name, so desktops match windows to it
    // The program's icon, one resource per size, each a square of raw RGBA rows.
    std::span<const std::string_view> iconImages;
    void (*startup)();       // creates, loads and shows the start-up form
};

class Runtime {
public:
    Runtime(const ProjectHeader& project, Backend& backend, RandomSource& generator);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();

    const ProjectHeader& project() const noexcept { return m_project; }
    Backend& backend() noexcept { return m_backend; }
    RandomSource& generator() noexcept { return m_generator; }

    // Runs a procedure. Entered from the event loop (no procedure running),
    // this is the boundary: run-time errors stop here and are reported, the
    // End statement ends the program, nothing escapes. Called from inside a
    // procedure, it lets errors and End travel up to that procedure's caller.
    void invoke(const std::function<void()>& procedure) noexcept(false);
    bool isEnding() const noexcept { return m_ending; }
    int endStatus() const noexcept { return m_status; }
    // Closes every window at once and tells the backend the program has ended.
    void end(int status) noexcept;

    // A window was unloaded: when no form is left on screen, the program ends.
    void windowClosed() noexcept;
    bool anyWindowShown() const noexcept;

    template <class F>
    F* instance() const noexcept
    {
        for (const auto& [type, form] : m_instances)
            if (type == std::type_index(typeid(F)))
                return static_cast<F*>(form.get());
        return nullptr;
    }

    template <class F>
    F& createInstance()
    {
        if (F* existing = instance<F>())
            return *existing;
        auto form = std::make_unique<F>();
        F& ref = *form;
        m_instances.emplace_back(std::type_index(typeid(F)), std::move(form));
        return ref;
    }

    std::vector<Form*> forms() const;

private:
    void report(const RuntimeError& error) noexcept;

    ProjectHeader m_project;
    Backend& m_backend;
    RandomSource& m_generator;
    std::vector<std::pair<std::type_index, std::unique_ptr<Form>>> m_instances;
    int m_depth = 0;  // procedures running; 0 inside the event loop
    bool m_ending = false;
    int m_status = 0;
};

}  // namespace rt
