// SPDX-License-Identifier: MIT
#include "runtime/commandline.hpp"

#include "zanfiro/buildinfo.hpp"

#include <algorithm>

namespace rt {

namespace {

using zanfiro::buildinfo::kCommand;

void printHelp(std::string& out, std::string_view optionsHelp)
{
    out.append("Uso: ").append(kCommand).append(" [OPZIONE...]\n"
        "Slot machine da una leva sola: si preme «Gira» e, se fra le tre cifre\n"
        "esce un sette, si vince.\n"
        "\n"
        "  -h, --help     mostra questo aiuto ed esce\n"
        "      --version  mostra la versione ed esce\n");
    // Only a window system that reads options of its own has any to mention.
    if (!optionsHelp.empty())
        out.append("\n").append(optionsHelp);
}

// The option as Qt compares it: one leading dash, "--x" being the same as "-x".
std::string_view withoutDashes(std::string_view arg)
{
    arg.remove_prefix(std::min<std::size_t>(arg.find_first_not_of('-'), 2));
    return arg;
}

const PlatformOption* findOption(std::span<const PlatformOption> options, std::string_view name)
{
    // Not std::ranges::find: the web build's standard library lacks the ranges algorithms.
    const auto it = std::find_if(options.begin(), options.end(),
        [name](const PlatformOption& option) { return option.name == name; });
    return it == options.end() ? nullptr : &*it;
}

}  // namespace

std::optional<int> handleCommandLine(std::span<const std::string_view> args,
                                     std::span<const PlatformOption> passThrough, std::string_view optionsHelp,
                                     std::string& out, std::string& err)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            printHelp(out, optionsHelp);
            return 0;
        }
        if (arg == "--version") {
            out.append(zanfiro::buildinfo::kProduct).append(" ").append(zanfiro::buildinfo::kVersionText).append("\n");
            return 0;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            err.append(kCommand).append(": argomento non previsto: ").append(arg).append(" (vedi ")
                .append(kCommand).append(" --help)\n");
            return kUsageError;
        }

        const std::string_view bare = withoutDashes(arg);
        const std::size_t equals = bare.find('=');
        if (const PlatformOption* option = findOption(passThrough, bare)) {
            // Qt takes the next argument as the value whatever it looks like,
            // so "-qwindowtitle --help" names a window and asks for no help.
            if (option->value != OptionValue::None && ++i == args.size()) {
                err.append(kCommand).append(": l'opzione ").append(arg).append(" vuole un valore\n");
                return kUsageError;
            }
            continue;
        }
        if (equals != std::string_view::npos) {
            const PlatformOption* option = findOption(passThrough, bare.substr(0, equals));
            if (option && option->value == OptionValue::NextOrJoined)
                continue;
        }
        err.append(kCommand).append(": opzione sconosciuta: ").append(arg).append(" (vedi ").append(kCommand)
            .append(" --help)\n");
        return kUsageError;
    }
    return std::nullopt;
}

}  // namespace rt
