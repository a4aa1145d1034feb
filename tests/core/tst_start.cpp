// SPDX-License-Identifier: MIT
// The program's start and end on both kinds of event loop: one that blocks
// until the program ends (Linux, Windows) and one the window system owns,
// where the start returns with the program running (a web page).
#include "game/project.hpp"
#include "runtime/operations.hpp"
#include "support/doctestprint.hpp"
#include "support/memorybackend.hpp"
#include "support/recordingbackend.hpp"

#include <doctest/doctest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zanfiro::testing;

namespace {

// The platform the tests start the program on: the in-memory window system,
// blocking or not, seen through the recording wrapper.
bool g_blocking = true;
// Copied into each in-memory backend when it is created, so the steps a Start is given reach the
// backend that the start makes only later.
std::vector<std::function<void()>> g_script;
// Set by createTestBackend and cleared by each Start; memory() and window() rely on it, so a test
// checks it before use whenever a start may have made no backend.
RecordingBackend* g_backend = nullptr;
// Counts backend creations: the --help test expects none, and the restart test expects exactly
// two.
int g_created = 0;

// The platform's factory, with the header and command line unused. It builds the in-memory system
// with the chosen loop kind and script, then wraps it in the recorder that the tests inspect.
std::unique_ptr<rt::Backend> createTestBackend(const rt::ProjectHeader&, int&, char**)
{
    ++g_created;
    auto memory = std::make_unique<MemoryBackend>(g_blocking);
    memory->script = g_script;
    auto recording = std::make_unique<RecordingBackend>(std::move(memory));
    // The raw pointer is taken before the unique_ptr moves out to the caller, which then owns the
    // backend.
    g_backend = recording.get();
    return recording;
}

// "-display" takes the next argument as its value, so in "-display :1 --bogus" only "--bogus" is
// left to cause the usage error.
constexpr rt::PlatformOption kOptions[] = {{"display", rt::OptionValue::Next}};
const rt::Platform kTestPlatform{"test", kOptions, "Opzioni del sistema a finestre di prova.\n", &createTestBackend};

// The static_cast holds because createTestBackend always wraps a MemoryBackend.
MemoryBackend& memory() { return static_cast<MemoryBackend&>(g_backend->inner()); }
// Throws instead of returning null, so a script step that names a form not on screen fails the
// test with the form's name.
RecordingWindow& window(std::string_view form)
{
    RecordingWindow* w = g_backend->window(form);
    if (!w)
        throw std::runtime_error("no window " + std::string(form));
    return *w;
}

// One start, with its statics reset and the program released after.
struct Start {
    // Resets every static so that one test's loop kind, script, backend pointer and count never
    // carry into the next.
    explicit Start(bool blocking, std::vector<std::function<void()>> script = {})
    {
        g_blocking = blocking;
        g_script = std::move(script);
        g_backend = nullptr;
        g_created = 0;
    }
    // Releasing here lets the next Start begin a new program, since one still running refuses a
    // second start.
    ~Start() { rt::releaseProgram(); }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    // Builds a C-style argv with the program's name first and a null at the end. m_argv is filled
    // only after m_args is complete, because growing m_args can move its strings and leave earlier
    // data() pointers dangling.
    std::optional<int> operator()(std::vector<const char*> args = {})
    {
        m_args = {"zanfiro"};
        for (const char* a : args)
            m_args.push_back(a);
        m_argv.clear();
        for (std::string& a : m_args)
            m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
        return rt::startProgram(zanfiro::kProject, kTestPlatform, static_cast<int>(m_args.size()), m_argv.data());
    }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

}  // namespace

TEST_CASE("a blocking loop: the start returns the status once the player ends the program")
{
    SUBCASE("Chiudi, with every window open")
    {
        // The last step must never run: Command2 has to end the blocking loop before it.
        Start start(true, {[] { window("Form1").click("Command3"); },
                           [] { window("frmAbout").click("cmdSysInfo"); },
                           [] { window("Form1").click("Command2"); },
                           [] { FAIL("the loop ran on after the end"); }});
        CHECK(start() == 0);
    }
    SUBCASE("closing the last window from its frame")
    {
        // Closing Form1 while frmAbout is still open must not end the program, which the third
        // step checks.
        Start start(true, {[] { window("Form1").click("Command3"); },
                           [] { window("Form1").closeFromFrame(); },
                           [] { CHECK_FALSE(g_backend->finishedStatus); },
                           [] { window("frmAbout").closeFromFrame(); }});
        CHECK(start() == 0);
    }
    SUBCASE("a run-time error is shown and the program goes on")
    {
        // The flag makes reading a caption fail as type mismatch. The error is reported once, and
        // the loop goes on to Command2.
        Start start(true, {[] { g_backend->captionsReadAsNoNumber = true; },
                           [] { window("Form1").click("Command1"); },
                           [] { CHECK(g_backend->reports.size() == 1); },
                           [] { window("Form1").click("Command2"); }});
        CHECK(start() == 0);
    }
}

TEST_CASE("a loop the window system owns: the start returns with the program running, and the end comes later")
{
    Start start(false);
    // With a loop it does not own, the start returns no status; the program keeps running and has
    // not finished yet.
    CHECK(start() == std::nullopt);
    REQUIRE(g_backend);
    CHECK(memory().ran);
    CHECK(window("Form1").isShown());
    CHECK(memory().finishedWith.empty());

    SUBCASE("Chiudi ends it with status 0, every window gone, told to the backend once")
    {
        window("Form1").click("Command3");
        window("Form1").click("Command2");
        CHECK(g_backend->windows().empty());
        CHECK(memory().finishedWith == std::vector<int>{0});
    }
    SUBCASE("closing the last window ends it")
    {
        window("Form1").click("Command3");
        window("frmAbout").closeFromFrame();
        CHECK(memory().finishedWith.empty());
        window("Form1").closeFromFrame();
        CHECK(memory().finishedWith == std::vector<int>{0});
    }
    SUBCASE("a run-time error is shown without waiting, and play goes on")
    {
        g_backend->captionsReadAsNoNumber = true;
        window("Form1").click("Command1");
        REQUIRE(g_backend->reports.size() == 1);
        CHECK(g_backend->reports[0].message == "Errore di run-time '13': Tipo non corrispondente");
        // With the flag cleared, the next spin adds no report, so the error did not stick.
        g_backend->captionsReadAsNoNumber = false;
        window("Form1").click("Command1");
        CHECK(g_backend->reports.size() == 1);
        CHECK(memory().finishedWith.empty());
    }
}

TEST_CASE("a program that ended in a loop it does not own can start again; one still running cannot")
{
    Start start(false);
    REQUIRE(start() == std::nullopt);
    // A second start while the first program still runs throws, and it creates no backend.
    CHECK_THROWS_AS(start(), std::logic_error);
    window("Form1").click("Command2");
    CHECK(start() == std::nullopt);
    CHECK(g_created == 2);
    CHECK(window("Form1").isShown());
    CHECK(memory().finishedWith.empty());
}

TEST_CASE("a start that leaves no window on screen ends at once with status 1, on either loop")
{
    for (const bool blocking : {true, false}) {
        CAPTURE(blocking);
        Start start(blocking);
        // The window system refuses to show the start-up window.
        struct Refuse {
            static std::unique_ptr<rt::Backend> create(const rt::ProjectHeader& p, int& argc, char** argv)
            {
                auto backend = createTestBackend(p, argc, argv);
                // Makes showing any window fail with OutOfMemory, so the start-up form never
                // appears.
                static_cast<RecordingBackend&>(*backend).failOn(Operation::Show, rt::err::OutOfMemory);
                return backend;
            }
        };
        const rt::Platform refusing{"test", {}, {}, &Refuse::create};
        char name[] = "zanfiro";
        char* argv[] = {name, nullptr};
        CHECK(rt::startProgram(zanfiro::kProject, refusing, 1, argv) == 1);
        // The non-owned loop must also tell the backend status 1, and it never runs.
        if (!blocking) {
            REQUIRE(g_backend);
            CHECK(memory().finishedWith == std::vector<int>{1});
            CHECK_FALSE(memory().ran);
        }
    }
}

TEST_CASE("an entry point that passes no command line starts the game under the program's name alone")
{
    for (const bool emptyArray : {false, true}) {
        CAPTURE(emptyArray);
        Start start(false);
        char* none[] = {nullptr};
        // Both an argc of 0 with a null argv and an array that holds only the terminator must
        // start normally.
        CHECK(rt::startProgram(zanfiro::kProject, kTestPlatform, 0, emptyArray ? none : nullptr) == std::nullopt);
        REQUIRE(g_backend);
        CHECK(window("Form1").isShown());
    }
}

TEST_CASE("--help and --version are answered before any window system starts, with the platform's own options")
{
    Start start(true);
    CHECK(start({"--version"}) == 0);
    CHECK(start({"--help"}) == 0);
    CHECK(start({"-display", ":1", "--bogus"}) == rt::kUsageError);
    // None of the three command lines reached the factory.
    CHECK(g_created == 0);

    std::string out, err;
    const std::vector<std::string_view> args{"--help"};
    // Called directly, since startProgram's output is not captured here, to see that the
    // platform's help text closes the --help output.
    REQUIRE(rt::handleCommandLine(args, kTestPlatform.options, kTestPlatform.optionsHelp, out, err) == 0);
    CHECK(out.ends_with("\n\nOpzioni del sistema a finestre di prova.\n"));
}
