// SPDX-License-Identifier: MIT
// The program's command line: --help and --version, and the options the
// window system reads for itself. Plain C++, so that answering needs no display.
#pragma once

#include <optional>
#include <string>
#include <span>
#include <string_view>

namespace rt {

// How an option of the window system takes its value.
enum class OptionValue {
    None,         // -reverse
    Next,         // -platform offscreen
    NextOrJoined  // -style fusion, or -style=fusion
};

// An option the window system handles itself; the program lets it through.
// Named without dashes: "-name" and "--name" both match, as they do for Qt.
// The manual page is written from the same rows (packaging/gen_manpage.cpp).
struct PlatformOption {
    std::string_view name;
    OptionValue value = OptionValue::None;
    // What the manual calls the value ("nome"), and, for an option worth a
    // paragraph of its own, what it does: Italian, *examples* in bold. An
    // option without one is listed by name only.
    std::string_view valueName = {};
    std::string_view about = {};
};

// Exit status for a command line the program does not understand.
inline constexpr int kUsageError = 2;

// Reads the arguments after the program's name. Returns nothing when the
// game should start; otherwise what to exit with, having added the answer
// (help, version) to out or a one-line complaint to err. optionsHelp is the
// window system's paragraph on its own options, ending in a newline. Strings rather than
// streams: iostreams alone would make the Windows program 0.75 MB larger.
std::optional<int> handleCommandLine(std::span<const std::string_view> args,
                                     std::span<const PlatformOption> passThrough, std::string_view optionsHelp,
                                     std::string& out, std::string& err);

}  // namespace rt
