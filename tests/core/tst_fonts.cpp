// SPDX-License-Identifier: MIT
// The rules every backend shares: which installed family stands in for
// each face the designs name, how a backend draws small capitals itself, and
// the resources the designs name.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/fonts.hpp"
#include "runtime/resources.hpp"
#include "support/doctestprint.hpp"

#include <doctest/doctest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace doctest {
// Lets doctest print a resolved font when a table row fails, as {"DejaVu Serif", 27 px, bold,
// small capitals, stretch 112}; the bold and small-capital parts are left out when false.
template <>
struct StringMaker<rt::ResolvedFont> {
    static String convert(const rt::ResolvedFont& f)
    {
        // The std::string is a temporary that lives to the end of the full expression, so its
        // c_str() is still valid while the doctest::String is built from it.
        return ("{\"" + f.family + "\", " + std::to_string(f.pixelSize) + " px" + (f.bold ? ", bold" : "")
                + (f.smallCaps ? ", small capitals" : "") + ", stretch " + std::to_string(f.stretch) + "}")
            .c_str();
    }
};
}  // namespace doctest

namespace {

// Builds a predicate that is true only for the listed family names. The lambda copies the views
// into its own vector because the initializer_list's array ends with this call; the views
// themselves point at string literals, which last for the whole run.
rt::FamilyInstalled only(std::initializer_list<std::string_view> families)
{
    return [installed = std::vector<std::string_view>(families)](std::string_view family) {
        return std::find(installed.begin(), installed.end(), family) != installed.end();
    };
}

// The three designed faces, each with its pixel size and bold flag. Every resolved row keeps that
// size and flag unchanged; only the family, small capitals and stretch vary.
constexpr rt::FontDesign kComic{"Comic Sans MS", 32, true};
constexpr rt::FontDesign kCopperplate{"Copperplate Gothic Bold", 27, true};
constexpr rt::FontDesign kSansSerif{"MS Sans Serif", 16, true};

}  // namespace

TEST_CASE("each face resolves to itself where installed, else to its first installed stand-in")
{
    struct Row {
        const char* what;
        std::optional<rt::FontDesign> design;
        rt::FamilyInstalled installed;
        rt::ResolvedFont expected;
    };
    const auto linux = only({"Comic Neue", "Liberation Sans", "DejaVu Serif", "Liberation Serif"});
    const auto windows = only({"Comic Sans MS", "Microsoft Sans Serif", "Arial", "Georgia", "Copperplate Gothic Bold"});
    // Worked: the Copperplate title on linux resolves to DejaVu Serif, drawn in small capitals at
    // stretch 112, while on windows the face keeps its own capitals at stretch 100. A nullopt
    // design is the dialog font at kDialogFontPixels, not bold. With nothing installed the family
    // comes back empty.
    const Row rows[] = {
        {"dialog font, Linux", std::nullopt, linux, {"Liberation Sans", rt::kDialogFontPixels, false, false, 100}},
        {"dialog font, Windows", std::nullopt, windows, {"Microsoft Sans Serif", rt::kDialogFontPixels, false, false, 100}},
        {"digits, Linux", kComic, linux, {"Comic Neue", 32, true, false, 100}},
        {"digits, Windows", kComic, windows, {"Comic Sans MS", 32, true, false, 100}},
        {"digits, no comic face", kComic, only({"Arial"}), {"Arial", 32, true, false, 100}},
        {"title, Linux: a serif in small capitals", kCopperplate, linux, {"DejaVu Serif", 27, true, true, 112}},
        {"title, the face itself draws its small capitals", kCopperplate, windows,
         {"Copperplate Gothic Bold", 27, true, false, 100}},
        {"title, only Georgia", kCopperplate, only({"Georgia"}), {"Georgia", 27, true, true, 112}},
        {"instructions, Linux", kSansSerif, linux, {"Liberation Sans", 16, true, false, 100}},
        {"instructions, Windows", kSansSerif, windows, {"Microsoft Sans Serif", 16, true, false, 100}},
        {"a face of no row, installed", rt::FontDesign{"Verdana", 12, false}, only({"Verdana"}), {"Verdana", 12, false, false, 100}},
        {"a face of no row, missing", rt::FontDesign{"Verdana", 12, false}, linux, {"Liberation Sans", 12, false, false, 100}},
        {"nothing installed: the backend's own sans", kComic, only({}), {"", 32, true, false, 100}},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.what));
        // Compares the whole ResolvedFont, so a wrong stretch or small-capital flag fails the row
        // as surely as a wrong family.
        CHECK(rt::resolveFont(row.design, row.installed) == row.expected);
    }
}

// A face with no substitution row, or a picture name with no bytes in the resource table, fails
// here.
TEST_CASE("every face the game's windows name has a row in the table, and every picture is a resource")
{
    const zanfiro::Form1 main;
    const zanfiro::frmAbout about;
    const zanfiro::Form2 info;
    std::vector<std::string_view> faces;
    // The casts give the braced list one element type, const rt::Form*, so one loop can walk three
    // different form classes.
    for (const rt::Form* form : {static_cast<const rt::Form*>(&main), static_cast<const rt::Form*>(&about),
                                 static_cast<const rt::Form*>(&info)})
        for (const rt::ControlDesign& c : form->design().controls) {
            if (c.font)
                faces.push_back(c.font->face);
            if (!c.picture.empty()) {
                CAPTURE(std::string(c.picture));
                CHECK_FALSE(rt::resource(c.picture).empty());
            }
        }
    // Without this check, designs with no fonts would pass the face check vacuously.
    REQUIRE_FALSE(faces.empty());
    for (const std::string_view face : faces) {
        CAPTURE(std::string(face));
        const auto rows = rt::fontSubstitutions();
        CHECK(std::any_of(rows.begin(), rows.end(), [&](const rt::FontSubstitution& row) { return row.face == face; }));
    }
}

TEST_CASE("small capitals: lowercase letters become capitals at the smaller size, the rest stays full size")
{
    using Runs = std::vector<std::pair<std::string, bool>>;
    // Flattens each run into a text and small-flag pair, so whole sequences compare with ==.
    const auto runs = [](std::string_view text) {
        Runs out;
        for (const rt::SmallCapsRun& run : rt::smallCapsRuns(text))
            out.emplace_back(run.text, run.small);
        return out;
    };
    CHECK(runs("Zanfiro") == Runs{{"Z", false}, {"ANFIRO", true}});
    // Worked: H, the space, V and ! stay full size, while ai and into become AI and INTO in small
    // runs. The space joins the following V in one run.
    CHECK(runs("Hai Vinto!") == Runs{{"H", false}, {"AI", true}, {" V", false}, {"INTO", true}, {"!", false}});
    // Latin-1's accented lowercase letters too, but not the division sign among them.
    CHECK(runs("\xC3\xA8\xC3\xB7") == Runs{{"\xC3\x88", true}, {"\xC3\xB7", false}});
    // Empty text yields no runs at all, not one empty run.
    CHECK(runs("").empty());
}
