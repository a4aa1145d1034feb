// SPDX-License-Identifier: MIT
#include "game/project.hpp"
#include "runtime/operations.hpp"
#include "zanfiro/platform.hpp"

// Hands the project header, this build's platform and the command line to the runtime.
int main(int argc, char** argv)
{
    rt::ThunRTMain(zanfiro::kProject, zanfiro::thisPlatform(), argc, argv);
}
