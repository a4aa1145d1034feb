// The runtime instance: the generator, the beep, the default instances of the
// forms, and the one boundary through which every event procedure is called.
// Like QApplication there is exactly one while the program runs.
#pragma once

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
namespace testing {
struct Seams;
}

// What the entry point hands to ThunRTMain.
struct ProjectHeader {
    std::string_view title;      // the program's name: message-box titles
    std::string_view desktopId;  // its desktop file's name, so desktops match windows to it
    // The program's icon, one resource per size, each a square of raw RGBA rows.
    std::span<const std::string_view> iconImages;
    void (*startup)();       // creates, loads and shows the start-up form
};

// The form and control calls a test may make fail, one at a time. Convert
// makes a caption read back as text that is no number.
enum class Operation { CaptionRead, CaptionWrite, VisibleWrite, Show, Unload, Create, Convert };

class Runtime {
public:
    explicit Runtime(const ProjectHeader& project);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists() noexcept;

    const ProjectHeader& project() const noexcept { return m_project; }
    Generator& generator() noexcept { return m_generator; }
    void beep();

    // Runs one event procedure. Run-time errors stop here and are reported;
    // the End statement ends the program; nothing ever escapes.
    void invoke(const std::function<void()>& procedure) noexcept;
    bool isEnding() const noexcept { return m_ending; }
    // Closes every window at once and leaves the event loop with status.
    void end(int status);

    // Raises the run-time error for an operation a test has made fail.
    void check(Operation operation) const;
    bool faulted(Operation operation) const;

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
        check(Operation::Create);
        auto form = std::make_unique<F>();
        F& ref = *form;
        m_instances.emplace_back(std::type_index(typeid(F)), std::move(form));
        return ref;
    }

    std::vector<Form*> forms() const;

private:
    friend struct testing::Seams;
    void report(const RuntimeError& error) const;

    ProjectHeader m_project;
    Generator m_generator;
    std::vector<std::pair<std::type_index, std::unique_ptr<Form>>> m_instances;
    std::function<void()> m_beep;
    std::function<void(const RuntimeError&)> m_report;
    std::function<HRESULT(Operation)> m_fault;
    bool m_ending = false;
};

}  // namespace rt
