// SPDX-License-Identifier: MIT
// The metafile drawn with QPainter: the shipped banknotes drawing on screen,
// the fill rules, the mapping onto a target, and hairlines on a 2x screen.
#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/qt/metafilepainter.hpp"
#include "runtime/resources.hpp"
#include "support/metafilebytes.hpp"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>

using namespace zanfiro::testing::wmf;

namespace {

constexpr rt::Rgb kBlack{0, 0, 0};
constexpr rt::Rgb kDarkGreen{0, 128, 0}, kBrightGreen{0, 255, 0}, kLightGreen{191, 255, 191};
constexpr rt::Rgb kTan{255, 191, 95}, kBrown{127, 63, 0};

Bytes shipped()
{
    const std::span<const std::uint8_t> bytes = rt::resource("banknotes.wmf");
    if (bytes.empty())
        qFatal("the banknotes drawing is not among the resources");
    return Bytes(bytes.begin(), bytes.end());
}

QRgb rgb(rt::Rgb c) { return qRgb(c.r, c.g, c.b); }

QImage render(const rt::Metafile& m, QSize size, qreal dpr = 1.0, QRectF target = {})
{
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    rt::qt::QtShapePainter shapes(painter);
    if (target.isNull())
        target = QRectF(QPointF(0, 0), QSizeF(size));
    rt::drawMetafile(shapes, m, {target.x(), target.y(), target.width(), target.height()});
    return image;
}

int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    }
    return n;
}

}  // namespace

class TestMetafileQt : public QObject {
    Q_OBJECT

private slots:
    void shippedDrawingPaints();
    void fillRule_data();
    void fillRule();
    void windowMapsOntoTarget();
    void hairlineIsOneDevicePixel();
};

void TestMetafileQt::shippedDrawingPaints()
{
    const QImage image = render(parse(shipped()), {297, 225});
    for (const rt::Rgb c : {kDarkGreen, kBrightGreen, kLightGreen, kTan, kBrown, kBlack})
        QVERIFY2(countPixels(image, rgb(c)) > 100, qPrintable(QString::number(rgb(c), 16)));

    // The band's paper lies on top of the stack and its brown edge in front,
    // so the tan must sit above the brown: a flipped mapping would swap them.
    int tanBottom = 0, brownTop = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == rgb(kTan))
                tanBottom = std::max(tanBottom, y);
            if (image.pixel(x, y) == rgb(kBrown))
                brownTop = std::min(brownTop, y);
        }
    }
    QVERIFY(tanBottom <= brownTop);
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));  // the picture leaves its corners clear
}

void TestMetafileQt::fillRule_data()
{
    QTest::addColumn<int>("mode");  // 0: no fill mode record
    QTest::addColumn<bool>("centreFilled");
    QTest::newRow("default is alternate") << 0 << false;
    QTest::newRow("alternate") << kAlternate << false;
    QTest::newRow("winding") << kWinding << true;
}

void TestMetafileQt::fillRule()
{
    QFETCH(int, mode);
    QFETCH(bool, centreFilled);
    // two nested squares wound the same way: a hole only under the odd-even rule
    const Bytes rings = polyPolygon({{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                     {{25, 25}, {75, 25}, {75, 75}, {25, 75}}});
    const Bytes modeRecord = mode == 0 ? Bytes{} : fillMode(mode);
    const rt::Metafile m = parse(picture(brush(kBlack) + selectObject(0) + modeRecord + rings + endRecord()));

    const QImage image = render(m, {100, 100});
    QCOMPARE(image.pixel(50, 50), centreFilled ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QCOMPARE(image.pixel(12, 50), qRgb(0, 0, 0));
}

void TestMetafileQt::windowMapsOntoTarget()
{
    // A 200 x 50 window at (100, 200), its right half filled.
    const Bytes records = record(kSetWindowOrg, {200, 100}) + record(kSetWindowExt, {50, 200})
        + brush(kBlack) + selectObject(0)
        + polygon({{200, 200}, {300, 200}, {300, 250}, {200, 250}})
        + endRecord();

    // stretched into a square target away from the image's origin
    const QImage image = render(parse(picture(records)), {60, 60}, 1.0, QRectF(10, 10, 40, 40));
    QCOMPARE(image.pixel(40, 15), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(40, 45), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(20, 30), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(55, 30), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(40, 5), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(40, 55), qRgb(255, 255, 255));
}

void TestMetafileQt::hairlineIsOneDevicePixel()
{
    // An outline of width 0 must stay one physical pixel thick on a 2x screen:
    // drawing at 1x and scaling up, or a pen that grows with the ratio, gives 2.
    const Bytes records = pen(kBlack) + brush(kBlack, kNullBrushStyle) + selectObject(0) + selectObject(1)
        + square(20, 80) + endRecord();
    const QImage image = render(parse(picture(records)), {100, 100}, 2.0);
    QCOMPARE(image.size(), QSize(200, 200));
    double ink = 0;  // how many pixels' worth of black a column crosses at the top edge
    for (int y = 20; y < 60; ++y)
        ink += (255 - qRed(image.pixel(100, y))) / 255.0;
    QVERIFY2(ink > 0.6 && ink < 1.4, QByteArray::number(ink));
    QCOMPARE(image.pixel(100, 100), qRgb(255, 255, 255));  // not filled
}

QTEST_MAIN(TestMetafileQt)
#include "tst_metafile_qt.moc"
