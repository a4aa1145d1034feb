// SPDX-License-Identifier: MIT
// The runtime's operations under the names the event procedures call them by.
// Handing over and releasing strings and objects needs no operation here:
// values and RAII do it, also when a run-time error unwinds a procedure.
#pragma once

#include "runtime/error.hpp"
#include "runtime/form.hpp"
#include "runtime/numbers.hpp"
#include "runtime/runtime.hpp"

namespace rt {

// Starts the program: loads the start-up form, runs the event loop, and ends
// the process with the runtime's status. Never returns. The window system
// takes the options it knows from argv.
[[noreturn]] void ThunRTMain(const ProjectHeader& project, int argc = 0, char** argv = nullptr);

// Reseeds the generator from the clock (and the system's entropy).
void rtcRandomize();
// The generator's next value, 0 <= r < 1.
float rtcRandomNext();
// One system beep.
void rtcBeep();
// Ends the program at once: every window closes, no procedure runs after.
[[noreturn]] void __vbaEnd();

// The default instance of form class F, or null before it is created.
template <class F>
F* defaultInstance()
{
    return Runtime::current().instance<F>();
}

// Creates form F's object into its empty default-instance slot.
template <class F>
F& __vbaNew2()
{
    return Runtime::current().createInstance<F>();
}

// Show with both arguments omitted: modeless, without owner, active.
void show(Form& form);
// The global unload: destroys the window, keeps the object in its slot.
void unload(Form& form);

}  // namespace rt
