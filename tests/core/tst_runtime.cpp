// SPDX-License-Identifier: MIT
// The runtime's own rules, on the in-memory backend: the control-kind table and
// what it decides (stacking, focus), the checks a design passes at load, the
// error boundary and the end of the program.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/controlkinds.hpp"
#include "runtime/geometry.hpp"
#include "runtime/operations.hpp"
#include "support/doctestprint.hpp"
#include "support/planprint.hpp"
#include "support/testruntime.hpp"

#include <doctest/doctest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace zanfiro::testing;
using rt::ControlKind;

namespace {

// Two small forms whose procedures the tests steer: Outer's button shows
// Inner, whose Form_Load does what the test asks.
enum class LoadAction { Nothing, End, Fail, Unload };
// Tests the runtime against the in-memory backend through TestRuntime. It covers the control-kind
// table behind stacking and focus order, twip-to-pixel line geometry, the checks a form passes at
// load, how errors from procedures become reported messages, and when the program ends. Two
// steerable forms share two globals: g_innerLoad picks what Inner's Form_Load does, and g_trace
// records the procedures reached, in order. Scene resets both, shows Outer under the runtime and
// clicks Go, which shows Inner. Three forms built on one small design each break one load rule.
LoadAction g_innerLoad = LoadAction::Nothing;
// Every test that uses Scene starts from an empty trace, because Scene clears it and sets
// g_innerLoad before the runtime is driven.
std::vector<std::string> g_trace;

// clang-format off
constexpr rt::ControlDesign kOuterControls[] = {
    {.name = "Go", .kind = ControlKind::CommandButton, .caption = "Vai", .width = 600, .height = 300, .tabIndex = 0},
    {.name = "Quit", .kind = ControlKind::CommandButton, .caption = "Fine", .top = 300, .width = 600, .height = 300, .tabIndex = 1},
};
constexpr rt::FormDesign kOuter{.name = "Outer", .caption = "Outer", .clientWidth = 1500, .clientHeight = 1500,
                                .controls = kOuterControls};
constexpr rt::ControlDesign kInnerControls[] = {
    {.name = "Label1", .kind = ControlKind::Label, .caption = "dentro", .width = 600, .height = 300},
};
constexpr rt::FormDesign kInner{.name = "Inner", .caption = "Inner", .clientWidth = 1500, .clientHeight = 1500,
                                .controls = kInnerControls};
// clang-format on

class Inner final : public rt::Form {
public:
    Inner() : rt::Form(kInner) {}
    // The table is static, so every Inner shares one binding of Form_Load to the form's own Load
    // event.
    std::span<const rt::EventBinding> events() const override
    {
        static constexpr rt::EventBinding table[] = {rt::on<Inner, &Inner::Form_Load>(rt::kFormItself, rt::Event::Load)};
        return table;
    }
    // Declaring Label1 as a member names a control of the design; load checks each such member
    // against the design, as MissingMember shows.
    rt::Control Label1{*this, "Label1"};

private:
    // The trace entry comes first, so it is recorded in every row, even those that end or throw.
    // After End or the error, Go_Click reaches no later entry. After Unload, this procedure
    // returns and Go_Click goes on past its show.
    void Form_Load()
    {
        g_trace.push_back("Inner.Form_Load");
        if (g_innerLoad == LoadAction::End)
            rt::__vbaEnd();
        if (g_innerLoad == LoadAction::Fail)
            throw rt::RuntimeError(rt::err::InvalidCall);
        if (g_innerLoad == LoadAction::Unload)
            rt::unload(*this);
    }
};

class Outer final : public rt::Form {
public:
    Outer() : rt::Form(kOuter) {}
    std::span<const rt::EventBinding> events() const override
    {
        static constexpr rt::EventBinding table[] = {
            rt::on<Outer, &Outer::Go_Click>("Go", rt::Event::Click),
            rt::on<Outer, &Outer::Quit_Click>("Quit", rt::Event::Click),
        };
        return table;
    }
    rt::Control Go{*this, "Go"};

private:
    // Reuses Inner's default instance when one exists and creates it with __vbaNew2 otherwise, so
    // a later click shows the form again.
    void Go_Click()
    {
        g_trace.push_back("Go_Click");
        Inner* inner = rt::defaultInstance<Inner>();
        if (!inner)
            inner = &rt::__vbaNew2<Inner>();
        rt::show(*inner);
        g_trace.push_back("Go_Click after show");
        // Were the outer procedure to go on after an End, it would rebuild this.
        rt::show(*this);
    }
    void Quit_Click() { rt::__vbaEnd(); }
};

// A form whose declarations do not match its design.
constexpr rt::ControlDesign kBrokenControls[] = {
    {.name = "Label1", .kind = ControlKind::Label},
};
// One unsized label and nothing else, so each class below differs from the design by exactly one
// declaration or binding.
constexpr rt::FormDesign kBroken{.name = "Broken", .controls = kBrokenControls};

// Label9 is no control of kBroken, so load refuses the form. Reaching Label9's properties raises
// error 91 without loading, as the property test shows.
class MissingMember final : public rt::Form {
public:
    MissingMember() : rt::Form(kBroken) {}
    std::span<const rt::EventBinding> events() const override { return {}; }
    rt::Control Label1{*this, "Label1"};
    rt::Control Label9{*this, "Label9"};
};

// Binds a click procedure to Command7, which kBroken does not contain.
class MissingBinding final : public rt::Form {
public:
    MissingBinding() : rt::Form(kBroken) {}
    std::span<const rt::EventBinding> events() const override
    {
        static constexpr rt::EventBinding table[] = {
            rt::on<MissingBinding, &MissingBinding::Command7_Click>("Command7", rt::Event::Click)};
        return table;
    }

private:
    void Command7_Click() {}
};

// Binds a click to Label1, which exists but is of a kind that cannot be clicked.
class ClickOnLabel final : public rt::Form {
public:
    ClickOnLabel() : rt::Form(kBroken) {}
    std::span<const rt::EventBinding> events() const override
    {
        static constexpr rt::EventBinding table[] = {
            rt::on<ClickOnLabel, &ClickOnLabel::Label1_Click>("Label1", rt::Event::Click)};
        return table;
    }

private:
    void Label1_Click() {}
};

// Starts Outer as a program would and clicks Go.
struct Scene {
    // TestRuntime t is a member, so it is built before this body runs and the body may drive it.
    // The globals are set first because Go's click runs Inner's Form_Load at once.
    explicit Scene(LoadAction action)
    {
        g_innerLoad = action;
        g_trace.clear();
        // Running the show inside invoke puts it behind the same error boundary as any procedure.
        t.runtime().invoke([] { rt::show(rt::__vbaNew2<Outer>()); });
        t.window("Outer").click("Go");
    }
    TestRuntime t;
};

// Indexed controls come out as "Line1(0)", matching plan names, so orders from a design and from a
// plan compare as text.
std::vector<std::string> namesIn(const rt::FormDesign& design, const std::vector<std::size_t>& order)
{
    std::vector<std::string> names;
    for (const std::size_t i : order)
        names.push_back(rt::controlObjectName(design.controls[i]));
    return names;
}

std::vector<std::string> namesIn(const rt::WindowPlan& plan, const std::vector<std::size_t>& order)
{
    std::vector<std::string> names;
    for (const std::size_t i : order)
        names.push_back(plan.controls[i].name);
    return names;
}

}  // namespace

