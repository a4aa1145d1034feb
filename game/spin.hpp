// SPDX-License-Identifier: MIT
// The spin, which is the whole of the game. It touches the window only
// through SpinBoard, so it runs as well against substitutes as against Form1.
#pragma once

#include "runtime/error.hpp"
#include "runtime/numbers.hpp"

#include <array>
#include <cmath>
#include <string>

namespace zanfiro {

// What one spin reaches: the three digit boxes (0 left, 1 middle, 2 right),
// the picture and "Hai Vinto!" switches, the generator and the beep.
class SpinBoard {
public:
    virtual ~SpinBoard() = default;
    virtual std::string caption(int box) = 0;
    virtual void setCaption(int box, const std::string& text) = 0;
    virtual void setPictureVisible(bool visible) = 0;
    virtual void setBannerVisible(bool visible) = 0;
    virtual float nextRandom() = 0;
    virtual void beep() = 0;
};

inline constexpr int kBoxes = 3;

inline void spin(SpinBoard& board)
{
    board.setPictureVisible(false);
    board.setBannerVisible(false);

    for (int box = 0; box < kBoxes; ++box) {
        const float r = board.nextRandom();
        // Formed in double, never rounded to single: 1 - 2^-24 gives
        // 9.9999994..., so the digit can never become 10.
        const double x = static_cast<double>(r) * static_cast<double>(10.0f);
        if (std::isnan(x))
            rt::__vbaFPException(rt::FloatFault::Invalid);
        if (std::isinf(x))
            rt::__vbaFPException(rt::FloatFault::Overflow);
        const auto digit = static_cast<float>(rt::__vbaFPInt(x));
        board.setCaption(box, rt::__vbaStrR4(digit));
    }

    // Every caption is read and converted, even after a seven is found.
    bool won = false;
    for (int box = 0; box < kBoxes; ++box) {
        if (rt::__vbaR8Str(board.caption(box)) == 7.0)
            won = true;
    }

    if (won) {
        board.setPictureVisible(true);
        board.setBannerVisible(true);
        board.beep();
    }
}

}  // namespace zanfiro
