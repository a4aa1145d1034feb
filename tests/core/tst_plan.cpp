// SPDX-License-Identifier: MIT
// What every backend is handed: a window resolved into pixels, UTF-8 texts
// with their access keys, installed fonts, roles, and the dialog's keys and
// focus. A fault here would show on all three platforms at once.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/plan.hpp"
#include "runtime/runtime.hpp"
#include "support/doctestprint.hpp"
#include "support/planprint.hpp"
#include "support/testruntime.hpp"

#include <doctest/doctest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using namespace zanfiro::testing;
using rt::ControlKind;

namespace {

// Checks the window plans that planWindow builds from a form design, the project header and a
// predicate saying which font families are installed. The plans carry pixel rectangles, captions
// with access keys, chosen fonts, roles, focus, the default and cancel buttons, and planJson's
// text form. The last two tests drive the game through TestRuntime to see dialog keys and run-time
// caption changes reach the backend. Helpers find controls by name and turn optional control
// indices into names, so failures read as names.
constexpr std::string_view kIconImages[] = {"icon16.rgba"};
// The header's title becomes the plan's program name, and its one icon image becomes the plan's
// icon list, as the main window test checks.
constexpr rt::ProjectHeader kProject{.title = "Zanfiro", .desktopId = "zanfiro", .iconImages = kIconImages, .startup = nullptr};

// The lambda copies the views into its own vector; their characters are the string literals passed
// in, so they outlive it. only({}) answers no for every family.
rt::FamilyInstalled only(std::initializer_list<std::string_view> families)
{
    return [installed = std::vector<std::string_view>(families)](std::string_view family) {
        return std::find(installed.begin(), installed.end(), family) != installed.end();
    };
}

const auto kLinuxFonts = only({"Comic Neue", "Liberation Sans", "DejaVu Serif"});

// Returns the first control of that name, with array members named as "Line1(0)". An absent name
// throws with that name, failing the test case.
const rt::ControlPlan& control(const rt::WindowPlan& plan, std::string_view name)
{
    for (const rt::ControlPlan& c : plan.controls)
        if (c.name == name)
            return c;
    throw std::invalid_argument("no control " + std::string(name));
}

// An empty optional prints as "(none)" so checks compare names; at() throws on an index past the
// controls.
std::string nameOf(const rt::WindowPlan& plan, const std::optional<std::size_t>& i)
{
    return i ? plan.controls.at(*i).name : std::string("(none)");
}

}  // namespace

TEST_CASE("a button's caption: '&' marks its access key, '&&' is an ampersand, a label keeps both")
{
    struct Row {
        std::string_view text;
        rt::Widget widget;
        std::string_view shown;
        // keyAt is the key's byte offset in the shown text, and key is its lowercase text. "Gi&ra"
        // shows "Gira" with key "r" at 2. In "caff&è" the two-byte key sits at 4, after the four
        // bytes of "caff".
        std::optional<std::size_t> keyAt;
        std::string_view key;
    };
    const Row rows[] = {
        {"&System Info...", rt::Widget::Button, "System Info...", 0, "s"},
        {"Gi&ra", rt::Widget::Button, "Gira", 2, "r"},
        {"A && B", rt::Widget::Button, "A & B", std::nullopt, ""},
        {"&&&X", rt::Widget::Button, "&X", 1, "x"},
        {"&A&B", rt::Widget::Button, "AB", 0, "a"},  // the first mark wins
        {"fine&", rt::Widget::Button, "fine&", std::nullopt, ""},
        {"caff&\xC3\xA8", rt::Widget::Button, "caff\xC3\xA8", 4, "\xC3\xA8"},  // a key of two bytes stays whole
        {"&Gira", rt::Widget::Text, "&Gira", std::nullopt, ""},
    };
    // text keeps the caption as written, '&' marks included. A lone trailing '&' marks nothing and
    // stays shown, and a Text widget parses no marks at all. With a default-built FontPlan, no row
    // expects runs.
    for (const Row& row : rows) {
        CAPTURE(row.text);
        const rt::Caption c = rt::makeCaption(row.text, row.widget, rt::FontPlan{});
        CHECK(c.text == row.text);
        CHECK(c.shown == row.shown);
        CHECK(c.keyAt == row.keyAt);
        CHECK(c.key == row.key);
        CHECK(c.runs.empty());
    }
}

