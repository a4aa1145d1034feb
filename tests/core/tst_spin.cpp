// SPDX-License-Identifier: MIT
// The spin against a substitute board: the win rule, what shows and beeps,
// the digits' range, and what a failing control call leaves behind.
#include "game/spin.hpp"
#include "support/doctestprint.hpp"
#include "support/fakeboard.hpp"

#include <doctest/doctest.h>

#include <limits>
#include <string>

using zanfiro::spin;
using zanfiro::testing::FakeBoard;

TEST_CASE("the outcome follows any seven among the three digits")
{
    struct Case {
        const char* name;
        int a, b, c;
        bool wins;
    };
    const Case cases[] = {
        {"no seven", 1, 2, 3, false},
        {"all zero", 0, 0, 0, false},
        {"all nine", 9, 9, 9, false},
        {"neighbours of seven", 6, 8, 6, false},
        {"seven left", 7, 0, 0, true},
        {"seven middle", 0, 7, 0, true},
        {"seven right", 0, 0, 7, true},
        {"two sevens", 7, 3, 7, true},
        {"three sevens", 7, 7, 7, true},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        FakeBoard board;  // empty captions: the first spin after start
        board.play({c.a, c.b, c.c});
        spin(board);

        CHECK(board.captions[0] == std::to_string(c.a));
        CHECK(board.captions[1] == std::to_string(c.b));
        CHECK(board.captions[2] == std::to_string(c.c));
        CHECK(board.pictureVisible == c.wins);
        CHECK(board.bannerVisible == c.wins);
        CHECK(board.beeps == (c.wins ? 1 : 0));  // however many sevens
    }
}

TEST_CASE("a losing spin after a win hides both indicators")
{
    FakeBoard board;
    board.play({7, 7, 7, 1, 2, 3});
    spin(board);
    REQUIRE(board.pictureVisible);
    REQUIRE(board.bannerVisible);
    spin(board);
    CHECK_FALSE(board.pictureVisible);
    CHECK_FALSE(board.bannerVisible);
    CHECK(board.beeps == 1);
}

TEST_CASE("the extreme generator values give nine and zero, and the product is exact")
{
    FakeBoard board;
    const float top = 1.0f - 0x1p-24f;
    board.values = {top, 0.0f, 0.7f};
    spin(board);
    CHECK(board.captions[0] == "9");
    CHECK(board.captions[1] == "0");
    // 0.7f is slightly below 0.7, so a float product would round to 7 while
    // the exact one is 6.99999988...: the box shows 6 and the spin loses.
    CHECK(board.captions[2] == "6");
    CHECK(board.beeps == 0);
}

TEST_CASE("a failing caption call raises its error and stops the spin there, the last win already hidden")
{
    struct Case {
        const char* name;
        int failWriteAt, failReadAt;
        int writesDone;
    };
    const Case cases[] = {
        {"first write", 1, 0, 0},
        {"last write", 3, 0, 2},
        // Reached only because every caption is read, the first being a seven already.
        {"second read", 0, 2, 3},
        {"third read", 0, 3, 3},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        FakeBoard board;
        // The board still shows the last spin's win: no banner may stay up over digits that failed.
        board.pictureVisible = true;
        board.bannerVisible = true;
        board.play({7, 7, 7});
        board.failWriteAt = c.failWriteAt;
        board.failReadAt = c.failReadAt;
        try {
            spin(board);
            FAIL_CHECK("the failing call did not raise");
        } catch (const rt::RuntimeError& e) {
            CHECK(e.number() == rt::err::ObjectNotSet);
        }
        int writes = 0;
        for (const auto& caption : board.captions)
            writes += caption.empty() ? 0 : 1;
        CHECK(writes == c.writesDone);
        // The procedure went no further: indicators stay hidden, no beep.
        CHECK_FALSE(board.pictureVisible);
        CHECK_FALSE(board.bannerVisible);
        CHECK(board.beeps == 0);
    }
}

TEST_CASE("a floating fault in the digit raises Overflow before any caption is written")
{
    const float faults[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (const float value : faults) {
        CAPTURE(value);
        FakeBoard board;
        board.values = {value};
        try {
            spin(board);
            FAIL_CHECK("no error");
        } catch (const rt::RuntimeError& e) {
            CHECK(e.number() == rt::err::Overflow);
        }
        CHECK(board.captions[0].empty());
    }
}
