// SPDX-License-Identifier: MIT
// The real generator as the spin uses it: range, fairness, and reseeding.
#include "game/spin.hpp"
#include "runtime/random.hpp"
#include "support/doctestprint.hpp"

#include <doctest/doctest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

constexpr std::uint32_t kValues = 1u << 24;  // every value the generator can return

// Plays every generator value once, in order, through the spin and counts the
// digit each one becomes, so the spin's own arithmetic decides the digit.
class EveryValueBoard final : public zanfiro::SpinBoard {
public:
    std::array<std::uint32_t, 10> counts{};
    std::uint32_t malformed = 0;  // captions that are not one digit

    bool done() const { return m_drawn >= kValues; }

    std::string caption(int box) override { return m_captions[static_cast<std::size_t>(box)]; }
    void setCaption(int box, const std::string& text) override
    {
        m_captions[static_cast<std::size_t>(box)] = text;
        if (m_drawn > kValues)
            return;  // the last spin's draws past the end, wrapped back to 0
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
            ++counts[static_cast<std::size_t>(text[0] - '0')];
        else
            ++malformed;
    }
    void setPictureVisible(bool) override {}
    void setBannerVisible(bool) override {}
    float nextRandom() override { return rt::Generator::fromBits(m_drawn++); }
    void beep() override {}

private:
    std::array<std::string, zanfiro::kBoxes> m_captions{};
    std::uint32_t m_drawn = 0;
};

}  // namespace

TEST_CASE("fromBits maps 24 bits into the half-open unit range")
{
    CHECK(rt::Generator::fromBits(0) == 0.0f);
    CHECK(rt::Generator::fromBits(0xFFFFFFu) == 1.0f - 0x1p-24f);
    CHECK(rt::Generator::fromBits(0xFFFFFFu) < 1.0f);
    // Bits above the 24 used are ignored rather than pushing the value past 1.
    CHECK(rt::Generator::fromBits(0xFFFFFFFFu) == 1.0f - 0x1p-24f);
}

TEST_CASE("every digit comes from as many generator values as any other, give or take one")
{
    // 2^24 values over ten digits is 1,677,721.6 each: a fair mapping gives
    // every digit 1,677,721 or 1,677,722 of them, and no value becomes 10.
    EveryValueBoard board;
    while (!board.done())
        zanfiro::spin(board);

    CHECK(board.malformed == 0);
    std::uint32_t total = 0;
    for (std::size_t digit = 0; digit < board.counts.size(); ++digit) {
        CAPTURE(digit);
        CHECK(board.counts[digit] >= 1'677'721u);
        CHECK(board.counts[digit] <= 1'677'722u);
        total += board.counts[digit];
    }
    CHECK(total == kValues);
}

TEST_CASE("randomize at two different moments gives two different sequences")
{
    auto firstValues = [] {
        rt::Generator g;
        g.randomize();
        std::array<float, 8> v{};
        for (float& x : v)
            x = g.next();
        return v;
    };
    const auto a = firstValues();
    // The seed mixes in the clock: make sure it has moved even where the
    // system's entropy source is weak.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto b = firstValues();
    CHECK(a != b);

    // Without randomizing, the sequence is the same fixed one every time.
    rt::Generator x, y;
    for (int i = 0; i < 8; ++i)
        CHECK(x.next() == y.next());
}
