// SPDX-License-Identifier: MIT
// The one main() of every core test program.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
