// SPDX-License-Identifier: MIT
// A substitute for the main window as the spin sees it: plays a given
// sequence of values and keeps what the spin left on it.
#pragma once

#include "game/spin.hpp"
#include "runtime/error.hpp"
#include "support/scriptedgenerator.hpp"

#include <array>
#include <deque>
#include <stdexcept>
#include <string>

namespace zanfiro::testing {

class FakeBoard final : public SpinBoard {
public:
    std::array<std::string, kBoxes> captions{};
    bool pictureVisible = false;
    bool bannerVisible = false;
    int beeps = 0;
    std::deque<float> values;
    // Fail the Nth caption write or read (counted from 1) with a control error.
    int failWriteAt = 0;
    int failReadAt = 0;

    void play(std::initializer_list<int> digits)
    {
        for (const int d : digits)
            values.push_back(valueFor(d));
    }

    std::string caption(int box) override
    {
        if (++m_reads == failReadAt)
            rt::__vbaHresultCheckObj(rt::controlError(rt::err::ObjectNotSet));
        return captions.at(static_cast<std::size_t>(box));
    }
    void setCaption(int box, const std::string& text) override
    {
        if (++m_writes == failWriteAt)
            rt::__vbaHresultCheckObj(rt::controlError(rt::err::ObjectNotSet));
        captions.at(static_cast<std::size_t>(box)) = text;
    }
    void setPictureVisible(bool visible) override { pictureVisible = visible; }
    void setBannerVisible(bool visible) override { bannerVisible = visible; }
    float nextRandom() override
    {
        if (values.empty())
            throw std::logic_error("fake board ran out of values");
        const float v = values.front();
        values.pop_front();
        return v;
    }
    void beep() override { ++beeps; }

private:
    int m_reads = 0;
    int m_writes = 0;
};

}  // namespace zanfiro::testing