TEST_CASE("stacking and focus follow the kinds' table, and a kind of no row is refused")
{
    // A kind value with no row in the table throws invalid_argument.
    CHECK_THROWS_AS(rt::kindInfo(static_cast<ControlKind>(99)), std::invalid_argument);

    // One control of every kind, stored top layer first: a kind without its
    // row throws here as the unknown one does. A label and an image given a
    // tab index, as a saved form gives every control one, still never take
    // the focus.
    static constexpr rt::ControlDesign all[] = {
        {.name = "Command1", .kind = ControlKind::CommandButton, .tabIndex = 1},
        {.name = "Label1", .kind = ControlKind::Label, .tabIndex = 2},
        {.name = "Line1", .index = 0, .kind = ControlKind::Line},
        {.name = "Picture1", .kind = ControlKind::PictureBox, .tabIndex = 0},
        {.name = "Image1", .kind = ControlKind::Image, .tabIndex = 3},
        {.name = "Line1", .index = 1, .kind = ControlKind::Line},
    };
    constexpr rt::FormDesign design{.name = "All", .controls = all};
    // stacking lists design indices from the lowest layer up: the picture and image, then lines,
    // then the label, then the button.
    const auto stacking = rt::stackingOrder(design.controls);
    CHECK(namesIn(design, stacking)
          == std::vector<std::string>{"Picture1", "Image1", "Line1(0)", "Line1(1)", "Label1", "Command1"});
    // Adjacent pairs never descend in layer, which any order sorted by layer satisfies, ties
    // included.
    for (std::size_t k = 1; k < stacking.size(); ++k)
        CHECK(rt::kindInfo(all[stacking[k - 1]].kind).layer <= rt::kindInfo(all[stacking[k]].kind).layer);
    // Only Picture1 (tab 0) and Command1 (tab 1) take focus. Label1's 2 and Image1's 3 are
    // ignored, and lines have no tab index.
    CHECK(namesIn(design, rt::focusOrder(design.controls)) == std::vector<std::string>{"Picture1", "Command1"});
}

