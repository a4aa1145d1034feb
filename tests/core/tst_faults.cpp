// SPDX-License-Identifier: MIT
// Each operation the event procedures use, made to fail in turn: the failure
// is reported once as its run-time error, and the next action works.
#include "runtime/error.hpp"
#include "support/testruntime.hpp"

#include <doctest/doctest.h>

#include <string>

using namespace zanfiro::testing;

namespace {

struct FaultCase {
    const char* name;
    Operation operation;
    bool noNumber;       // the caption reads back as no number, instead of a failing call
    const char* form;    // where the failing action is taken
    const char* button;
    int error;
    const char* windowAfterRetry;  // the window that must be open after the retry
};

constexpr FaultCase kCases[] = {
    {"caption write", Operation::CaptionWrite, false, "Form1", "Command1", 438, "Form1"},
    {"caption read", Operation::CaptionRead, false, "Form1", "Command1", 91, "Form1"},
    {"visibility write", Operation::VisibleWrite, false, "Form1", "Command1", 91, "Form1"},
    {"caption that is no number", Operation::CaptionRead, true, "Form1", "Command1", rt::err::TypeMismatch, "Form1"},
    {"show", Operation::Show, false, "Form1", "Command3", 5, "frmAbout"},
    {"window creation", Operation::Create, false, "frmAbout", "cmdSysInfo", 7, "Form2"},
    {"unload", Operation::Close, false, "frmAbout", "cmdOK", 364, "Form1"},
};

}  // namespace

TEST_CASE("a failing operation is reported once as its run-time error and the next action works")
{
    for (const FaultCase& c : kCases) {
        CAPTURE(std::string(c.name));
        TestRuntime t;
        t.play({7, 7, 7, 7, 7, 7});
        t.start();
        if (std::string(c.form) == "frmAbout")
            t.window("Form1").click("Command3");

        if (c.noNumber)
            t.backend.captionsReadAsNoNumber = true;
        else
            t.backend.failOn(c.operation, c.error);
        t.window(c.form).click(c.button);
        REQUIRE(t.backend.reports.size() == 1);
        CHECK(t.backend.reports[0].message.rfind("Errore di run-time '" + std::to_string(c.error) + "': ", 0) == 0);
        CHECK(t.backend.beeps == 0);  // a spin cut short never beeps

        t.backend.clearFaults();
        t.backend.captionsReadAsNoNumber = false;
        t.window(c.form).click(c.button);
        CHECK(t.backend.reports.size() == 1);
        CHECK(t.backend.window(c.windowAfterRetry) != nullptr);
        CHECK(t.backend.window(c.windowAfterRetry)->isShown());
        if (std::string(c.button) == "Command1") {
            CHECK(t.backend.beeps == 1);
            CHECK(t.window("Form1").text("Label1") == "7");
        }
        if (std::string(c.button) == "cmdOK")
            CHECK(t.backend.window("frmAbout") == nullptr);
    }
}
