// SPDX-License-Identifier: MIT
// A generator for tests: plays the values a test queues, then the real
// generator's fixed sequence, so a storm replays the same way every time.
#pragma once

#include "runtime/random.hpp"

#include <deque>
#include <initializer_list>

namespace zanfiro::testing {

// The generator value that yields a digit: the middle of its tenth.
inline float valueFor(int digit)
{
    return (static_cast<float>(digit) + 0.5f) / 10.0f;
}

class ScriptedGenerator final : public rt::RandomSource {
public:
    void play(std::initializer_list<int> digits)
    {
        for (const int d : digits)
            values.push_back(valueFor(d));
    }

    void randomize() override { ++randomizations; }
    float next() override
    {
        ++draws;
        if (values.empty())
            return m_real.next();
        const float v = values.front();
        values.pop_front();
        return v;
    }

    std::deque<float> values;
    int randomizations = 0;
    long draws = 0;

private:
    rt::Generator m_real;  // never randomized: a fixed sequence
};

}  // namespace zanfiro::testing
