// The metafile reader and painter: the shipped banknotes drawing, playback
// rules on small hand-made files, and a table of broken files that must be
// refused with the right reason instead of crashing.
#include "runtime/metafile.hpp"
#include "runtime/metafilepainter.hpp"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum : quint16 {
    kEof = 0x0000,
    kSetBkMode = 0x0102,
    kSetPolyFillMode = 0x0106,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kPolygon = 0x0324,
    kPolyPolygon = 0x0538,
};

constexpr int kAlternate = 1, kWinding = 2;
constexpr int kNullStyle = 5, kNullBrushStyle = 1;
constexpr int kFirstRecord = 40;  // after the 22-byte placeable and 18-byte metafile headers

constexpr rt::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr rt::Rgb kDarkGreen{0, 128, 0}, kBrightGreen{0, 255, 0}, kLightGreen{191, 255, 191};
constexpr rt::Rgb kTan{255, 191, 95}, kBrown{127, 63, 0};
constexpr rt::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

void put16(QByteArray& bytes, quint32 v)
{
    bytes.append(char(v & 0xFF));
    bytes.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& bytes, quint32 v)
{
    put16(bytes, v & 0xFFFF);
    put16(bytes, v >> 16);
}

// A record whose size field says `words`, or its true size when not given.
QByteArray record(quint16 function, std::initializer_list<int> params, std::optional<quint32> words = {})
{
    QByteArray bytes;
    put32(bytes, words.value_or(3 + quint32(params.size())));
    put16(bytes, function);
    for (const int p : params)
        put16(bytes, quint32(p));
    return bytes;
}

QByteArray pen(rt::Rgb c, int style = 0, int width = 0)
{
    return record(kCreatePen, {style, width, 0, c.r | c.g << 8, c.b});
}

QByteArray brush(rt::Rgb c, int style = 0)
{
    return record(kCreateBrush, {style, c.r | c.g << 8, c.b, 0});
}

QByteArray select(int index) { return record(kSelectObject, {index}); }
QByteArray remove(int index) { return record(kDeleteObject, {index}); }
QByteArray fillMode(int mode) { return record(kSetPolyFillMode, {mode}); }
const QByteArray kEnd = record(kEof, {});

QByteArray polygon(std::initializer_list<QPoint> points)
{
    QByteArray bytes;
    put32(bytes, 4 + 2 * quint32(points.size()));
    put16(bytes, kPolygon);
    put16(bytes, quint32(points.size()));
    for (const QPoint p : points) {
        put16(bytes, quint32(p.x()));
        put16(bytes, quint32(p.y()));
    }
    return bytes;
}

QByteArray polyPolygon(const std::vector<std::vector<QPoint>>& rings)
{
    QByteArray params;
    put16(params, quint32(rings.size()));
    for (const auto& ring : rings)
        put16(params, quint32(ring.size()));
    for (const auto& ring : rings) {
        for (const QPoint p : ring) {
            put16(params, quint32(p.x()));
            put16(params, quint32(p.y()));
        }
    }
    QByteArray bytes;
    put32(bytes, 3 + quint32(params.size()) / 2);
    put16(bytes, kPolyPolygon);
    return bytes + params;
}

QByteArray placeable(int left, int top, int right, int bottom, int unitsPerInch = 1440)
{
    QByteArray bytes;
    put32(bytes, 0x9AC6CDD7);
    put16(bytes, 0);
    for (const int v : {left, top, right, bottom})
        put16(bytes, quint32(v));
    put16(bytes, quint32(unitsPerInch));
    put32(bytes, 0);
    quint16 checksum = 0;
    for (int i = 0; i < bytes.size(); i += 2)
        checksum ^= quint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
    put16(bytes, checksum);
    return bytes;
}

QByteArray metafileHeader(int objects, qsizetype recordBytes)
{
    QByteArray bytes;
    put16(bytes, 1);
    put16(bytes, 9);
    put16(bytes, 0x0300);
    put32(bytes, quint32(9 + recordBytes / 2));
    put16(bytes, quint32(objects));
    put32(bytes, 0);
    put16(bytes, 0);
    return bytes;
}

// A 100 x 100 unit picture holding the given records.
QByteArray picture(const QByteArray& records, int objects = 4)
{
    return placeable(0, 0, 100, 100) + metafileHeader(objects, records.size()) + records;
}

QByteArray square(int from, int to)
{
    return polygon({{from, from}, {to, from}, {to, to}, {from, to}});
}

