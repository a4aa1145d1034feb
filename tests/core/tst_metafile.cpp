// SPDX-License-Identifier: MIT
// The metafile reader and the drawing's geometry: the shipped banknotes
// drawing, playback rules on small hand-made files, the mapping onto a target,
// and a table of broken files that must be refused with the right reason
// instead of crashing.
#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/resources.hpp"
#include "support/metafilebytes.hpp"
#include "support/recordingpainter.hpp"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace zanfiro::testing::wmf;
using zanfiro::testing::DrawnShape;
using zanfiro::testing::RecordingPainter;

namespace doctest {
// Prints colours and points in doctest's failure messages, as rgb(255,191,95) or (30.000000,
// 10.000000).
template <>
struct StringMaker<rt::Rgb> {
    static String convert(rt::Rgb c)
    {
        return ("rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")").c_str();
    }
};
template <>
struct StringMaker<rt::PointF> {
    static String convert(rt::PointF p) { return ("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")").c_str(); }
};
}  // namespace doctest

namespace {

// Named colours for the hand-made records. Six of them are the shipped drawing's fills, and black
// and white are also the default pen and brush.
constexpr rt::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr rt::Rgb kDarkGreen{0, 128, 0}, kBrightGreen{0, 255, 0}, kLightGreen{191, 255, 191};
constexpr rt::Rgb kTan{255, 191, 95}, kBrown{127, 63, 0};
constexpr rt::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// The drawing as the program carries it, from the core's resource table.
Bytes shipped()
{
    // Copies the resource span into Bytes, so each case can patch or cut its own copy.
    const std::span<const std::uint8_t> bytes = rt::resource("banknotes.wmf");
    return Bytes(bytes.begin(), bytes.end());
}

// Packs a colour as 0xRRGGBB so a std::set can order it; kTan {255, 191, 95} becomes 0xFFBF5F.
std::uint32_t packed(rt::Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; }

// Plays a parsed picture into a recording painter and returns every shape it drew.
std::vector<DrawnShape> draw(const rt::Metafile& m, const rt::RectF& target)
{
    RecordingPainter painter;
    rt::drawMetafile(painter, m, target);
    return painter.shapes;
}

}  // namespace

TEST_CASE("the shipped banknotes drawing reads as its frame and twelve outlined shapes")
{
    const Bytes bytes = shipped();
    // The exact byte count pins the resource to the drawing that these counts and colours
    // describe.
    CHECK(bytes.size() == 2998);
    const rt::Metafile m = parse(bytes);
    CHECK(m.left == 0);
    CHECK(m.top == 0);
    CHECK(m.right == 3262);
    CHECK(m.bottom == 1398);
    // The 3262 x 1398 frame at 575 units per inch is about 5.7 x 2.4 inches, and the window extent
    // equals the frame.
    CHECK(m.unitsPerInch == 575);
    CHECK(m.windowExtX == 3262);
    CHECK(m.windowExtY == 1398);

    // shadow, six notes, the top face, bars and S's, band top and front
    REQUIRE(m.shapes.size() == 12);
    // The fills go into a set, so the check is on which colours occur, and shapes sharing a fill
    // count once.
    std::set<std::uint32_t> fills;
    for (const rt::MetafileShape& shape : m.shapes) {
        REQUIRE(shape.brush);
        REQUIRE(shape.pen);
        CHECK(shape.pen->style == 0);
        CHECK(shape.pen->width <= 1);
        CHECK(shape.pen->color == kBlack);
        fills.insert(packed(shape.brush->color));
    }
    const std::set<std::uint32_t> expected{packed(kBlack), packed(kDarkGreen), packed(kBrightGreen),
                                           packed(kLightGreen), packed(kTan), packed(kBrown)};
    CHECK(fills == expected);
}

TEST_CASE("a picture resource loads by its plain name; a missing or broken one loads as no picture")
{
    // loadMetafileResource yields nullopt both for a name with no bytes and for bytes that are not
    // a metafile, as the about.ico line shows.
    CHECK(rt::loadMetafileResource("banknotes.wmf").has_value());
    CHECK_FALSE(rt::resource("about.ico").empty());
    CHECK(rt::resource("nessuno.wmf").empty());
    CHECK_FALSE(rt::loadMetafileResource("nessuno.wmf").has_value());
    CHECK_FALSE(rt::loadMetafileResource("about.ico").has_value());  // no metafile
}

TEST_CASE("the shipped drawing lands inside its target, the band's paper above its front edge")
{
    // The target reads as left, top, width, height, as the bounds checks below use it.
    const rt::RectF target{10, 20, 297, 225};
    const std::vector<DrawnShape> shapes = draw(parse(shipped()), target);
    REQUIRE(shapes.size() == 12);

    struct Span {
        // Starts inverted, so the first point sets both ends.
        double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
    };
    Span tan, brown;
    for (const DrawnShape& shape : shapes) {
        REQUIRE(shape.fill);
        REQUIRE(shape.pen);
        // The file's pens are hairlines, which stay hairlines at any scale.
        CHECK(shape.pen->width == 0.0);
        CHECK(shape.pen->style == rt::PenStyle::Solid);
        for (const auto& ring : shape.rings) {
            CHECK(ring.size() >= 3);
            for (const rt::PointF p : ring) {
                CAPTURE(p);
                CHECK(p.x >= target.left);
                CHECK(p.x <= target.left + target.width);
                CHECK(p.y >= target.top);
                CHECK(p.y <= target.top + target.height);
                // Only the tan paper and the brown edge are tracked; other fills give no span.
                Span* span = *shape.fill == kTan ? &tan : *shape.fill == kBrown ? &brown : nullptr;
                if (span) {
                    span->top = std::min(span->top, p.y);
                    span->bottom = std::max(span->bottom, p.y);
                }
            }
        }
    }
    // The band's paper lies on top of the stack and its brown edge in front,
    // so the tan must sit above the brown: a flipped mapping would swap them.
    // (They share the curved front edge, so their spans overlap a little.)
    REQUIRE(tan.top < tan.bottom);
    REQUIRE(brown.top < brown.bottom);
    CHECK(tan.top < brown.top);
    CHECK(tan.bottom < brown.bottom);
}

// Worked: the red pen takes slot 0, and the blue, black and dark green brushes take 1, 2 and 3.
// Deleting 1 and 2 frees them, so yellow takes 1. Selecting 0 and 1 draws red on yellow. Selecting
// 3 swaps the brush to dark green while the red pen stays. The null pen then takes 2 and the null
// brush takes 4. The first square, drawn before any selection, uses the defaults: a black hairline
// on white.
TEST_CASE("a new object takes the lowest free slot, and unknown records are passed over")
{
    // Not the slot freed last nor a new one at the end.
    const Bytes records = square(0, 10)  // before any selection: the device's defaults
        + pen(kRed, 0, 3) + brush(kBlue) + brush(kBlack) + brush(kDarkGreen)
        + deleteObject(1) + deleteObject(2) + brush(kYellow)
        + record(kSetBkMode, {1})
        + selectObject(0) + selectObject(1) + square(10, 20)
        + selectObject(3) + square(20, 30)
        + pen(kBlack, kNullStyle) + brush(kBlack, kNullBrushStyle) + selectObject(2) + selectObject(4) + square(30, 40)
        + endRecord() + text("padding");
    // The second argument of picture sizes the object table; the null brush needs index 4, the
    // fifth slot.
    const rt::Metafile m = parse(picture(records, 5));
    REQUIRE(m.shapes.size() == 4);

    REQUIRE(m.shapes[0].pen);
    REQUIRE(m.shapes[0].brush);
    CHECK(m.shapes[0].pen->color == kBlack);
    CHECK(m.shapes[0].pen->width == 0);
    CHECK(m.shapes[0].brush->color == kWhite);

    REQUIRE(m.shapes[1].pen);
    REQUIRE(m.shapes[1].brush);
    CHECK(m.shapes[1].pen->color == kRed);
    CHECK(m.shapes[1].pen->width == 3);
    CHECK(m.shapes[1].brush->color == kYellow);
    // square(10, 20) reads back as one ring of its four corners, starting at (10, 10).
    const std::vector<rt::MetafilePoint> ring{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    CHECK(m.shapes[1].rings == std::vector<std::vector<rt::MetafilePoint>>{ring});

    REQUIRE(m.shapes[2].pen);
    REQUIRE(m.shapes[2].brush);
    CHECK(m.shapes[2].brush->color == kDarkGreen);
    CHECK(m.shapes[2].pen->color == kRed);

    // With the null pen and brush selected, the shape has neither, yet it is still recorded.
    CHECK_FALSE(m.shapes[3].pen);
    CHECK_FALSE(m.shapes[3].brush);
}

TEST_CASE("the fill mode record chooses between the alternate and winding rules")
{
    struct Case {
        const char* name;
        Bytes mode;
        bool winding;
    };
    // An empty mode inserts no record at all, so the first case shows the reader's default.
    const Case cases[] = {
        {"default is alternate", {}, false},
        {"alternate", fillMode(kAlternate), false},
        {"winding", fillMode(kWinding), true},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        // two nested squares wound the same way: a hole only under the odd-even rule
        const Bytes rings = polyPolygon({{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                         {{25, 25}, {75, 25}, {75, 75}, {25, 75}}});
        const rt::Metafile m = parse(picture(brush(kBlack) + selectObject(0) + c.mode + rings + endRecord()));
        REQUIRE(m.shapes.size() == 1);
        CHECK(m.shapes[0].rings.size() == 2);
        CHECK(m.shapes[0].winding == c.winding);

        const std::vector<DrawnShape> shapes = draw(m, {0, 0, 100, 100});
        REQUIRE(shapes.size() == 1);
        CHECK(shapes[0].rings.size() == 2);
        // The drawing passes both rings and the rule on to the painter.
        CHECK(shapes[0].winding == c.winding);
        CHECK(shapes[0].fill == kBlack);
    }
}

TEST_CASE("the window's origin and extent map onto the target rectangle")
{
    // The window's parameters are stored y first; a reader that swaps them
    // would map this 200 x 50 window at (100, 200) all wrong.
    const Bytes records = record(kSetWindowOrg, {200, 100}) + record(kSetWindowExt, {50, 200})
        + brush(kBlack) + selectObject(0)
        + polygon({{200, 200}, {300, 200}, {300, 250}, {200, 250}})  // the right half
        + endRecord();
    // Worked: the origin record's {200, 100} gives y 200 and x 100, and the extent's {50, 200}
    // gives height 50 and width 200.
    const rt::Metafile m = parse(picture(records));
    CHECK(m.windowOrgX == 100);
    CHECK(m.windowOrgY == 200);
    CHECK(m.windowExtX == 200);
    CHECK(m.windowExtY == 50);

    // stretched into a square target away from the origin
    const std::vector<DrawnShape> shapes = draw(m, {10, 10, 40, 40});
    REQUIRE(shapes.size() == 1);
    const std::vector<std::vector<rt::PointF>> expected{{{30, 10}, {50, 10}, {50, 50}, {30, 50}}};
    CHECK(shapes[0].rings == expected);
}

TEST_CASE("a pen's width follows the horizontal scale only, and never drops below one pixel")
{
    struct Case {
        const char* name;
        int width;
        Bytes window;  // records before the pen; none: the 100 x 100 frame
        rt::RectF target;
        double expected;
    };
    // Worked: over the 100-unit frame, a 200-wide target scales x by 2, so width 3 becomes 6
    // whatever the height. A 50-wide target gives 1.5, and width 1 would give 0.5, raised to 1. A
    // negative width, and a mirrored window whose extent puts x at -100, both still give 6: only
    // the scale's size counts.
    const Case cases[] = {
        {"wider", 3, {}, {0, 0, 200, 50}, 6.0},
        {"narrower", 3, {}, {0, 0, 50, 400}, 1.5},
        {"narrower than a pixel", 1, {}, {0, 0, 50, 400}, 1.0},
        {"hairline stays a hairline", 0, {}, {0, 0, 400, 400}, 0.0},
        {"negative width", -3, {}, {0, 0, 200, 50}, 6.0},
        {"mirrored window", 3, record(kSetWindowExt, {100, -100}), {0, 0, 200, 50}, 6.0},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        const Bytes records = c.window + pen(kBlue, 0, c.width) + selectObject(0) + square(10, 20) + endRecord();
        const std::vector<DrawnShape> shapes = draw(parse(picture(records)), c.target);
        REQUIRE(shapes.size() == 1);
        REQUIRE(shapes[0].pen);
        // Approx allows for floating-point rounding in the scaled width.
        CHECK(shapes[0].pen->width == doctest::Approx(c.expected));
        CHECK(shapes[0].pen->color == kBlue);
    }
}

TEST_CASE("pen styles keep their dashes; a null pen or brush draws no outline or fill")
{
    struct Case {
        int style;
        rt::PenStyle expected;
    };
    // Styles 0 to 4 map one to one, and style 6 draws solid.
    const Case cases[] = {
        {0, rt::PenStyle::Solid},   {1, rt::PenStyle::Dash},       {2, rt::PenStyle::Dot},
        {3, rt::PenStyle::DashDot}, {4, rt::PenStyle::DashDotDot}, {6, rt::PenStyle::Solid},  // inside frame
    };
    for (const Case& c : cases) {
        CAPTURE(c.style);
        const Bytes records = pen(kRed, c.style) + brush(kYellow) + selectObject(0) + selectObject(1) + square(10, 20)
            + endRecord();
        const std::vector<DrawnShape> shapes = draw(parse(picture(records)), {0, 0, 100, 100});
        REQUIRE(shapes.size() == 1);
        REQUIRE(shapes[0].pen);
        CHECK(shapes[0].pen->style == c.expected);
        CHECK(shapes[0].pen->color == kRed);
        CHECK(shapes[0].fill == kYellow);
    }

    const Bytes records = pen(kRed, kNullStyle) + brush(kYellow, kNullBrushStyle) + selectObject(0) + selectObject(1)
        + square(10, 20) + endRecord();
    const std::vector<DrawnShape> shapes = draw(parse(picture(records)), {0, 0, 100, 100});
    REQUIRE(shapes.size() == 1);
    CHECK_FALSE(shapes[0].pen);
    CHECK_FALSE(shapes[0].fill);
    // The shape still reaches the painter with its ring, even with neither outline nor fill.
    CHECK(shapes[0].rings.size() == 1);
}

TEST_CASE("a polygon without points is not handed to the painter as a ring")
{
    // The parameters are two polygons counted 0 and 3, then the three points. The empty first
    // polygon is dropped, and only the three-point ring is drawn.
    const Bytes records = brush(kBlack) + selectObject(0)
        + record(kPolyPolygon, {2, 0, 3, 10, 10, 20, 10, 20, 20}) + endRecord();
    const std::vector<DrawnShape> shapes = draw(parse(picture(records)), {0, 0, 100, 100});
    REQUIRE(shapes.size() == 1);
    const std::vector<std::vector<rt::PointF>> expected{{{10, 10}, {20, 10}, {20, 20}}};
    CHECK(shapes[0].rings == expected);
}

TEST_CASE("a picture or target without extent draws nothing")
{
    const rt::Metafile m = parse(picture(brush(kBlack) + selectObject(0) + square(10, 20) + endRecord()));
    // Baseline: the same picture draws one shape into a normal target, so each empty result below
    // comes from the extent alone.
    REQUIRE(draw(m, {0, 0, 100, 100}).size() == 1);

    SUBCASE("zero target width") { CHECK(draw(m, {5, 5, 0, 100}).empty()); }
    SUBCASE("zero target height") { CHECK(draw(m, {5, 5, 100, 0}).empty()); }
    // A negative size is not read as a mirrored target; nothing is drawn.
    SUBCASE("negative target width") { CHECK(draw(m, {50, 5, -40, 100}).empty()); }
    SUBCASE("negative target height") { CHECK(draw(m, {5, 50, 100, -40}).empty()); }
    // The reader refuses a zero extent, but a picture put together by hand may have one.
    SUBCASE("zero window width")
    {
        // Each subcase edits its own copy, so m stays as parsed.
        rt::Metafile flat = m;
        flat.windowExtX = 0;
        CHECK(draw(flat, {0, 0, 100, 100}).empty());
    }
    SUBCASE("zero window height")
    {
        rt::Metafile flat = m;
        flat.windowExtY = 0;
        CHECK(draw(flat, {0, 0, 100, 100}).empty());
    }
}

// Each case gives the reason and the byte offset the error must report. In the headers that offset
// is the faulty field, such as the checksum at 20 or the version at 26. In the records it is the
// start of the faulty record.
TEST_CASE("a broken file is refused where the fault lies, with its reason")
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t offset;
        std::string_view reason;
    };

    const Bytes good = shipped();
    // The end record is three 16-bit words, so it starts 6 bytes before the end of a well-formed
    // file.
    const std::size_t end = good.size() - 6;  // where the end record starts
    const std::size_t firstPolygon = nth(good, kPolygon);
    const std::size_t firstSelect = nth(good, kSelectObject);
    const std::size_t seventhCreate = nth(good, kCreateBrush, 5);
    // Each record starts with a 32-bit size and a 16-bit function, so the first parameter, here
    // the polygon's point count, sits 6 bytes in.
    const std::uint16_t points = word16(good, firstPolygon + 6);
    // The offset of the record that follows one pen, where a second object or a delete lands.
    const std::size_t second = kFirstRecord + pen(kBlack).size();
    const auto head = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    // Everything after the 22-byte placeable header, to be joined to a rebuilt placeable header
    // with a bad frame or unit count.
    const Bytes afterPlaceable(good.begin() + 22, good.end());
    Bytes key = good;
    // A change within the placeable key's four bytes.
    key[3] = 0;

    // Worked: editing the frame at byte 10 without fixing the checksum is caught at the checksum,
    // byte 20. Patching byte 32, the metafile header's object count, down to 6 makes the shipped
    // file's seventh object creation overflow the table.
    const Case cases[] = {
        {"empty", {}, 0, "truncated placeable header"},
        {"placeable header cut", head(21), 0, "truncated placeable header"},
        {"wrong key", key, 0, "bad placeable key"},
        {"wrong checksum", patched16(good, 20, 0x1234), 20, "bad checksum"},
        {"frame edited, checksum not", patched16(good, 10, 3000), 20, "bad checksum"},
        {"empty frame", placeable(10, 0, 10, 100) + afterPlaceable, 6, "bad frame"},
        {"frame wider than 16 bits", placeable(-30000, 0, 30000, 100) + afterPlaceable, 6, "bad frame"},
        {"no units per inch", placeable(0, 0, 100, 100, 0) + afterPlaceable, 14, "bad units per inch"},
        {"metafile header cut", head(39), 22, "truncated metafile header"},
        {"wrong type", patched16(good, 22, 3), 22, "bad metafile type"},
        {"wrong header size", patched16(good, 24, 10), 24, "bad header size"},
        {"wrong version", patched16(good, 26, 0x0200), 26, "bad metafile version"},

        {"end record missing", head(end), end, "missing end record"},
        {"end record cut", head(end + 3), end, "truncated record"},
        {"cut inside a polygon", head(firstPolygon + 100), firstPolygon, "record past end"},
        {"record size zero", picture(record(kSetBkMode, {1}, 0) + endRecord()), kFirstRecord,
         "record size too small"},
        {"record size two words", picture(record(kSetBkMode, {}, 2) + endRecord()), kFirstRecord,
         "record size too small"},
        // 0x80000003 words is 6 bytes once doubled in 32 bits
        {"record size wraps 32 bits", picture(record(kSetBkMode, {}, 0x80000003) + endRecord()), kFirstRecord,
         "record past end"},
        {"record size all ones", picture(record(kSetBkMode, {}, 0xFFFFFFFF) + endRecord()), kFirstRecord,
         "record past end"},
        {"window origin without parameters", picture(record(kSetWindowOrg, {}) + endRecord()), kFirstRecord,
         "missing parameters"},
        {"pen short of its colour", picture(record(kCreatePen, {0, 0, 0}) + endRecord()), kFirstRecord,
         "missing parameters"},
        {"zero window extent", picture(record(kSetWindowExt, {100, 0}) + endRecord()), kFirstRecord,
         "zero window extent"},
        {"unknown fill mode", picture(fillMode(3) + endRecord()), kFirstRecord, "bad fill mode"},

        {"point count grown by one", patched16(good, firstPolygon + 6, static_cast<std::uint16_t>(points + 1)),
         firstPolygon, "points exceed record"},
        {"point count shrunk by one", patched16(good, firstPolygon + 6, static_cast<std::uint16_t>(points - 1)),
         firstPolygon, "record longer than points"},
        {"negative point count", picture(record(kPolygon, {-1, 0, 0}) + endRecord()), kFirstRecord,
         "negative point count"},
        {"largest point count", picture(record(kPolygon, {0x7FFF, 0, 0}) + endRecord()), kFirstRecord,
         "points exceed record"},
        // 0x4001 points are 4 bytes once multiplied in 16 bits: the one point here
        {"point bytes wrap 16 bits", picture(record(kPolygon, {0x4001, 5, 5}) + endRecord()), kFirstRecord,
         "points exceed record"},
        {"most polygons", picture(record(kPolyPolygon, {0xFFFF, 1}) + endRecord()), kFirstRecord,
         "polygon counts exceed record"},
        // 0xFFFF + 1 points add up to none in 16 bits
        {"point counts wrap 16 bits", picture(record(kPolyPolygon, {2, 0xFFFF, 1}) + endRecord()), kFirstRecord,
         "points exceed record"},
        {"polygons leave bytes over", picture(record(kPolyPolygon, {1, 1, 5, 5, 0}) + endRecord()), kFirstRecord,
         "record longer than points"},

        {"more objects than the table", picture(pen(kBlack) + brush(kBlack) + endRecord(), 1), second,
         "object table full"},
        {"no table at all", picture(pen(kBlack) + endRecord(), 0), kFirstRecord, "object table full"},
        {"shipped table one short", patched16(good, 32, 6), seventhCreate, "object table full"},
        {"select past the table", patched16(good, firstSelect + 6, 7), firstSelect, "object index out of range"},
        {"select before any creation", picture(selectObject(0) + endRecord()), kFirstRecord, "empty object slot"},
        {"select a deleted object", picture(pen(kBlack) + deleteObject(0) + selectObject(0) + endRecord()),
         second + 8, "empty object slot"},
        {"delete twice", picture(pen(kBlack) + deleteObject(0) + deleteObject(0) + endRecord()), second + 8,
         "empty object slot"},
        {"delete past the table", picture(deleteObject(0xFFFF) + endRecord()), kFirstRecord,
         "object index out of range"},
    };
    // Each case must throw rt::MetafileError. A parse that returns records one failure, and the
    // loop goes on.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        try {
            parse(c.bytes);
            FAIL_CHECK("accepted");
        } catch (const rt::MetafileError& e) {
            // Both the reason and the offset must match, so a file refused for the right reason at
            // the wrong place still fails.
            CHECK(e.reason() == c.reason);
            CHECK(e.offset() == c.offset);
        }
    }
}
