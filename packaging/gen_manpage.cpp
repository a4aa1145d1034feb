// SPDX-License-Identifier: MIT
// Writes the manual page from its template, putting in the options Qt reads
// for itself from the very table the program lets them through by, so that
// the page cannot leave one out.
//
//     gen_manpage TEMPLATE OUTPUT
//
// The template's line @DESCRIBED_OPTIONS@ becomes a paragraph for each row
// that says what it does; @OTHER_OPTIONS@ the other rows' names, in one
// sentence ending in a colon.
#include "runtime/commandline.hpp"
#include "runtime/qt/options.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kDescribedMarker = "@DESCRIBED_OPTIONS@";
constexpr std::string_view kOtherMarker = "@OTHER_OPTIONS@";

// An option's name as troff prints it: with a real minus, not a hyphen.
std::string dashed(std::string_view name)
{
    return "\\-" + std::string(name);
}

// One line of running text: *word* in bold, minus signs and backslashes
// escaped, letters beyond ASCII as groff's Unicode escapes, so that the page
// reads the same whatever encoding man assumes.
std::string troffText(std::string_view text, std::string_view option)
{
    std::string out;
    bool bold = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '*') {
            out += bold ? "\\fR" : "\\fB";
            bold = !bold;
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            out += "\\e";
        } else if (c == '\n') {
            throw std::invalid_argument("the table's -" + std::string(option) + ": its text spans lines");
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two- and three-byte UTF-8 sequences cover every Italian letter.
            const std::size_t length = c >= 0xE0 ? 3 : 2;
            if (c < 0xC2 || c >= 0xF0 || i + length > text.size())
                throw std::invalid_argument("the table's -" + std::string(option) + ": its text is not UTF-8");
            unsigned code = c & (length == 3 ? 0x0Fu : 0x1Fu);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0u) != 0x80u)
                    throw std::invalid_argument("the table's -" + std::string(option) + ": its text is not UTF-8");
                code = (code << 6) | (next & 0x3Fu);
            }
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\[u%04X]", code);
            out += escape;
            i += length - 1;
        }
    }
    if (bold)
        throw std::invalid_argument("the table's -" + std::string(option) + ": an example's '*' is not closed");
    // A line starting with a dot or a quote would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string describedOptions(std::span<const rt::PlatformOption> options)
{
    std::string out;
    for (const rt::PlatformOption& option : options) {
        if (option.about.empty())
            continue;
        const bool takesValue = option.value != rt::OptionValue::None;
        if (takesValue == option.valueName.empty())
            throw std::invalid_argument("the table's -" + std::string(option.name)
                                        + (takesValue ? ": takes a value the manual does not name"
                                                      : ": names a value it does not take"));
        out += ".TP\n";
        if (takesValue)
            out += ".BI " + dashed(option.name) + " \" " + troffText(option.valueName, option.name) + "\"\n";
        else
            out += ".B " + dashed(option.name) + "\n";
        out += troffText(option.about, option.name) + "\n";
    }
    if (out.empty())
        throw std::invalid_argument("no option says what it does");
    return out;
}

// "-a, -b e -c:" with each name in bold and the punctuation not.
std::string otherOptions(std::span<const rt::PlatformOption> options)
{
    std::vector<std::string_view> names;
    for (const rt::PlatformOption& option : options)
        if (option.about.empty())
            names.push_back(option.name);
    if (names.empty())
        throw std::invalid_argument("every option is described: the template's sentence on the others has none");
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        const bool beforeLast = i + 2 == names.size();
        if (beforeLast)
            out += ".B " + dashed(names[i]) + "\ne\n";
        else
            out += ".BR " + dashed(names[i]) + (last ? " :\n" : " ,\n");
    }
    return out;
}

std::string fill(const std::string& page, std::span<const rt::PlatformOption> options)
{
    std::istringstream in(page);
    std::string out;
    int described = 0;
    int others = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == kDescribedMarker) {
            out += describedOptions(options);
            ++described;
        } else if (line == kOtherMarker) {
            out += otherOptions(options);
            ++others;
        } else {
            out += line + "\n";
        }
    }
    if (described != 1 || others != 1)
        throw std::invalid_argument("the template must hold " + std::string(kDescribedMarker) + " and "
                                    + std::string(kOtherMarker) + " once each, on lines of their own");
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: gen_manpage TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "gen_manpage: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string filled;
    try {
        filled = fill(page, rt::qt::platformOptions());
    } catch (const std::invalid_argument& e) {
        std::cerr << "gen_manpage: " << argv[2] << " from " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << filled;
    if (!out.flush()) {
        std::cerr << "gen_manpage: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
