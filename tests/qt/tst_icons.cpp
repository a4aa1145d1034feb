// SPDX-License-Identifier: MIT
// The icons are drawn by resources/gen_icons.py; these tests read the copies
// built into the program the way Qt will, so a wrong header, palette, row
// order or mask shows up here rather than as a garbled title bar.
#include "support/qttestruntime.hpp"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QtEndian>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

namespace {

constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kGrey = 0xFF808080, kAqua = 0xFF00FFFF,
               kPurple = 0xFF800080, kGreen = 0xFF008000, kYellow = 0xFFFFFF00, kOlive = 0xFF808000,
               kTransparent = 0x00000000;

// The only colours a 16-colour icon may use.
const QList<QRgb> kVga = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// What the icon directory and the image's own header say about one image;
// Qt turns every image into 32-bit ARGB, so the stored depth is only here.
struct StoredImage {
    int width = 0, height = 0, colourCount = 0, bitCount = 0;
    int headerHeight = 0, headerBitCount = 0;
};

QList<StoredImage> readDirectory(const QByteArray& file)
{
    const auto u16 = [&](qsizetype at) { return int(qFromLittleEndian<quint16>(file.constData() + at)); };
    const auto i32 = [&](qsizetype at) { return int(qFromLittleEndian<qint32>(file.constData() + at)); };
    QList<StoredImage> images;
    if (file.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return images;
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype entry = 6 + 16 * i;
        if (file.size() < entry + 16)
            return {};
        const auto byte = [&](qsizetype at) { return int(quint8(file[entry + at])); };
        const qsizetype offset = i32(entry + 12);
        if (file.size() < offset + 40 || i32(offset) != 40)
            return {};
        images.append({byte(0), byte(1), byte(2), u16(entry + 6), i32(offset + 8), u16(offset + 14)});
    }
    return images;
}

QImage readIcon(const QString& path, int index)
{
    QImageReader reader(path);
    if (!reader.jumpToImage(index))
        return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Same size and the same visible pixels; a masked pixel's colour is not
// part of the picture.
void comparePictures(const QImage& shown, const QImage& icon)
{
    QCOMPARE(shown.size(), icon.size());
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage b = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) != qAlpha(q) || (qAlpha(p) != 0 && p != q))
                QFAIL(qPrintable(QStringLiteral("differs at %1,%2").arg(x).arg(y)));
        }
    }
}

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void pixels_data();
    void pixels();
    void pngMatchesIcon_data();
    void pngMatchesIcon();
    void largerPngFollowsIcon_data();
    void largerPngFollowsIcon();
    void svgMatchesIcon();
    void windowIconMatchesIcon();
    void windowsNameTheDesktopFile();
};

void TestIcons::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bits");

    QTest::newRow("program 32x32 2 colours") << ":/zanfiro.ico" << 3 << 0 << 32 << 1;
    QTest::newRow("program 32x32 16 colours") << ":/zanfiro.ico" << 3 << 1 << 32 << 4;
    QTest::newRow("program 16x16 16 colours") << ":/zanfiro.ico" << 3 << 2 << 16 << 4;
    QTest::newRow("instructions 32x32 16 colours") << ":/about.ico" << 1 << 0 << 32 << 4;
}

void TestIcons::layout()
{
    QFETCH(QString, path);
    QFETCH(int, imageCount);
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(int, bits);

    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.imageCount(), imageCount);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<StoredImage> stored = readDirectory(file.readAll());
    QCOMPARE(stored.size(), imageCount);
    const StoredImage& entry = stored[index];
    QCOMPARE(entry.width, size);
    QCOMPARE(entry.height, size);
    QCOMPARE(entry.colourCount, 1 << bits);
    QCOMPARE(entry.bitCount, bits);
    QCOMPARE(entry.headerBitCount, bits);
    QCOMPARE(entry.headerHeight, 2 * size);  // colour bitmap and AND mask

    const QImage image = readIcon(path, index);
    QCOMPARE(image.size(), QSize(size, size));

    // Every pixel is either masked out or one of the depth's own colours.
    const QList<QRgb> allowed = bits == 1 ? QList<QRgb>{kBlack, kWhite} : kVga;
    bool anyTransparent = false;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = image.pixel(x, y);
            anyTransparent |= qAlpha(p) == 0;
            if (qAlpha(p) != 0 && (qAlpha(p) != 255 || !allowed.contains(p)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is #%3").arg(x).arg(y).arg(p, 8, 16, QLatin1Char('0'))));
        }
    }
    QVERIFY(anyTransparent);
}