TEST_CASE("the main window's plan: pixels, texts, fonts and roles as the design gives them")
{
    zanfiro::Form1 form;
    const rt::WindowPlan plan = rt::planWindow(form.design(), kProject, kLinuxFonts);
    CHECK(plan.title == "Zanfiro by Dunvaro (r)");
    CHECK(plan.programName == "Zanfiro");
    CHECK(plan.iconImages.size() == 1);
    CHECK(plan.role == rt::Role::Window);
    CHECK(plan.clientWidth == 470);
    CHECK(plan.clientHeight == 351);
    CHECK_FALSE(plan.origin);

    const rt::ControlPlan& first = control(plan, "Label1");
    CHECK(first.widget == rt::Widget::Text);
    CHECK(first.rect == rt::PixelRect{128, 40, 89, 57});
    CHECK(first.frame == rt::Frame::Sunken);
    CHECK(first.alignment == rt::Alignment::Center);
    CHECK(first.inset == rt::TextInset{true, false, false});  // centred: kept below its frame only
    CHECK(first.font == rt::FontPlan{"Comic Neue", 32, true, 100, false, rt::kSmallCapsScale});
    CHECK(first.role == rt::Role::StaticText);
    CHECK(first.accessibleName == "Prima cifra");
    // The label is live, the kind of control whose text changes get announced; the runtime tests
    // check that each spin announces its three digits.
    CHECK(first.live);
    CHECK(first.foreground == rt::Rgb{0, 0, 0});

    // The program's name in a wide serif in small capitals: the lowercase
    // letters are drawn as capitals at the smaller size.
    const rt::ControlPlan& name = control(plan, "Label4");
    CHECK(name.font.family == "DejaVu Serif");
    CHECK(name.font.stretch == 112);
    REQUIRE(name.font.smallCaps);
    REQUIRE(name.caption.runs.size() == 2);
    CHECK(name.caption.runs[0].text == "Z");
    CHECK_FALSE(name.caption.runs[0].small);
    CHECK(name.caption.runs[1].text == "ANFIRO");
    CHECK(name.caption.runs[1].small);
    CHECK(name.foreground == rt::Rgb{128, 0, 128});

    const rt::ControlPlan& gira = control(plan, "Command1");
    CHECK(gira.widget == rt::Widget::Button);
    CHECK(gira.role == rt::Role::PushButton);
    CHECK(gira.clickable);
    CHECK(gira.focusable);
    CHECK(gira.font.family == "Liberation Sans");  // the dialog font's stand-in

    const rt::ControlPlan& notes = control(plan, "Image1");
    CHECK(notes.widget == rt::Widget::Drawing);
    CHECK(notes.picture == "banknotes.wmf");
    CHECK(notes.role == rt::Role::Graphic);
    CHECK_FALSE(notes.visible);
    // The main window's first focus is its first button, and it has neither a default nor a cancel
    // button, which is why Enter and Escape press nothing on it in the key test below.
    CHECK(nameOf(plan, plan.firstFocus) == "Command1");
    CHECK_FALSE(plan.defaultControl);
    CHECK_FALSE(plan.cancelControl);
}

TEST_CASE("the instructions' plan: a placed dialog, its icon framed, its etched line, one button for Enter and Esc")
{
    zanfiro::frmAbout form;
    const rt::WindowPlan plan = rt::planWindow(form.design(), kProject, kLinuxFonts);
    CHECK(plan.role == rt::Role::Dialog);
    REQUIRE(plan.origin);
    CHECK(*plan.origin == rt::PixelPoint{156, 129});
    // Windows-1252 in the design, UTF-8 in the plan.
    CHECK(control(plan, "lblDisclaimer").caption.text.find("chi non \xC3\xA8 nel pieno") != std::string::npos);

    const rt::ControlPlan& icon = control(plan, "picIcon");
    CHECK(icon.widget == rt::Widget::Icon);
    CHECK(icon.rect == rt::PixelRect{16, 16, 36, 36});  // 32 px of icon inside a 2-px frame
    CHECK(icon.frame == rt::Frame::Sunken);
    CHECK(icon.icon.resource == "about.ico");

    // An indexed control carries its index in parentheses. Pixels are twips over 15, rounded:
    // 105/15 = 7 and 2460/15 = 164, while 5654/15 rounds to 377, giving 370 across and a height of
    // two from its width.
    const rt::ControlPlan& light = control(plan, "Line1(0)");
    CHECK(light.widget == rt::Widget::Line);
    CHECK(light.role == rt::Role::Separator);
    CHECK(light.rect == rt::PixelRect{7, 164, 370, 2});
    CHECK(light.foreground == rt::Rgb{255, 255, 255});
    CHECK_FALSE(light.slanted);

    // One button is both default and cancel, so Enter and Escape both press cmdOK and close the
    // dialog, as the key test below exercises.
    CHECK(nameOf(plan, plan.defaultControl) == "cmdOK");
    CHECK(nameOf(plan, plan.cancelControl) == "cmdOK");
    CHECK(control(plan, "cmdSysInfo").caption.key == "s");
}

