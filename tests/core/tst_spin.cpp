// The spin against a substitute board: order of steps, the win rule, the
// beep, and what a failing control call leaves behind.
#include "game/spin.hpp"
#include "support/fakeboard.hpp"

#include <QtTest>

using zanfiro::spin;
using zanfiro::testing::FakeBoard;

class SpinTest : public QObject {
    Q_OBJECT
private slots:
    void outcomeFollowsAnySeven_data();
    void outcomeFollowsAnySeven();
    void stepsRunInOrderAndReadEveryBox();
    void losingSpinAfterWinHidesIndicators();
    void topGeneratorValueGivesNine();
    void failingCaptionCallRaisesAndStops_data();
    void failingCaptionCallRaisesAndStops();
    void floatingFaultRaisesOverflow();
};

void SpinTest::outcomeFollowsAnySeven_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("wins");
    QTest::newRow("no seven") << 1 << 2 << 3 << false;
    QTest::newRow("all zero") << 0 << 0 << 0 << false;
    QTest::newRow("all nine") << 9 << 9 << 9 << false;
    QTest::newRow("neighbours of seven") << 6 << 8 << 6 << false;
    QTest::newRow("seven left") << 7 << 0 << 0 << true;
    QTest::newRow("seven middle") << 0 << 7 << 0 << true;
    QTest::newRow("seven right") << 0 << 0 << 7 << true;
    QTest::newRow("two sevens") << 7 << 3 << 7 << true;
    QTest::newRow("three sevens") << 7 << 7 << 7 << true;
}

void SpinTest::outcomeFollowsAnySeven()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(bool, wins);

    FakeBoard board;  // empty captions: the first spin after start
    board.play({a, b, c});
    spin(board);

    QCOMPARE(board.captions[0], std::to_string(a));
    QCOMPARE(board.captions[1], std::to_string(b));
    QCOMPARE(board.captions[2], std::to_string(c));
    QCOMPARE(board.pictureVisible, wins);
    QCOMPARE(board.bannerVisible, wins);
    QCOMPARE(board.beeps, wins ? 1 : 0);  // however many sevens
}

void SpinTest::stepsRunInOrderAndReadEveryBox()
{
    FakeBoard board;
    board.play({7, 1, 2});
    spin(board);
    const std::vector<std::string> expected{
        "picture off", "banner off", "write 0 7", "write 1 1", "write 2 2",
        "read 0",      "read 1",     "read 2",    "picture on", "banner on", "beep",
    };
    QCOMPARE(board.log, expected);
}

void SpinTest::losingSpinAfterWinHidesIndicators()
{
    FakeBoard board;
    board.play({7, 7, 7, 1, 2, 3});
    spin(board);
    QVERIFY(board.pictureVisible && board.bannerVisible);
    spin(board);
    QVERIFY(!board.pictureVisible);
    QVERIFY(!board.bannerVisible);
    QCOMPARE(board.beeps, 1);
}

void SpinTest::topGeneratorValueGivesNine()
{
    FakeBoard board;
    const float top = 1.0f - 0x1p-24f;
    board.values = {top, 0.0f, 0.7f};
    spin(board);
    QCOMPARE(board.captions[0], std::string("9"));
    QCOMPARE(board.captions[1], std::string("0"));
    // 0.7f is slightly below 0.7, so a float product would round to 7 while
    // the exact one is 6.99999988...: the box shows 6 and the spin loses.
    QCOMPARE(board.captions[2], std::string("6"));
    QCOMPARE(board.beeps, 0);
}

void SpinTest::failingCaptionCallRaisesAndStops_data()
{
    QTest::addColumn<int>("failWriteAt");
    QTest::addColumn<int>("failReadAt");
    QTest::addColumn<int>("writesDone");
    QTest::newRow("first write") << 1 << 0 << 0;
    QTest::newRow("last write") << 3 << 0 << 2;
    QTest::newRow("second read") << 0 << 2 << 3;
}

void SpinTest::failingCaptionCallRaisesAndStops()
{
    QFETCH(int, failWriteAt);
    QFETCH(int, failReadAt);
    QFETCH(int, writesDone);

    FakeBoard board;
    board.play({7, 7, 7});
    board.failWriteAt = failWriteAt;
    board.failReadAt = failReadAt;
    try {
        spin(board);
        QFAIL("the failing call did not raise");
    } catch (const rt::RuntimeError& e) {
        QCOMPARE(e.number(), rt::err::ObjectNotSet);
    }
    int writes = 0;
    for (const auto& c : board.captions)
        writes += c.empty() ? 0 : 1;
    QCOMPARE(writes, writesDone);
    // The procedure went no further: indicators stay hidden, no beep.
    QVERIFY(!board.pictureVisible);
    QCOMPARE(board.beeps, 0);
}

void SpinTest::floatingFaultRaisesOverflow()
{
    FakeBoard board;
    board.values = {std::numeric_limits<float>::quiet_NaN()};
    QVERIFY_THROWS_EXCEPTION(rt::RuntimeError, spin(board));
    board.values = {std::numeric_limits<float>::infinity()};
    try {
        spin(board);
        QFAIL("no error");
    } catch (const rt::RuntimeError& e) {
        QCOMPARE(e.number(), rt::err::Overflow);
    }
    QVERIFY(board.captions[0].empty());
}

QTEST_APPLESS_MAIN(SpinTest)
#include "tst_spin.moc"
