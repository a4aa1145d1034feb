// SPDX-License-Identifier: MIT
// The command line: what starts the game, what answers and exits, and what
// is refused, with the options the window system reads let through.
#include <doctest/doctest.h>

#include "runtime/commandline.hpp"
#include "runtime/qt/options.hpp"
#include "support/doctestprint.hpp"
#include "zanfiro/buildinfo.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An empty status means the game should start; a value is the exit status the program returns.
struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Passes the Qt option table and its help paragraph, and captures everything written to out and
// err.
Outcome run(std::vector<std::string_view> args)
{
    std::string out;
    std::string err;
    const auto status = rt::handleCommandLine(args, rt::qt::platformOptions(), rt::qt::platformOptionsHelp(), out, err);
    return {status, out, err};
}

struct Case {
    const char* what;
    std::vector<std::string_view> args;
};

}  // namespace

TEST_CASE("the game starts when every argument is the window system's")
{
    // Each case must start the game, with nothing written to either stream.
    const Case cases[] = {
        {"no arguments", {}},
        {"option with its value", {"-platform", "offscreen"}},
        {"double dash, as Qt also accepts", {"--platform", "xcb", "--reverse"}},
        {"value joined with =", {"-style=fusion", "--stylesheet=a.qss"}},
        {"value in the next argument", {"-style", "fusion", "-qwindowgeometry", "470x351+0+0"}},
        {"a value that looks like an option is still a value", {"-qwindowtitle", "--help"}},
        {"a value that looks like our version option", {"-display", "--version"}},
        {"X11 options", {"-display", ":1", "-name", "slot", "-nograb", "-visual", "0x21"}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        const Outcome o = run(c.args);
        CHECK_FALSE(o.status.has_value());
        CHECK(o.out.empty());
        CHECK(o.err.empty());
    }
}

TEST_CASE("--version prints the name and the version the program shows, and exits 0")
{
    // --version wins even after window-system options and before an unknown option, because it
    // exits as soon as it is read, before --bogus is checked.
    for (const auto& args : {std::vector<std::string_view>{"--version"},
                             std::vector<std::string_view>{"-platform", "xcb", "--version", "--bogus"}}) {
        const Outcome o = run(args);
        CHECK(o.status == 0);
        CHECK(o.out == "Zanfiro 1.00\n");
        CHECK(o.err.empty());
    }
}

TEST_CASE("--help prints the usage in Italian, naming every option of its own, and exits 0")
{
    // Both spellings must print the same usage with status 0.
    for (std::string_view option : {"--help", "-h"}) {
        const Outcome o = run({option});
        CHECK(o.status == 0);
        // The command is Zanfiro on Windows, zanfiro elsewhere.
        CHECK(o.out.starts_with("Uso: " ZANFIRO_COMMAND " [OPZIONE...]\n"));
        for (const char* listed : {"--help", "--version", "-platform"})
            CHECK(o.out.find(listed) != std::string::npos);
        CHECK(o.err.empty());
    }
}

TEST_CASE("--help gives as examples of Qt's options those the manual describes, each with its value")
{
    // The paragraph's options as "-name" or "-name VALUE".
    std::vector<std::string> given;
    // A word that starts with '-' is an option. If it ends in a comma or full stop it stands
    // alone; otherwise the next word is its value, minus any trailing comma. For example "-x V,"
    // gives "-x V" and "-y." gives "-y".
    std::istringstream words{std::string(rt::qt::platformOptionsHelp())};
    for (std::string word; words >> word;) {
        if (!word.starts_with('-'))
            continue;
        const bool ended = word.ends_with(',') || word.ends_with('.');
        if (ended)
            word.pop_back();
        std::string value;
        // The next word is consumed as a value whether or not it is one, so the options described
        // in the help paragraph must each be followed by their value.
        if (!ended && words >> value && value.ends_with(','))
            value.pop_back();
        given.push_back(value.empty() ? word : word + " " + value);
    }
    std::vector<std::string> described;
    // Only options with a description count. Each becomes "-name", followed by the value name in
    // capitals when it has one, so name "style" with value name "style" gives "-style STYLE".
    for (const rt::PlatformOption& option : rt::qt::platformOptions()) {
        if (option.about.empty())
            continue;
        std::string value(option.valueName);
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::toupper(c); });
        described.push_back("-" + std::string(option.name) + (value.empty() ? "" : " " + value));
    }
    // Stops the test if the table describes no options, since two empty lists would otherwise
    // compare equal.
    REQUIRE_FALSE(described.empty());
    // Sorting both lists makes the order of the paragraph irrelevant; a duplicate on one side
    // still makes the lists differ.
    std::sort(given.begin(), given.end());
    std::sort(described.begin(), described.end());
    CHECK(given == described);
}