void TestIcons::pixels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");

    const QString program = QStringLiteral(":/zanfiro.ico");
    QTest::newRow("mono: window body") << program << 0 << QPoint(14, 16) << kWhite;
    QTest::newRow("mono: title strip dark dot") << program << 0 << QPoint(10, 5) << kBlack;
    QTest::newRow("mono: title strip light dot") << program << 0 << QPoint(11, 5) << kWhite;
    QTest::newRow("mono: shadow") << program << 0 << QPoint(29, 20) << kBlack;
    QTest::newRow("mono: above the shadow") << program << 0 << QPoint(29, 3) << kTransparent;
    QTest::newRow("mono: corner") << program << 0 << QPoint(0, 0) << kTransparent;

    QTest::newRow("32: window body") << program << 1 << QPoint(14, 16) << kWhite;
    QTest::newRow("32: title strip") << program << 1 << QPoint(14, 5) << kAqua;
    QTest::newRow("32: outline") << program << 1 << QPoint(1, 16) << kBlack;
    QTest::newRow("32: shadow right") << program << 1 << QPoint(29, 20) << kGrey;
    QTest::newRow("32: shadow below") << program << 1 << QPoint(15, 28) << kGrey;
    QTest::newRow("32: above the shadow") << program << 1 << QPoint(29, 3) << kTransparent;
    QTest::newRow("32: left of the shadow") << program << 1 << QPoint(1, 28) << kTransparent;
    QTest::newRow("32: far corner") << program << 1 << QPoint(31, 31) << kTransparent;

    QTest::newRow("16: window body") << program << 2 << QPoint(6, 8) << kWhite;
    QTest::newRow("16: title strip") << program << 2 << QPoint(6, 3) << kAqua;
    QTest::newRow("16: shadow right") << program << 2 << QPoint(13, 8) << kGrey;
    QTest::newRow("16: shadow below") << program << 2 << QPoint(7, 13) << kGrey;
    QTest::newRow("16: corner") << program << 2 << QPoint(0, 0) << kTransparent;
    QTest::newRow("16: far corner") << program << 2 << QPoint(15, 15) << kTransparent;

    const QString about = QStringLiteral(":/about.ico");
    QTest::newRow("about: arched opening") << about << 0 << QPoint(11, 24) << kPurple;
    QTest::newRow("about: arch top") << about << 0 << QPoint(10, 20) << kPurple;
    QTest::newRow("about: beside the arch top") << about << 0 << QPoint(9, 20) << kWhite;
    QTest::newRow("about: box front") << about << 0 << QPoint(15, 16) << kWhite;
    QTest::newRow("about: box top") << about << 0 << QPoint(12, 12) << kAqua;
    QTest::newRow("about: green tablet") << about << 0 << QPoint(8, 6) << kGreen;
    QTest::newRow("about: yellow tablet") << about << 0 << QPoint(22, 3) << kYellow;
    QTest::newRow("about: tablet underside") << about << 0 << QPoint(22, 5) << kOlive;
    QTest::newRow("about: shadow") << about << 0 << QPoint(25, 20) << kGrey;
    QTest::newRow("about: gap under tablets") << about << 0 << QPoint(12, 9) << kTransparent;
    QTest::newRow("about: corner") << about << 0 << QPoint(0, 0) << kTransparent;
    QTest::newRow("about: far corner") << about << 0 << QPoint(31, 31) << kTransparent;
}

void TestIcons::pixels()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);

    const QImage image = readIcon(path, index);
    QVERIFY(!image.isNull());
    const QRgb p = image.pixel(at);
    // Under the mask the colour is meaningless; only the alpha matters.
    if (qAlpha(colour) == 0)
        QCOMPARE(qAlpha(p), 0);
    else
        QCOMPARE(QColor(p), QColor(colour));
}

void TestIcons::pngMatchesIcon_data()
{
    QTest::addColumn<QString>("png");
    QTest::addColumn<int>("index");

    QTest::newRow("16x16") << QFINDTESTDATA("../../resources/zanfiro-16.png") << 2;
    QTest::newRow("32x32") << QFINDTESTDATA("../../resources/zanfiro-32.png") << 1;
}

void TestIcons::pngMatchesIcon()
{
    QFETCH(QString, png);
    QFETCH(int, index);

    QVERIFY2(!png.isEmpty(), "the desktop's PNG copy is missing");
    const QImage desktop = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage icon = readIcon(QStringLiteral(":/zanfiro.ico"), index);
    QVERIFY(!desktop.isNull());
    QVERIFY(!icon.isNull());
    comparePictures(desktop, icon);
}

void TestIcons::largerPngFollowsIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("slack");

    // Whole multiples are the 32x32 image with every pixel made a square;
    // 48 puts edges one and a half pixels apart, so they may move half a
    // pixel of the 32x32 grid either way.
    QTest::newRow("48x48") << 48 << 0.5;
    QTest::newRow("64x64") << 64 << 0.0;
    QTest::newRow("128x128") << 128 << 0.0;
    QTest::newRow("256x256") << 256 << 0.0;
}

