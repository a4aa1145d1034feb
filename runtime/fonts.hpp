// SPDX-License-Identifier: MIT
// The faces the designs name, and what stands in for each where a system
// lacks it: one table for every backend, so the windows wrap their texts on
// the same lines everywhere. A backend only asks whether a family is
// installed and turns the chosen family into its own font object.
#pragma once

#include "runtime/design.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Pixel size of the default dialog font (8.25 points).
inline constexpr int kDialogFontPixels = pointsToPixels(825);

// A small capital is a capital at this fraction of the font's size, as Qt
// draws them.
inline constexpr double kSmallCapsScale = 0.7;

// One family that may stand in for a face, and how to draw with it.
struct FontCandidate {
    std::string_view family;
    // The face has capitals only, its lowercase drawn as small capitals: a
    // stand-in with lowercase letters must draw them so.
    bool smallCaps = false;
    int stretch = 100;  // percent of the family's normal width
};

// A face a design may name, with its stand-ins in order of preference.
struct FontSubstitution {
    std::string_view face;
    std::span<const FontCandidate> candidates;
};

// Every face the designs name, and the dialog font (face "").
std::span<const FontSubstitution> fontSubstitutions();

struct ResolvedFont {
    std::string family;  // empty: none of the candidates is installed; the backend's own sans
    int pixelSize = kDialogFontPixels;
    bool bold = false;
    bool smallCaps = false;
    int stretch = 100;
    friend bool operator==(const ResolvedFont&, const ResolvedFont&) = default;
};

// Whether the window system has a family (compared without regard to case).
using FamilyInstalled = std::function<bool(std::string_view family)>;

// The font a control shows: its design's face where installed, else the
// first installed stand-in; no design is the dialog font.
ResolvedFont resolveFont(const std::optional<FontDesign>& design, const FamilyInstalled& installed);

// A run of text drawn at one size when a backend draws small capitals itself:
// the capitals (and everything that is no lowercase letter) at full size,
// the lowercase letters as capitals at kSmallCapsScale.
struct SmallCapsRun {
    std::string text;  // UTF-8, already in capitals
    bool small = false;
};
std::vector<SmallCapsRun> smallCapsRuns(std::string_view utf8);

}  // namespace rt
