// SPDX-License-Identifier: MIT
// A substitute for the main window as the spin sees it: plays a given
// sequence of values and logs every call in order.
#pragma once

#include "game/spin.hpp"
#include "runtime/error.hpp"
#include "support/scriptedgenerator.hpp"

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace zanfiro::testing {

class FakeBoard final : public SpinBoard {
public:
    std::array<std::string, kBoxes> captions{};
    bool pictureVisible = false;
    bool bannerVisible = false;
    int beeps = 0;
    std::deque<float> values;
    std::vector<std::string> log;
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
        log.push_back("read " + std::to_string(box));
        if (++m_reads == failReadAt)
            rt::__vbaHresultCheckObj(rt::controlError(rt::err::ObjectNotSet));
        return captions.at(static_cast<std::size_t>(box));
    }
    void setCaption(int box, const std::string& text) override
    {
        log.push_back("write " + std::to_string(box) + " " + text);
        if (++m_writes == failWriteAt)
            rt::__vbaHresultCheckObj(rt::controlError(rt::err::ObjectNotSet));
        captions.at(static_cast<std::size_t>(box)) = text;
    }
    void setPictureVisible(bool visible) override
    {
        log.push_back(visible ? "picture on" : "picture off");
        pictureVisible = visible;
    }
    void setBannerVisible(bool visible) override
    {
        log.push_back(visible ? "banner on" : "banner off");
        bannerVisible = visible;
    }
    float nextRandom() override
    {
        if (values.empty())
            throw std::logic_error("fake board ran out of values");
        const float v = values.front();
        values.pop_front();
        return v;
    }
    void beep() override
    {
        log.push_back("beep");
        ++beeps;
    }

private:
    int m_reads = 0;
    int m_writes = 0;
};

}  // namespace zanfiro::testing