TEST_CASE("what the program does not know is refused in one line that names it")
{
    const struct {
        std::vector<std::string_view> args;
        std::string_view named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-v"}, "-v"},
        {{"---platform", "xcb"}, "---platform"},
        {{"--", "x"}, "--"},
        {{"-"}, "-"},
        {{"partita.sav"}, "partita.sav"},
        {{"-platform", "xcb", "extra"}, "extra"},
        // Only -style, -stylesheet and -qmljsdebugger take a joined value.
        {{"-platform=xcb"}, "-platform=xcb"},
        {{"-reverse=yes"}, "-reverse=yes"},
        {{"-helpme"}, "-helpme"},
        // An option missing its value would take the game's next argument.
        {{"-platform"}, "-platform"},
        {{"-reverse", "--display"}, "--display"},
        // Refused before a later --help is reached, as it is read in order.
        {{"--bogus", "--help"}, "--bogus"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.named);
        const Outcome o = run(c.args);
        // Each refusal exits with kUsageError, writes nothing to out, and starts err with the
        // command name.
        CHECK(o.status == rt::kUsageError);
        CHECK(o.out.empty());
        CHECK(o.err.starts_with(ZANFIRO_COMMAND ": "));
        CHECK(o.err.find(c.named) != std::string::npos);
        // The first newline must be the last character, so the complaint is exactly one line.
        CHECK(o.err.find('\n') == o.err.size() - 1);
    }
}

TEST_CASE("the help and each complaint are worded to the letter")
{
    std::string out;
    std::string err;
    const std::vector<std::string_view> help{"--help"};
    // With an empty table and no help paragraph, the usage has only the program's own options.
    REQUIRE(rt::handleCommandLine(help, {}, {}, out, err) == 0);
    CHECK(out
          == "Uso: " ZANFIRO_COMMAND " [OPZIONE...]\n"
             "Slot machine da una leva sola: si preme \xC2\xABGira\xC2\xBB e, se fra le tre cifre\n"
             "esce un sette, si vince.\n"
             "\n"
             "  -h, --help     mostra questo aiuto ed esce\n"
             "      --version  mostra la versione ed esce\n");

    // Unknown arguments and options point to --help; an option that is missing its value does not.
    const struct {
        std::vector<std::string_view> args;
        std::string_view complaint;
    } cases[] = {
        {{"partita.sav"}, ZANFIRO_COMMAND ": argomento non previsto: partita.sav (vedi " ZANFIRO_COMMAND " --help)\n"},
        {{"--bogus"}, ZANFIRO_COMMAND ": opzione sconosciuta: --bogus (vedi " ZANFIRO_COMMAND " --help)\n"},
        {{"-platform"}, ZANFIRO_COMMAND ": l'opzione -platform vuole un valore\n"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.complaint);
        const Outcome o = run(c.args);
        CHECK(o.err == c.complaint);
    }
}

TEST_CASE("an empty table lets nothing through")
{
    std::string out;
    std::string err;
    const std::vector<std::string_view> args{"-platform", "xcb"};
    // With an empty table, even a known window-system option such as -platform is refused as
    // unknown.
    CHECK(rt::handleCommandLine(args, {}, {}, out, err) == rt::kUsageError);
    CHECK(err.find("-platform") != std::string::npos);
}

TEST_CASE("the help mentions window-system options only where there are some")
{
    std::string out;
    std::string err;
    const std::vector<std::string_view> args{"--help"};
    // Without a table, the help still lists --version but names neither Qt nor -platform.
    CHECK(rt::handleCommandLine(args, {}, {}, out, err) == 0);
    CHECK(out.find("--version") != std::string::npos);
    CHECK(out.find("Qt") == std::string::npos);
    CHECK(out.find("-platform") == std::string::npos);
}
