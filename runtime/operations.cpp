// SPDX-License-Identifier: MIT
#include "runtime/operations.hpp"


namespace rt {

void rtcRandomize()
{
    Runtime::current().generator().randomize();
}

float rtcRandomNext()
{
    return Runtime::current().generator().next();
}

void rtcBeep()
{
    Runtime::current().backend().beep();
}

void __vbaEnd()
{
    // Ends by throwing rather than exiting, so every procedure on the stack unwinds and releases
    // its values; the ProgramEnd carries 0.
    throw ProgramEnd{0};
}

void show(Form& form)
{
    form.show();
}

void unload(Form& form)
{
    form.unload();
}

}  // namespace rt
