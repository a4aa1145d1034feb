// SPDX-License-Identifier: MIT
#include "game/project.hpp"
#include "runtime/operations.hpp"

int main(int argc, char** argv)
{
    rt::ThunRTMain(zanfiro::kProject, argc, argv);
}