TEST_CASE("the game's windows stack and take the focus as designed")
{
    TestRuntime t;
    t.start();
    // Command3 opens the instructions and their cmdSysInfo opens Form2, so all three windows have
    // plans to read.
    t.window("Form1").click("Command3");
    t.window("frmAbout").click("cmdSysInfo");

    const RecordingWindow& main = t.window("Form1");
    // The picture lies lowest; "Come si gioca?" is drawn above it, and so is "Hai Vinto!".
    CHECK(namesIn(main.plan(), main.plan().stacking)
          == std::vector<std::string>{"Image1", "Label5", "Label2", "Label4", "Label3", "Label1", "Command3",
                                      "Command2", "Command1"});
    CHECK(namesIn(main.plan(), main.plan().focusOrder) == std::vector<std::string>{"Command1", "Command2", "Command3"});
    const RecordingWindow& about = t.window("frmAbout");
    CHECK(namesIn(about.plan(), about.plan().focusOrder) == std::vector<std::string>{"cmdOK", "picIcon", "cmdSysInfo"});
    const RecordingWindow& info = t.window("Form2");
    CHECK(namesIn(info.plan(), info.plan().focusOrder) == std::vector<std::string>{"Prego"});
}

TEST_CASE("a line's pixels: from its first point up to its last, wide lines growing down or right")
{
    struct Row {
        rt::ControlDesign line;
        std::optional<rt::PixelRect> pixels;
    };
    // Pixels are twips over 15, rounded. In the first row, 90/15 = 6, 2445/15 = 163, and 5654/15 ≈
    // 376.9 rounds to 377, so the line is 377 - 6 = 371 wide. A line given right to left yields
    // the same rect. The vertical one spans y 0 to 20 and grows 3 pixels right from x 10. A
    // slanted line has no rect.
    const Row rows[] = {
        {{.kind = ControlKind::Line, .x1 = 90, .y1 = 2445, .x2 = 5654, .y2 = 2445}, rt::PixelRect{6, 163, 371, 1}},
        {{.kind = ControlKind::Line, .x1 = 105, .y1 = 2460, .x2 = 5654, .y2 = 2460, .lineWidth = 2},
         rt::PixelRect{7, 164, 370, 2}},
        {{.kind = ControlKind::Line, .x1 = 5654, .y1 = 2460, .x2 = 105, .y2 = 2460}, rt::PixelRect{7, 164, 370, 1}},
        {{.kind = ControlKind::Line, .x1 = 150, .y1 = 300, .x2 = 150, .y2 = 0, .lineWidth = 3}, rt::PixelRect{10, 0, 3, 20}},
        {{.kind = ControlKind::Line, .x1 = 0, .y1 = 0, .x2 = 150, .y2 = 150}, std::nullopt},
    };
    for (const Row& row : rows) {
        CAPTURE(row.line.x1);
        CAPTURE(row.line.y1);
        CHECK(rt::lineRect(row.line) == row.pixels);
    }
}

