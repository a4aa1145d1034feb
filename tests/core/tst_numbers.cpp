// Number <-> text conversions the spin relies on, and their errors.
#include "runtime/error.hpp"
#include "runtime/numbers.hpp"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace rt;

class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void strR4_isShortestRoundTripText_data();
    void strR4_isShortestRoundTripText();
    void strR4_readsBackAsTheSameSingle();
    void r8Str_readsNumbersAndRejectsTheRest_data();
    void r8Str_readsNumbersAndRejectsTheRest();
    void fpInt_isFloorKeptFloating_data();
    void fpInt_isFloorKeptFloating();
};

void NumbersTest::strR4_isShortestRoundTripText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    for (int d = 0; d <= 9; ++d)
        QTest::addRow("digit %d", d) << static_cast<float>(d) << QString::number(d);
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("negative whole") << -3.0f << "-3";
    QTest::newRow("one tenth") << 0.1f << "0.1";
    QTest::newRow("negative fraction") << -2.5f << "-2.5";
    QTest::newRow("small fixed") << 0.00001f << "0.00001";
    QTest::newRow("smaller is scientific") << 0.000001f << "1E-06";
    QTest::newRow("large whole") << 16777216.0f << "16777216";
    QTest::newRow("huge") << 1e20f << "1E+20";
    QTest::newRow("huge with digits") << -1.5e20f << "-1.5E+20";
    QTest::newRow("largest single") << std::numeric_limits<float>::max() << "3.4028235E+38";
    QTest::newRow("digit sum") << 9.999999f << "9.999999";
}

void NumbersTest::strR4_isShortestRoundTripText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(__vbaStrR4(value)), text);
}

void NumbersTest::strR4_readsBackAsTheSameSingle()
{
    // Spot-check the round trip across many magnitudes and bit patterns.
    for (std::uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 0x00012345u) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        const std::string text = __vbaStrR4(value);
        QCOMPARE(static_cast<float>(__vbaR8Str(text)), value);
    }
}

void NumbersTest::r8Str_readsNumbersAndRejectsTheRest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("error");  // 0: no error

    QTest::newRow("digit") << "7" << 7.0 << 0;
    QTest::newRow("blanks around") << "  7 \t" << 7.0 << 0;
    QTest::newRow("negative") << "-3" << -3.0 << 0;
    QTest::newRow("plus sign") << "+4" << 4.0 << 0;
    QTest::newRow("fraction") << "0.25" << 0.25 << 0;
    QTest::newRow("leading point") << ".5" << 0.5 << 0;
    QTest::newRow("trailing point") << "5." << 5.0 << 0;
    QTest::newRow("exponent") << "1E+20" << 1e20 << 0;
    QTest::newRow("double exponent letter") << "1.5D3" << 1500.0 << 0;
    QTest::newRow("underflow is zero") << "1e-400" << 0.0 << 0;
    QTest::newRow("seven point zero") << "7.0" << 7.0 << 0;

    QTest::newRow("empty") << "" << 0.0 << err::TypeMismatch;
    QTest::newRow("blanks only") << "   " << 0.0 << err::TypeMismatch;
    QTest::newRow("letters") << "abc" << 0.0 << err::TypeMismatch;
    QTest::newRow("trailing letter") << "7a" << 0.0 << err::TypeMismatch;
    QTest::newRow("inner blank") << "7 1" << 0.0 << err::TypeMismatch;
    QTest::newRow("inf") << "inf" << 0.0 << err::TypeMismatch;
    QTest::newRow("nan") << "nan" << 0.0 << err::TypeMismatch;
    QTest::newRow("hex") << "0x10" << 0.0 << err::TypeMismatch;
    QTest::newRow("sign only") << "-" << 0.0 << err::TypeMismatch;
    QTest::newRow("point only") << "." << 0.0 << err::TypeMismatch;
    QTest::newRow("bare exponent") << "1e" << 0.0 << err::TypeMismatch;
    QTest::newRow("two points") << "1.2.3" << 0.0 << err::TypeMismatch;
    QTest::newRow("comma decimal") << "0,5" << 0.0 << err::TypeMismatch;
    QTest::newRow("out of range") << "1e400" << 0.0 << err::Overflow;
    QTest::newRow("long out of range") << "-" + QString(400, '9') << 0.0 << err::Overflow;
}

void NumbersTest::r8Str_readsNumbersAndRejectsTheRest()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, error);
    try {
        const double got = __vbaR8Str(text.toStdString());
        QCOMPARE(error, 0);
        QCOMPARE(got, value);
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), error);
        QCOMPARE(QString::fromStdString(e.description()), QString::fromStdString(errorDescription(error)));
    }
}

void NumbersTest::fpInt_isFloorKeptFloating_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("top generator value times ten") << static_cast<double>(1.0f - 0x1p-24f) * 10.0 << 9.0;
    QTest::newRow("whole") << 7.0 << 7.0;
    QTest::newRow("fraction") << 6.99999 << 6.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative rounds down") << -2.5 << -3.0;
    QTest::newRow("beyond integer range stays floating") << 1e300 << 1e300;
}

void NumbersTest::fpInt_isFloorKeptFloating()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(__vbaFPInt(value), expected);
}

QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
