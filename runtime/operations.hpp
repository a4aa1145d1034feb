// SPDX-License-Identifier: MIT
// The runtime's operations under the names the event procedures call them by.
// Handing over and releasing strings and objects needs no operation here:
// values and RAII do it, also when a run-time error unwinds a procedure.
#pragma once

#include "runtime/error.hpp"
#include "runtime/form.hpp"
#include "runtime/numbers.hpp"
#include "runtime/runtime.hpp"

#include <optional>

namespace rt {

// Starts the program on the platform's backend: answers --help and --version,
// loads the start-up form and runs the event loop. Where that loop blocks,
// ends the process with the program's status and never returns; where the
// window system owns the loop (a web page), returns while the program runs
// on. The window system takes the options it knows from argv.
void ThunRTMain(const ProjectHeader& project, const Platform& platform, int argc, char** argv);

// ThunRTMain's work without ending the process: the program's exit status,
// or nothing while it runs on in a loop that does not block. The program, its
// backend and its generator live on the heap until it ends (and, where the
// loop does not block, until releaseProgram() or the next start).
std::optional<int> startProgram(const ProjectHeader& project, const Platform& platform, int argc, char** argv);
// Destroys the program started last: every window, the runtime, the backend.
void releaseProgram() noexcept;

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