TEST_CASE("the box a line is drawn in: its pixels when straight, its rounded ends grown by its width when slanted")
{
    struct Row {
        rt::ControlDesign line;
        rt::PixelRect box;
    };
    // The diagonal of 150 twips ends at pixels (0,0) and (10,10), and its pen of one grows the box
    // to -1 through 11, 12 by 12. In the third row, the ends (23,8) and (2,20) grow by the pen of
    // 2 to 0 through 25 across and 6 through 22 down, so 25 by 16.
    const Row rows[] = {
        {{.kind = ControlKind::Line, .x1 = 105, .y1 = 2460, .x2 = 5654, .y2 = 2460, .lineWidth = 2},
         rt::PixelRect{7, 164, 370, 2}},
        {{.kind = ControlKind::Line, .x1 = 0, .y1 = 0, .x2 = 150, .y2 = 150}, rt::PixelRect{-1, -1, 12, 12}},
        // Ends at 22.5 and 7.6 pixels round to 23 and 8, whichever way the line runs.
        {{.kind = ControlKind::Line, .x1 = 338, .y1 = 114, .x2 = 30, .y2 = 300, .lineWidth = 2},
         rt::PixelRect{0, 6, 25, 16}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.line.x1);
        CHECK(rt::lineBox(row.line) == row.box);
    }
}