void TestIcons::largerPngFollowsIcon()
{
    QFETCH(int, size);
    QFETCH(double, slack);

    const QString path = QFINDTESTDATA(QStringLiteral("../../resources/zanfiro-%1.png").arg(size));
    QVERIFY2(!path.isEmpty(), "the desktop's PNG copy is missing");
    const QImage large = QImage(path).convertToFormat(QImage::Format_ARGB32);
    const QImage icon = readIcon(QStringLiteral(":/zanfiro.ico"), 1);
    QCOMPARE(large.size(), QSize(size, size));
    QVERIFY(!icon.isNull());

    // The 32x32 pixels under a large pixel's span, widened by the slack.
    const double step = 32.0 / size;
    const auto under = [&](int i) {
        const int first = std::max(0, int(std::floor(i * step - slack)));
        const int last = std::min(31, int(std::ceil((i + 1) * step + slack)) - 1);
        return std::pair{first, last};
    };
    for (int y = 0; y < size; ++y) {
        const auto [top, bottom] = under(y);
        for (int x = 0; x < size; ++x) {
            const auto [left, right] = under(x);
            const QRgb p = large.pixel(x, y);
            // Crisp: no blended colour and no partly transparent pixel.
            bool found = false;
            for (int sy = top; sy <= bottom && !found; ++sy) {
                for (int sx = left; sx <= right && !found; ++sx) {
                    const QRgb q = icon.pixel(sx, sy);
                    found = qAlpha(p) == 0 ? qAlpha(q) == 0 : qAlpha(q) == 255 && p == q;
                }
            }
            if (!found)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 (#%3) is not in the 32x32 picture at %4..%5,%6..%7")
                                     .arg(x).arg(y).arg(p, 8, 16, QLatin1Char('0'))
                                     .arg(left).arg(right).arg(top).arg(bottom)));
        }
    }
}

void TestIcons::svgMatchesIcon()
{
    // The scalable icon is flat rectangles; drawn at its own 32 units, one
    // pixel each, it must be the 32x32 16-colour image.
    const QString path = QFINDTESTDATA("../../resources/zanfiro.svg");
    QVERIFY2(!path.isEmpty(), "the desktop's SVG copy is missing");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    int rects = 0;
    while (svg.readNextStartElement()) {
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QLatin1String("svg")) {
            QCOMPARE(a.value("viewBox"), QLatin1String("0 0 32 32"));
            continue;  // into its children
        }
        QCOMPARE(svg.name(), QLatin1String("rect"));
        const QColor fill(a.value("fill").toString());
        QVERIFY2(fill.isValid(), qPrintable(a.value("fill").toString()));
        painter.fillRect(QRect(a.value("x").toInt(), a.value("y").toInt(), a.value("width").toInt(),
                               a.value("height").toInt()),
                         fill);
        ++rects;
        svg.skipCurrentElement();
    }
    painter.end();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QVERIFY(rects > 0);
    comparePictures(drawn, readIcon(QStringLiteral(":/zanfiro.ico"), 1));
}

void TestIcons::windowIconMatchesIcon()
{
    // The windows show the program's icon from its raw copies: the same pictures.
    zanfiro::testing::QtTestRuntime runtime;
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    comparePictures(icon.pixmap(QSize(16, 16)).toImage(), readIcon(QStringLiteral(":/zanfiro.ico"), 2));
    comparePictures(icon.pixmap(QSize(32, 32)).toImage(), readIcon(QStringLiteral(":/zanfiro.ico"), 1));
}

void TestIcons::windowsNameTheDesktopFile()
{
    // A dock finds the launcher, and with it the icon, by the Wayland app id,
    // which Qt takes from the desktop file name, or by the X11 WM_CLASS class,
    // which Qt takes from the application name. Both are set as the program
    // starts; here they must name the desktop file that is installed.
    QGuiApplication::setDesktopFileName({});
    QCoreApplication::setApplicationName(QStringLiteral("tst_icons"));
    zanfiro::testing::QtTestRuntime runtime;

    QFile desktopFile(QStringLiteral(ZANFIRO_DESKTOP_FILE));
    QVERIFY2(desktopFile.open(QIODevice::ReadOnly | QIODevice::Text), ZANFIRO_DESKTOP_FILE);
    QString startupWmClass;
    while (!desktopFile.atEnd()) {
        const QString line = QString::fromUtf8(desktopFile.readLine()).trimmed();
        if (line.startsWith(QLatin1String("StartupWMClass=")))
            startupWmClass = line.section(QLatin1Char('='), 1);
    }
    QCOMPARE(QGuiApplication::desktopFileName() + QLatin1String(".desktop"), QFileInfo(desktopFile).fileName());
    QCOMPARE(QCoreApplication::applicationName(), startupWmClass);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