rt::Metafile parse(const QByteArray& bytes)
{
    return rt::readMetafile({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

QByteArray shipped()
{
    QFile file(":/banknotes.wmf");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the banknotes drawing is not among the resources");
    return file.readAll();
}

// Where each record of a well-formed file starts, with its function.
std::vector<std::pair<int, quint16>> records(const QByteArray& bytes)
{
    std::vector<std::pair<int, quint16>> found;
    for (int at = kFirstRecord; at + 6 <= bytes.size();) {
        const auto word = [&](int i) { return quint32(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8); };
        const quint16 function = quint16(word(at + 4));
        found.emplace_back(at, function);
        if (function == kEof)
            break;
        at += int(2 * (word(at) | word(at + 2) << 16));
    }
    return found;
}

int nth(const QByteArray& bytes, quint16 function, int n = 0)
{
    for (const auto& [at, f] : records(bytes)) {
        if (f == function && n-- == 0)
            return at;
    }
    qFatal("record not found");
}

quint16 word16(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

QByteArray patched16(QByteArray bytes, int at, quint16 v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
    return bytes;
}

QRgb rgb(rt::Rgb c) { return qRgb(c.r, c.g, c.b); }

QImage render(const rt::Metafile& m, QSize size, qreal dpr = 1.0, QRectF target = {})
{
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    rt::paintMetafile(painter, m, target.isNull() ? QRectF(QPointF(0, 0), QSizeF(size)) : target);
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

namespace QTest {
template <>
char* toString(const rt::Rgb& c)
{
    return QTest::toString(QString::asprintf("rgb(%d,%d,%d)", c.r, c.g, c.b));
}
}  // namespace QTest

class TestMetafile : public QObject {
    Q_OBJECT

private slots:
    void shippedDrawing();
    void shippedDrawingPaints();
    void objectTable();
    void fillRule_data();
    void fillRule();
    void windowMapsOntoTarget();
    void hairlineIsOneDevicePixel();
    void malformed_data();
    void malformed();
};

void TestMetafile::shippedDrawing()
{
    const QByteArray bytes = shipped();
    QCOMPARE(bytes.size(), 2998);
    const rt::Metafile m = parse(bytes);
    QCOMPARE(m.left, 0);
    QCOMPARE(m.top, 0);
    QCOMPARE(m.right, 3262);
    QCOMPARE(m.bottom, 1398);
    QCOMPARE(m.unitsPerInch, 575);
    QCOMPARE(m.windowExtX, 3262);
    QCOMPARE(m.windowExtY, 1398);

    // shadow, six notes, the top face, bars and S's, band top and front
    QCOMPARE(m.shapes.size(), 12u);
    QSet<QRgb> fills;
    for (const rt::MetafileShape& shape : m.shapes) {
        QVERIFY(shape.brush);
        QVERIFY(shape.pen);
        QCOMPARE(shape.pen->style, 0);
        QVERIFY(shape.pen->width <= 1);
        QCOMPARE(shape.pen->color, kBlack);
        fills.insert(rgb(shape.brush->color));
    }
    const QSet<QRgb> expected{rgb(kBlack), rgb(kDarkGreen), rgb(kBrightGreen), rgb(kLightGreen), rgb(kTan), rgb(kBrown)};
    QCOMPARE(fills, expected);
}

void TestMetafile::shippedDrawingPaints()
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

void TestMetafile::objectTable()
{
    // A new object takes the lowest free slot, not the one freed last nor a
    // new one at the end. Unknown records are passed over.
    const QByteArray records = square(0, 10)  // before any selection: the device's defaults
        + pen(kRed, 0, 3) + brush(kBlue) + brush(kBlack) + brush(kDarkGreen)
        + remove(1) + remove(2) + brush(kYellow)
        + record(kSetBkMode, {1})
        + select(0) + select(1) + square(10, 20)
        + select(3) + square(20, 30)
        + pen(kBlack, kNullStyle) + brush(kBlack, kNullBrushStyle) + select(2) + select(4) + square(30, 40)
        + kEnd + QByteArray("padding");
    const rt::Metafile m = parse(picture(records, 5));
    QCOMPARE(m.shapes.size(), 4u);

    QCOMPARE(m.shapes[0].pen->color, kBlack);
    QCOMPARE(m.shapes[0].pen->width, 0);
    QCOMPARE(m.shapes[0].brush->color, kWhite);

    QCOMPARE(m.shapes[1].pen->color, kRed);
    QCOMPARE(m.shapes[1].pen->width, 3);
    QCOMPARE(m.shapes[1].brush->color, kYellow);
    const std::vector<rt::MetafilePoint> ring{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    QVERIFY(m.shapes[1].rings == std::vector<std::vector<rt::MetafilePoint>>{ring});

    QCOMPARE(m.shapes[2].brush->color, kDarkGreen);
    QCOMPARE(m.shapes[2].pen->color, kRed);

    QVERIFY(!m.shapes[3].pen);
    QVERIFY(!m.shapes[3].brush);
}

void TestMetafile::fillRule_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("centreFilled");
    QTest::newRow("default is alternate") << QByteArray() << false;
    QTest::newRow("alternate") << fillMode(kAlternate) << false;
    QTest::newRow("winding") << fillMode(kWinding) << true;
}

void TestMetafile::fillRule()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, centreFilled);
    // two nested squares wound the same way: a hole only under the odd-even rule
    const QByteArray rings = polyPolygon({{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                          {{25, 25}, {75, 25}, {75, 75}, {25, 75}}});
    const rt::Metafile m = parse(picture(brush(kBlack) + select(0) + mode + rings + kEnd));
    QCOMPARE(m.shapes.size(), 1u);
    QCOMPARE(m.shapes[0].rings.size(), 2u);
    QCOMPARE(m.shapes[0].winding, centreFilled);

    const QImage image = render(m, {100, 100});
    QCOMPARE(image.pixel(50, 50), centreFilled ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QCOMPARE(image.pixel(12, 50), qRgb(0, 0, 0));
}

void TestMetafile::windowMapsOntoTarget()
{
    // The window's parameters are stored y first; a reader that swaps them
    // would map this 200 x 50 window at (100, 200) all wrong.
    const QByteArray records = record(kSetWindowOrg, {200, 100}) + record(kSetWindowExt, {50, 200})
        + brush(kBlack) + select(0)
        + polygon({{200, 200}, {300, 200}, {300, 250}, {200, 250}})  // the right half
        + kEnd;
    const rt::Metafile m = parse(picture(records));
    QCOMPARE(m.windowOrgX, 100);
    QCOMPARE(m.windowOrgY, 200);
    QCOMPARE(m.windowExtX, 200);
    QCOMPARE(m.windowExtY, 50);

    // stretched into a square target away from the image's origin
    const QImage image = render(m, {60, 60}, 1.0, QRectF(10, 10, 40, 40));
    QCOMPARE(image.pixel(40, 15), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(40, 45), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(20, 30), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(55, 30), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(40, 5), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(40, 55), qRgb(255, 255, 255));
}

void TestMetafile::hairlineIsOneDevicePixel()
{
    // An outline of width 0 must stay one physical pixel thick on a 2x screen:
    // drawing at 1x and scaling up, or a pen that grows with the ratio, gives 2.
    const QByteArray records = pen(kBlack) + brush(kBlack, kNullBrushStyle) + select(0) + select(1)
        + square(20, 80) + kEnd;
    const QImage image = render(parse(picture(records)), {100, 100}, 2.0);
    QCOMPARE(image.size(), QSize(200, 200));
    double ink = 0;  // how many pixels' worth of black a column crosses at the top edge
    for (int y = 20; y < 60; ++y)
        ink += (255 - qRed(image.pixel(100, y))) / 255.0;
    QVERIFY2(ink > 0.6 && ink < 1.4, QByteArray::number(ink));
    QCOMPARE(image.pixel(100, 100), qRgb(255, 255, 255));  // not filled
}

void TestMetafile::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("reason");

    const QByteArray good = shipped();
    const int end = int(good.size()) - 6;  // where the end record starts
    const int firstPolygon = nth(good, kPolygon);
    const int firstSelect = nth(good, kSelectObject);
    const int seventhCreate = nth(good, kCreateBrush, 5);
    const quint16 points = word16(good, firstPolygon + 6);

    QTest::newRow("empty") << QByteArray() << 0 << "truncated placeable header";
    QTest::newRow("placeable header cut") << good.left(21) << 0 << "truncated placeable header";
    QByteArray key = good;
    key[3] = 0;
    QTest::newRow("wrong key") << key << 0 << "bad placeable key";
    QTest::newRow("wrong checksum") << patched16(good, 20, 0x1234) << 20 << "bad checksum";
    QTest::newRow("frame edited, checksum not") << patched16(good, 10, 3000) << 20 << "bad checksum";
    QTest::newRow("empty frame") << placeable(10, 0, 10, 100) + good.mid(22) << 6 << "bad frame";
    QTest::newRow("frame wider than 16 bits") << placeable(-30000, 0, 30000, 100) + good.mid(22) << 6 << "bad frame";
    QTest::newRow("no units per inch") << placeable(0, 0, 100, 100, 0) + good.mid(22) << 14 << "bad units per inch";
    QTest::newRow("metafile header cut") << good.left(39) << 22 << "truncated metafile header";
    QTest::newRow("wrong type") << patched16(good, 22, 3) << 22 << "bad metafile type";
    QTest::newRow("wrong header size") << patched16(good, 24, 10) << 24 << "bad header size";
    QTest::newRow("wrong version") << patched16(good, 26, 0x0200) << 26 << "bad metafile version";

    QTest::newRow("end record missing") << good.left(end) << end << "missing end record";
    QTest::newRow("end record cut") << good.left(end + 3) << end << "truncated record";
    QTest::newRow("cut inside a polygon") << good.left(firstPolygon + 100) << firstPolygon << "record past end";
    QTest::newRow("record size zero") << picture(record(kSetBkMode, {1}, 0) + kEnd) << kFirstRecord
                                      << "record size too small";
    QTest::newRow("record size two words") << picture(record(kSetBkMode, {}, 2) + kEnd) << kFirstRecord
                                           << "record size too small";
    // 0x80000003 words is 6 bytes once doubled in 32 bits
    QTest::newRow("record size wraps 32 bits") << picture(record(kSetBkMode, {}, 0x80000003) + kEnd)
                                               << kFirstRecord << "record past end";
    QTest::newRow("record size all ones") << picture(record(kSetBkMode, {}, 0xFFFFFFFF) + kEnd) << kFirstRecord
                                          << "record past end";
    QTest::newRow("window origin without parameters") << picture(record(kSetWindowOrg, {}) + kEnd)
                                                      << kFirstRecord << "missing parameters";
    QTest::newRow("pen short of its colour") << picture(record(kCreatePen, {0, 0, 0}) + kEnd) << kFirstRecord
                                             << "missing parameters";
    QTest::newRow("zero window extent") << picture(record(kSetWindowExt, {100, 0}) + kEnd) << kFirstRecord
                                        << "zero window extent";
    QTest::newRow("unknown fill mode") << picture(fillMode(3) + kEnd) << kFirstRecord << "bad fill mode";

    QTest::newRow("point count grown by one") << patched16(good, firstPolygon + 6, points + 1) << firstPolygon
                                              << "points exceed record";
    QTest::newRow("point count shrunk by one") << patched16(good, firstPolygon + 6, points - 1) << firstPolygon
                                               << "record longer than points";
    QTest::newRow("negative point count") << picture(record(kPolygon, {-1, 0, 0}) + kEnd) << kFirstRecord
                                          << "negative point count";
    QTest::newRow("largest point count") << picture(record(kPolygon, {0x7FFF, 0, 0}) + kEnd) << kFirstRecord
                                         << "points exceed record";
    // 0x4001 points are 4 bytes once multiplied in 16 bits: the one point here
    QTest::newRow("point bytes wrap 16 bits") << picture(record(kPolygon, {0x4001, 5, 5}) + kEnd) << kFirstRecord
                                              << "points exceed record";
    QTest::newRow("most polygons") << picture(record(kPolyPolygon, {0xFFFF, 1}) + kEnd) << kFirstRecord
                                   << "polygon counts exceed record";
    // 0xFFFF + 1 points add up to none in 16 bits
    QTest::newRow("point counts wrap 16 bits") << picture(record(kPolyPolygon, {2, 0xFFFF, 1}) + kEnd)
                                               << kFirstRecord << "points exceed record";
    QTest::newRow("polygons leave bytes over") << picture(record(kPolyPolygon, {1, 1, 5, 5, 0}) + kEnd)
                                               << kFirstRecord << "record longer than points";

    const int second = kFirstRecord + int(pen(kBlack).size());
    QTest::newRow("more objects than the table") << picture(pen(kBlack) + brush(kBlack) + kEnd, 1) << second
                                                 << "object table full";
    QTest::newRow("no table at all") << picture(pen(kBlack) + kEnd, 0) << kFirstRecord << "object table full";
    QTest::newRow("shipped table one short") << patched16(good, 32, 6) << seventhCreate << "object table full";
    QTest::newRow("select past the table") << patched16(good, firstSelect + 6, 7) << firstSelect
                                           << "object index out of range";
    QTest::newRow("select before any creation") << picture(select(0) + kEnd) << kFirstRecord << "empty object slot";
    QTest::newRow("select a deleted object") << picture(pen(kBlack) + remove(0) + select(0) + kEnd)
                                             << second + 8 << "empty object slot";
    QTest::newRow("delete twice") << picture(pen(kBlack) + remove(0) + remove(0) + kEnd) << second + 8
                                  << "empty object slot";
    QTest::newRow("delete past the table") << picture(remove(0xFFFF) + kEnd) << kFirstRecord
                                           << "object index out of range";
}

void TestMetafile::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QFETCH(QString, reason);
    try {
        parse(bytes);
        QFAIL("accepted");
    } catch (const rt::MetafileError& e) {
        QCOMPARE(QString::fromStdString(e.reason()), reason);
        QCOMPARE(e.offset(), std::size_t(offset));
    }
}

QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