TEST_CASE("a slanted line runs between whole pixels inside its box; a mark on a control that cannot click counts for nothing")
{
    // clang-format off
    static constexpr rt::ControlDesign controls[] = {
        {.name = "Slant", .kind = ControlKind::Line, .x1 = 22, .y1 = 37, .x2 = 307, .y2 = 158, .lineWidth = 2},
        {.name = "Note", .kind = ControlKind::Label, .caption = "x", .width = 300, .height = 300, .isDefault = true},
        {.name = "Ok", .kind = ControlKind::CommandButton, .caption = "Ok", .width = 300, .height = 300,
         .tabIndex = 3, .isDefault = true},
        {.name = "Back", .kind = ControlKind::CommandButton, .caption = "Indietro", .width = 300, .height = 300,
         .tabIndex = 1, .isCancel = true},
    };
    constexpr rt::FormDesign design{.name = "Fixture", .caption = "F", .clientWidth = 3000, .clientHeight = 3000,
                                    .left = 150, .controls = controls};
    // clang-format on
    const rt::WindowPlan plan = rt::planWindow(design, kProject, only({}));
    // The ends at pixels (1,2) and (20,11), with a pen of 2, give a box from -1 to 22 across and 0
    // to 13 down, 23 by 13.
    const rt::ControlPlan& slant = control(plan, "Slant");
    REQUIRE(slant.slanted);
    // 22/15 = 1.47 -> 1, 37/15 = 2.47 -> 2, 307/15 = 20.47 -> 20, 158/15 = 10.53 -> 11; the box grows by the pen.
    CHECK(slant.rect == rt::PixelRect{-1, 0, 23, 13});
    // lineFrom and lineTo are relative to the box's corner: 1 - (-1) = 2 and 2 - 0 = 2, then 20 -
    // (-1) = 21 and 11 - 0 = 11.
    CHECK(slant.lineFrom == rt::PixelPoint{2, 2});
    CHECK(slant.lineTo == rt::PixelPoint{21, 11});
    // Note's isDefault counts for nothing since a label cannot be clicked, so Ok is the default.
    // Back takes first focus, its tab index 1 being below Ok's 3, and the label and line take no
    // focus.
    CHECK(nameOf(plan, plan.defaultControl) == "Ok");
    CHECK(nameOf(plan, plan.cancelControl) == "Back");
    CHECK(nameOf(plan, plan.firstFocus) == "Back");
    CHECK_FALSE(plan.origin);  // a left without a top places nothing
    CHECK(control(plan, "Note").font.family.empty());  // nothing installed: the system's own sans
}

