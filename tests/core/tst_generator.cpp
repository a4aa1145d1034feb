// The real generator as the spin uses it: range, fairness, and reseeding.
#include "game/spin.hpp"
#include "runtime/random.hpp"

#include <QtTest>

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// The spin with the real generator and nothing else.
class GeneratorBoard final : public zanfiro::SpinBoard {
public:
    explicit GeneratorBoard(rt::Generator& g) : m_generator(g) {}
    std::array<std::string, zanfiro::kBoxes> captions{};
    bool won = false;

    std::string caption(int box) override { return captions[static_cast<std::size_t>(box)]; }
    void setCaption(int box, const std::string& text) override { captions[static_cast<std::size_t>(box)] = text; }
    void setPictureVisible(bool visible) override { won = visible; }
    void setBannerVisible(bool) override {}
    float nextRandom() override { return m_generator.next(); }
    void beep() override {}

private:
    rt::Generator& m_generator;
};

}  // namespace

class GeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void bitsMapIntoHalfOpenUnitRange();
    void millionSpinsAreFair();
    void randomizeAtDifferentTimesDiffers();
};

void GeneratorTest::bitsMapIntoHalfOpenUnitRange()
{
    QCOMPARE(rt::Generator::fromBits(0), 0.0f);
    QCOMPARE(rt::Generator::fromBits(0xFFFFFFu), 1.0f - 0x1p-24f);
    QVERIFY(rt::Generator::fromBits(0xFFFFFFu) < 1.0f);
    // Bits above the 24 used are ignored rather than pushing the value past 1.
    QCOMPARE(rt::Generator::fromBits(0xFFFFFFFFu), 1.0f - 0x1p-24f);
}

void GeneratorTest::millionSpinsAreFair()
{
    rt::Generator generator;
    generator.randomize();
    GeneratorBoard board(generator);

    constexpr int kSpins = 1'000'000;
    std::array<std::array<long, 10>, zanfiro::kBoxes> counts{};
    long wins = 0;
    for (int i = 0; i < kSpins; ++i) {
        zanfiro::spin(board);
        wins += board.won ? 1 : 0;
        for (std::size_t box = 0; box < counts.size(); ++box) {
            QCOMPARE(board.captions[box].size(), std::size_t{1});
            ++counts[box][static_cast<std::size_t>(board.captions[box][0] - '0')];
        }
    }

    const double p = 1.0 - 0.9 * 0.9 * 0.9;
    const double sd = std::sqrt(p * (1 - p) / kSpins);
    const double rate = static_cast<double>(wins) / kSpins;
    QVERIFY2(std::abs(rate - p) < 4 * sd, qPrintable(QString("win rate %1").arg(rate)));

    // Chi-square with 9 degrees of freedom; 33.72 is the 1-in-10,000 tail.
    for (const auto& digits : counts) {
        const double expected = kSpins / 10.0;
        double chi2 = 0;
        for (const long n : digits)
            chi2 += (n - expected) * (n - expected) / expected;
        QVERIFY2(chi2 < 33.72, qPrintable(QString("chi-square %1").arg(chi2)));
    }
}

void GeneratorTest::randomizeAtDifferentTimesDiffers()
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
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto b = firstValues();
    QVERIFY(a != b);

    // Without randomizing, the sequence is the same fixed one every time.
    rt::Generator x, y;
    QCOMPARE(x.next(), y.next());
}

QTEST_APPLESS_MAIN(GeneratorTest)
#include "tst_generator.moc"