TEST_CASE("a form whose declarations do not match its design is refused at load, naming form and control")
{
    TestRuntime t;
    // Returns the logic_error's message, or "loaded" when load succeeds, so each check reads the
    // exact refusal text naming form and member.
    const auto refusal = [](rt::Form& form) {
        try {
            form.load();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    MissingMember member;
    CHECK(refusal(member) == "form Broken: member Label9 is not a control of its design");
    MissingBinding binding;
    CHECK(refusal(binding) == "form Broken: event procedure for Command7 is not a control of its design");
    ClickOnLabel label;
    CHECK(refusal(label) == "form Broken: click procedure for Label1 names a control that cannot be clicked");
    // Refused loads leave the backend without any window.
    CHECK(t.backend.windows().empty());

    // The game's own forms pass.
    zanfiro::Form1 form1;
    zanfiro::frmAbout about;
    zanfiro::Form2 form2;
    // The game's three forms pass the same checks, so every member and binding they declare
    // matches their designs.
    CHECK(refusal(form1) == "loaded");
    CHECK(refusal(about) == "loaded");
    CHECK(refusal(form2) == "loaded");
}

TEST_CASE("End inside a nested Form_Load ends the program: the outer procedure stops, nothing runs or loads after")
{
    Scene s(LoadAction::End);
    CHECK(g_trace == std::vector<std::string>{"Go_Click", "Inner.Form_Load"});
    // The program is ending with a finish status of 0, no window left and no error reported.
    CHECK(s.t.runtime().isEnding());
    CHECK(s.t.backend.finishedStatus == 0);
    CHECK(s.t.backend.windows().empty());
    CHECK(s.t.backend.reports.empty());

    // The event loop may still deliver what was queued: it reaches nothing.
    const std::size_t logged = s.t.backend.log.size();
    // Procedures run after End do nothing: the trace keeps its two entries. A load through invoke
    // neither loads the form nor adds to the backend's log.
    s.t.runtime().invoke([] { g_trace.push_back("ran"); });
    CHECK(g_trace.size() == 2);
    rt::Form& outer = *rt::defaultInstance<Outer>();
    s.t.runtime().invoke([&] { outer.load(); });
    CHECK_FALSE(outer.isLoaded());
    CHECK(s.t.backend.log.size() == logged);
    // Reached however it may be, a form refuses to load again.
    CHECK_THROWS_AS(outer.load(), rt::ProgramEnd);
    CHECK_FALSE(outer.isLoaded());
    CHECK(s.t.backend.log.size() == logged);
}

TEST_CASE("a run-time error inside a nested Form_Load reaches the outer procedure's boundary, reported once")
{
    Scene s(LoadAction::Fail);
    CHECK(g_trace == std::vector<std::string>{"Go_Click", "Inner.Form_Load"});
    // The error passes out of Inner's Form_Load and Go_Click to invoke's boundary, which reports
    // it once, titled with the program's name.
    REQUIRE(s.t.backend.reports.size() == 1);
    CHECK(s.t.backend.reports[0].title == "Zanfiro");
    CHECK(s.t.backend.reports[0].message == "Errore di run-time '5': Chiamata di routine o argomento non validi");
    CHECK_FALSE(s.t.runtime().isEnding());

    // The program goes on: the next click works, and shows the loaded window.
    g_innerLoad = LoadAction::Nothing;
    s.t.window("Outer").click("Go");
    CHECK(s.t.backend.reports.size() == 1);
    REQUIRE(s.t.backend.window("Inner"));
    CHECK(s.t.backend.window("Inner")->isShown());
}

TEST_CASE("a Form_Load that unloads its own form: the show stops there, and reaching a control then raises 364")
{
    Scene s(LoadAction::Unload);
    // Unlike End, unloading inside Form_Load stops only the show: Go_Click records its next entry,
    // and no error is reported.
    CHECK(g_trace == std::vector<std::string>{"Go_Click", "Inner.Form_Load", "Go_Click after show"});
    CHECK(s.t.backend.window("Inner") == nullptr);
    CHECK(s.t.backend.reports.empty());
    CHECK_FALSE(s.t.runtime().isEnding());  // Outer is still on screen

    // A control reference loads the form again, and its Form_Load unloads it again.
    s.t.runtime().invoke([] { static_cast<void>(rt::defaultInstance<Inner>()->Label1.caption()); });
    REQUIRE(s.t.backend.reports.size() == 1);
    CHECK(s.t.backend.reports[0].message == "Errore di run-time '364': Oggetto scaricato");
    CHECK(s.t.backend.window("Inner") == nullptr);
}

TEST_CASE("a control asked for a property it lacks raises 438, and a member its design lacks raises 91 without loading")
{
    TestRuntime t;
    t.start();
    const zanfiro::Form1& main = *rt::defaultInstance<zanfiro::Form1>();
    MissingMember member;
    // invoke reports each procedure's error separately, so all four run and four messages arrive
    // in order. Image1 has no caption to read or write, hence 438 twice. Label9 is no control of
    // its design, hence 91 twice.
    const std::function<void()> procedures[] = {
        [&] { static_cast<void>(main.Image1.caption()); },
        [&] { main.Image1.setCaption("7"); },
        [&] { static_cast<void>(member.Label9.caption()); },
        [&] { member.Label9.setVisible(true); },
    };
    for (const auto& procedure : procedures)
        t.runtime().invoke(procedure);
    std::vector<std::string> messages;
    for (const auto& report : t.backend.reports)
        messages.push_back(report.message);
    const std::string notSupported = "Errore di run-time '438': Propriet\xC3\xA0 o metodo non supportati dall'oggetto";
    const std::string notSet = "Errore di run-time '91': Variabile oggetto o variabile del blocco With non impostata";
    CHECK(messages == std::vector<std::string>{notSupported, notSupported, notSet, notSet});
    // Error 91 is raised without loading member, so its load-time refusal never runs.
    CHECK_FALSE(member.isLoaded());
}

TEST_CASE("the reported message names the error's number and Italian text, titled with the program's name")
{
    struct Row {
        int number;
        std::string_view message;
    };
    const Row rows[] = {
        {rt::err::InvalidCall, "Errore di run-time '5': Chiamata di routine o argomento non validi"},
        {rt::err::Overflow, "Errore di run-time '6': Overflow"},
        {rt::err::OutOfMemory, "Errore di run-time '7': Memoria esaurita"},
        {rt::err::DivisionByZero, "Errore di run-time '11': Divisione per zero"},
        {rt::err::TypeMismatch, "Errore di run-time '13': Tipo non corrispondente"},
        {rt::err::Internal, "Errore di run-time '51': Errore interno"},
        {rt::err::ObjectNotSet, "Errore di run-time '91': Variabile oggetto o variabile del blocco With non impostata"},
        {rt::err::ObjectUnloaded, "Errore di run-time '364': Oggetto scaricato"},
        {rt::err::NotSupported, "Errore di run-time '438': Propriet\xC3\xA0 o metodo non supportati dall'oggetto"},
        {1000, "Errore di run-time '1000': Errore definito dall'applicazione o dall'oggetto"},  // a number of no row
    };
    // One invoke per row, each throwing its number, gives one report per row in order. Number 1000
    // has no row of its own and takes the generic text.
    TestRuntime t;
    for (const Row& row : rows)
        t.runtime().invoke([&] { throw rt::RuntimeError(row.number); });
    REQUIRE(t.backend.reports.size() == std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        CHECK(t.backend.reports[i].title == "Zanfiro");
        CHECK(t.backend.reports[i].message == rows[i].message);
    }
}

TEST_CASE("what escapes a procedure without an error number is reported as one: memory, or an internal error")
{
    TestRuntime t;
    // bad_alloc maps to 7, and another standard exception maps to 51 with its what() text appended
    // after a colon. A thrown int maps to a bare 51. None of them ends the program.
    t.runtime().invoke([] { throw std::bad_alloc(); });
    t.runtime().invoke([] { throw std::out_of_range("indice 3"); });
    t.runtime().invoke([] { throw 42; });
    std::vector<std::string> messages;
    for (const auto& report : t.backend.reports)
        messages.push_back(report.message);
    CHECK(messages == std::vector<std::string>{"Errore di run-time '7': Memoria esaurita",
                                               "Errore di run-time '51': Errore interno: indice 3",
                                               "Errore di run-time '51': Errore interno"});
    CHECK_FALSE(t.runtime().isEnding());
}

TEST_CASE("a floating fault is Overflow, but a division by zero is its own error")
{
    struct Row {
        rt::FloatFault fault;
        int number;
    };
    const Row rows[] = {
        {rt::FloatFault::Invalid, rt::err::Overflow},
        {rt::FloatFault::Overflow, rt::err::Overflow},
        {rt::FloatFault::DivisionByZero, rt::err::DivisionByZero},
    };
    for (const Row& row : rows) {
        CAPTURE(static_cast<int>(row.fault));
        try {
            // Only the division-by-zero fault keeps its own error; the invalid-operation and
            // overflow faults both raise Overflow.
            rt::__vbaFPException(row.fault);
        } catch (const rt::RuntimeError& e) {
            CHECK(e.number() == row.number);
        }
    }
}

TEST_CASE("a failed call's HRESULT becomes its run-time error: a control error by its number, anything else an automation error")
{
    struct Row {
        rt::HRESULT hr;
        int number;
        std::string message;
    };
    // 0x80004005 read as a signed 32-bit value is 2147500037 - 4294967296 = -2147467259, the
    // number shown. controlError instead wraps a run-time error so that it comes back as 438 with
    // that error's own text.
    const Row rows[] = {
        {rt::controlError(rt::err::NotSupported), 438,
         "Errore di run-time '438': Propriet\xC3\xA0 o metodo non supportati dall'oggetto"},
        // E_FAIL and E_INVALIDARG: their number is the HRESULT itself, whatever its low word.
        {static_cast<rt::HRESULT>(0x80004005u), -2147467259, "Errore di run-time '-2147467259': Errore di automazione"},
        {static_cast<rt::HRESULT>(0x80070057u), -2147024809, "Errore di run-time '-2147024809': Errore di automazione"},
    };
    TestRuntime t;
    for (const Row& row : rows) {
        CAPTURE(row.hr);
        try {
            // Each row is raised twice: once caught directly, to check number and text, then
            // through invoke, to check that the backend reports the same message.
            rt::__vbaHresultCheckObj(row.hr);
            FAIL("no error raised");
        } catch (const rt::RuntimeError& e) {
            CHECK(e.number() == row.number);
            CHECK(e.what() == row.message);
        }
        t.runtime().invoke([&] { rt::__vbaHresultCheckObj(row.hr); });
    }
    REQUIRE(t.backend.reports.size() == std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
        CHECK(t.backend.reports[i].message == rows[i].message);

    // Success codes, S_FALSE among them, raise nothing.
    CHECK_NOTHROW(rt::__vbaHresultCheckObj(0));
    CHECK_NOTHROW(rt::__vbaHresultCheckObj(1));
}

TEST_CASE("the program ends when its last window on screen closes, whichever closes last")
{
    TestRuntime t;
    t.start();
    t.window("Form1").click("Command3");
    // Closing the main window from its frame while the dialog is still shown leaves the program
    // running; the dialog's OK, closing the last window, finishes it.
    t.window("Form1").closeFromFrame();
    CHECK_FALSE(t.backend.finishedStatus.has_value());
    REQUIRE(t.backend.window("frmAbout"));
    t.window("frmAbout").click("cmdOK");
    CHECK(t.backend.finishedStatus == 0);
}

TEST_CASE("Chiudi ends the program at once, closing every window, with status 0")
{
    TestRuntime t;
    t.start();
    t.window("Form1").click("Command3");
    t.window("frmAbout").click("cmdSysInfo");
    // Command3, then cmdSysInfo, open the dialog and Form2, so Command2 has three windows to close
    // at once.
    REQUIRE(t.backend.windows().size() == 3);
    t.window("Form1").click("Command2");
    CHECK(t.backend.windows().empty());
    CHECK(t.backend.finishedStatus == 0);
    CHECK(t.runtime().isEnding());
}

TEST_CASE("loading the main window reseeds the generator once, before any draw, and nothing reseeds it again")
{
    // Without the reseed every run would replay the generator's fixed sequence.
    TestRuntime t;
    t.start();
    // Starting loads the main window, which reseeds once and draws nothing yet.
    CHECK(t.generator.randomizations == 1);
    CHECK(t.generator.draws == 0);

    for (int spin = 0; spin < 3; ++spin)
        t.window("Form1").click("Command1");
    t.window("Form1").click("Command3");
    t.window("frmAbout").click("cmdSysInfo");
    t.window("Form2").click("Prego");
    t.window("frmAbout").click("cmdOK");
    t.window("Form1").click("Command3");
    t.window("Form1").click("Command1");
    // Four spins, three before the trip through the other windows and one after, draw three values
    // each: 4 × 3 = 12. Opening and closing the other windows neither draws nor reseeds.
    CHECK(t.generator.draws == 12);
    CHECK(t.generator.randomizations == 1);
    CHECK(t.backend.reports.empty());
}

TEST_CASE("after each spin a screen reader is given the three digits left to right, and the win")
{
    TestRuntime t;
    t.start();
    CHECK(t.backend.announcements.empty());  // loading writes nothing live
    // play queues nine digits, handed out three per spin in order.
    t.play({1, 2, 3, 7, 0, 7, 4, 4, 4});
    for (int spin = 0; spin < 3; ++spin)
        t.window("Form1").click("Command1");
    // Each spin's announcement is its three digits separated by spaces, and the winning spin's is
    // followed by "Hai Vinto!".
    CHECK(t.backend.announcements == std::vector<std::string>{"1 2 3", "7 0 7 Hai Vinto!", "4 4 4"});

    // Procedures that touch no live control are not announced.
    t.window("Form1").click("Command3");
    t.window("frmAbout").click("cmdOK");
    CHECK(t.backend.announcements.size() == 3);
}
