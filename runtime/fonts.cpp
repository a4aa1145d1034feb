// SPDX-License-Identifier: MIT
#include "runtime/fonts.hpp"

#include <array>
#include <cstdint>

namespace rt {

namespace {

// Liberation Sans and Arimo keep Arial's metrics, which the forms' texts were
// laid out with; Microsoft Sans Serif is the outline version of MS Sans Serif.
// A wider sans would push the long texts out of their labels.
constexpr std::array kDialogSans{
    FontCandidate{"Microsoft Sans Serif"}, FontCandidate{"MS Sans Serif"}, FontCandidate{"Liberation Sans"},
    FontCandidate{"Arimo"},                FontCandidate{"Arial"},         FontCandidate{"Tahoma"},
};
constexpr std::array kComic{
    FontCandidate{"Comic Sans MS"},
    FontCandidate{"Comic Neue"},
};
// Copperplate Gothic has capitals only, its lowercase drawn as small capitals;
// a wide serif in small capitals, slightly stretched, keeps the word's look
// and width.
constexpr std::array kCopperplate{
    FontCandidate{"Copperplate Gothic Bold"},
    FontCandidate{"DejaVu Serif", true, 112},
    FontCandidate{"Liberation Serif", true, 112},
    FontCandidate{"Georgia", true, 112},
    FontCandidate{"Times New Roman", true, 112},
};

constexpr std::array kSubstitutions{
    FontSubstitution{"", kDialogSans},
    FontSubstitution{"MS Sans Serif", kDialogSans},
    FontSubstitution{"Comic Sans MS", kComic},
    FontSubstitution{"Copperplate Gothic Bold", kCopperplate},
};

const FontCandidate* firstInstalled(std::span<const FontCandidate> candidates, const FamilyInstalled& installed)
{
    for (const FontCandidate& candidate : candidates)
        if (installed(candidate.family))
            return &candidate;
    return nullptr;
}

}  // namespace

std::span<const FontSubstitution> fontSubstitutions()
{
    return kSubstitutions;
}

ResolvedFont resolveFont(const std::optional<FontDesign>& design, const FamilyInstalled& installed)
{
    ResolvedFont font;
    std::string_view face;
    if (design) {
        face = design->face;
        font.pixelSize = design->pixelSize;
        font.bold = design->bold;
    }
    std::span<const FontCandidate> candidates = kDialogSans;
    for (const FontSubstitution& row : kSubstitutions)
        if (row.face == face)
            candidates = row.candidates;
    const FontCandidate* chosen = firstInstalled(candidates, installed);
    // A face of no row: itself where installed, else the dialog font's stand-ins.
    const FontCandidate own{face};
    if (!chosen && !face.empty() && installed(face))
        chosen = &own;
    if (!chosen && candidates.data() != kDialogSans.data())
        chosen = firstInstalled(kDialogSans, installed);
    if (chosen) {
        font.family = chosen->family;
        font.smallCaps = chosen->smallCaps;
        font.stretch = chosen->stretch;
    }
    return font;
}

std::vector<SmallCapsRun> smallCapsRuns(std::string_view utf8)
{
    std::vector<SmallCapsRun> runs;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string ch(utf8.substr(i, length));
        i += length;
        bool small = false;
        if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') {
            ch[0] = static_cast<char>(ch[0] - 'a' + 'A');
            small = true;
        } else if (ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0xC3) {
            // Latin-1's lowercase letters à to þ (but not ÷) are their capitals plus 0x20.
            const auto second = static_cast<unsigned char>(ch[1]);
            if (second >= 0xA0 && second <= 0xBE && second != 0xB7) {
                ch[1] = static_cast<char>(second - 0x20);
                small = true;
            }
        }
        if (runs.empty() || runs.back().small != small)
            runs.push_back({"", small});
        runs.back().text += ch;
    }
    return runs;
}

}  // namespace rt