TEST_CASE("a framed text keeps half an 'x' from its frame on its aligned sides; an unframed one nowhere")
{
    // clang-format off
    static constexpr rt::ControlDesign controls[] = {
        {.name = "Left", .kind = ControlKind::Label, .caption = "a", .width = 300, .height = 300, .borderSingle = true},
        {.name = "Centre", .kind = ControlKind::Label, .caption = "a", .width = 300, .height = 300,
         .alignment = rt::Alignment::Center, .borderSingle = true},
        {.name = "Right", .kind = ControlKind::Label, .caption = "a", .width = 300, .height = 300,
         .alignment = rt::Alignment::Right, .borderSingle = true},
        {.name = "Bare", .kind = ControlKind::Label, .caption = "a", .width = 300, .height = 300,
         .alignment = rt::Alignment::Right},
    };
    constexpr rt::FormDesign design{.name = "I", .caption = "I", .clientWidth = 300, .clientHeight = 300,
                                    .controls = controls};
    // clang-format on
    const rt::WindowPlan plan = rt::planWindow(design, kProject, only({}));
    // Insets read top, left, right, as the JSON field order below shows. Every framed label keeps
    // its top. Left and right alignment add their own side, centring adds none, and the unframed
    // label gets no inset at all.
    CHECK(control(plan, "Left").inset == rt::TextInset{true, true, false});
    CHECK(control(plan, "Centre").inset == rt::TextInset{true, false, false});
    CHECK(control(plan, "Right").inset == rt::TextInset{true, false, true});
    CHECK(control(plan, "Bare").inset == rt::TextInset{});
    CHECK(rt::planJson(plan).find(R"("inset":{"top":true,"left":false,"right":true})") != std::string::npos);
}

TEST_CASE("the plan as JSON escapes what a string cannot hold and names every control")
{
    // clang-format off
    static constexpr rt::ControlDesign controls[] = {
        {.name = "Quote", .kind = ControlKind::Label, .caption = "a \"b\" \\ c\td\x01", .width = 300, .height = 300},
    };
    constexpr rt::FormDesign design{.name = "J", .caption = "Caff\xE8", .clientWidth = 300, .clientHeight = 300,
                                    .controls = controls};
    // clang-format on
    const std::string json = rt::planJson(rt::planWindow(design, kProject, only({})));
    CHECK(json.find(R"("title":"Caffè")") != std::string::npos);
    CHECK(json.find(R"("text":"a \"b\" \\ c\td\u0001")") != std::string::npos);
    CHECK(json.find(R"("origin":null)") != std::string::npos);
    CHECK(json.find(R"("defaultControl":null)") != std::string::npos);
    CHECK(json.front() == '{');
    CHECK(json.back() == '}');
    // A caption alone is written as the plan writes it.
    const rt::Caption caption = rt::planWindow(design, kProject, only({})).controls.front().caption;
    CHECK(json.find(R"("caption":)" + rt::captionJson(caption)) != std::string::npos);
    CHECK(rt::captionJson(rt::makeCaption("&Gira", rt::Widget::Button, {})) ==
          R"({"text":"&Gira","shown":"Gira","keyAt":0,"key":"g"})");
}

TEST_CASE("Enter and Esc press the window's default and cancel button only while it is visible")
{
    TestRuntime t;
    t.start();
    // The main window has neither.
    CHECK_FALSE(t.window("Form1").press(rt::DialogKey::Enter));
    CHECK_FALSE(t.window("Form1").press(rt::DialogKey::Escape));

    // Each pass reopens the dialog with Command3 because the previous key closed it; press returns
    // true only when a button was pressed.
    for (const rt::DialogKey key : {rt::DialogKey::Enter, rt::DialogKey::Escape}) {
        t.window("Form1").click("Command3");
        CHECK(t.window("frmAbout").press(key));  // OK closes the instructions
        CHECK(t.backend.window("frmAbout") == nullptr);
    }

    // Hidden, the default button is not pressed.
    t.window("Form1").click("Command3");
    auto* about = t.runtime().instance<zanfiro::frmAbout>();
    REQUIRE(about);
    // With cmdOK hidden, press returns false and the dialog stays open, so visibility is checked
    // when the key is pressed.
    about->cmdOK.setVisible(false);
    CHECK_FALSE(t.window("frmAbout").press(rt::DialogKey::Enter));
    CHECK(t.backend.window("frmAbout") != nullptr);
}

TEST_CASE("a caption written by a procedure reaches the backend with its access key found")
{
    TestRuntime t;
    t.start();
    t.window("Form1").click("Command3");
    auto* about = t.runtime().instance<zanfiro::frmAbout>();
    REQUIRE(about);
    // A caption set by a procedure at run time is parsed like a designed one. The window keeps the
    // raw text, while the in-memory backend's last caption has the '&' removed and "s" as its key.
    about->cmdSysInfo.setCaption("Info &sul sistema");
    CHECK(t.window("frmAbout").text("cmdSysInfo") == "Info &sul sistema");
    CHECK(t.memory.lastCaption.shown == "Info sul sistema");
    CHECK(t.memory.lastCaption.key == "s");
}
