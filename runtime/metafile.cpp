// SPDX-License-Identifier: MIT
#include "runtime/metafile.hpp"

#include <functional>
#include <queue>
#include <utility>
#include <variant>

namespace rt {

MetafileError::MetafileError(std::size_t offset, std::string reason)
    : std::runtime_error("metafile offset " + std::to_string(offset) + ": " + reason),
      m_offset(offset), m_reason(std::move(reason))
{
}

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kChecksumWords = 10;  // the words before the checksum itself
constexpr std::size_t kMetafileHeaderSize = 18;
constexpr std::uint16_t kMetafileHeaderWords = kMetafileHeaderSize / 2;
constexpr std::size_t kRecordHeaderSize = 6;  // size in words (4 bytes), function (2 bytes)
constexpr std::uint32_t kRecordHeaderWords = kRecordHeaderSize / 2;

constexpr std::uint16_t kMemoryMetafile = 1, kDiskMetafile = 2;
constexpr std::uint16_t kVersion1 = 0x0100, kVersion3 = 0x0300;
constexpr std::uint16_t kAlternate = 1, kWinding = 2;
constexpr int kNullPen = 5;
constexpr int kNullBrush = 1;

enum Function : std::uint16_t {
    kEof = 0x0000,
    kSetMapMode = 0x0103,
    kSetPolyFillMode = 0x0106,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kCreatePenIndirect = 0x02FA,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyPolygon = 0x0538,
};

// A bounds-checked view of part of the file. Every read either fits or throws
// at the start of the piece this cursor covers, so nothing can run past it.
class Cursor {
public:
    Cursor(std::span<const std::uint8_t> bytes, std::size_t origin, const char* shortReason)
        : m_bytes(bytes), m_origin(origin), m_shortReason(shortReason)
    {
    }

    std::size_t offset() const noexcept { return m_origin + m_pos; }
    std::size_t remaining() const noexcept { return m_bytes.size() - m_pos; }

    // The next n bytes as a cursor of their own, without moving past them.
    // n is 64-bit so that a size computed from file fields cannot wrap first.
    Cursor peek(std::uint64_t n, const char* reason) const
    {
        if (n > remaining())
            throw MetafileError(offset(), reason);
        return Cursor(m_bytes.subspan(m_pos, static_cast<std::size_t>(n)), offset(), reason);
    }

    Cursor take(std::uint64_t n, const char* reason)
    {
        Cursor piece = peek(n, reason);
        m_pos += piece.m_bytes.size();
        return piece;
    }

    // The same view, blaming a different fault when a read runs short.
    Cursor shortReason(const char* reason) const
    {
        Cursor copy = *this;
        copy.m_shortReason = reason;
        return copy;
    }

    void skip(std::size_t n)
    {
        need(n);
        m_pos += n;
    }

    std::uint16_t u16()
    {
        need(2);
        const auto v = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }

    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }

    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | (std::uint32_t{u16()} << 16);
    }

private:
    void need(std::size_t n) const
    {
        if (n > remaining())
            throw MetafileError(m_origin, m_shortReason);
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_origin;
    const char* m_shortReason;
};

Rgb readColorRef(Cursor& c)
{
    const std::uint32_t ref = c.u32();  // 0x00BBGGRR
    return {static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8),
            static_cast<std::uint8_t>(ref >> 16)};
}

// Reads `count` points, which the caller has already checked fit the record.
std::vector<MetafilePoint> readPoints(Cursor& c, std::size_t count)
{
    std::vector<MetafilePoint> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t x = c.s16();
        const std::int16_t y = c.s16();
        points.push_back({x, y});
    }
    return points;
}

using GdiObject = std::variant<MetafilePen, MetafileBrush>;

// Playback state: the object table and what is selected into the device.
// The table grows only as objects are created, so a header that declares a
// huge table costs nothing until the records really fill it.
class Player {
public:
    explicit Player(std::size_t tableSize) : m_tableSize(tableSize) {}

    // A new object takes the lowest free slot, as Windows plays it back.
    void create(std::size_t at, GdiObject object)
    {
        if (!m_freeSlots.empty()) {
            m_slots[m_freeSlots.top()] = std::move(object);
            m_freeSlots.pop();
            return;
        }
        if (m_slots.size() >= m_tableSize)
            throw MetafileError(at, "object table full");
        m_slots.emplace_back(std::move(object));
    }

    void select(std::size_t at, std::uint16_t index)
    {
        std::visit([this](const auto& object) { apply(object); }, slot(at, index));
    }

    void remove(std::size_t at, std::uint16_t index)
    {
        slot(at, index);
        m_slots[index].reset();
        m_freeSlots.push(index);
    }

    void draw(std::vector<std::vector<MetafilePoint>> rings)
    {
        MetafileShape shape;
        shape.rings = std::move(rings);
        shape.winding = m_winding;
        if (m_pen.style != kNullPen)
            shape.pen = m_pen;
        if (m_brush.style != kNullBrush)
            shape.brush = m_brush;
        m_shapes.push_back(std::move(shape));
    }

    void setWinding(bool winding) { m_winding = winding; }
    std::vector<MetafileShape> takeShapes() { return std::move(m_shapes); }

private:
    const GdiObject& slot(std::size_t at, std::uint16_t index) const
    {
        if (index >= m_tableSize)
            throw MetafileError(at, "object index out of range");
        if (index >= m_slots.size() || !m_slots[index])
            throw MetafileError(at, "empty object slot");
        return *m_slots[index];
    }

    void apply(const MetafilePen& pen) { m_pen = pen; }
    void apply(const MetafileBrush& brush) { m_brush = brush; }

    std::size_t m_tableSize;
    std::vector<std::optional<GdiObject>> m_slots;
    // Kept as a heap so that files churning through objects stay linear.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> m_freeSlots;
    // A fresh device context draws with a black hairline and a white brush.
    MetafilePen m_pen{0, 0, Rgb{0, 0, 0}};
    MetafileBrush m_brush{0, Rgb{255, 255, 255}};
    bool m_winding = false;
    std::vector<MetafileShape> m_shapes;
};

void readPlaceableHeader(Cursor& file, Metafile& picture)
{
    Cursor c = file.take(kPlaceableHeaderSize, "truncated placeable header");
    static_assert(kChecksumWords * 2 + 2 == kPlaceableHeaderSize);
    std::uint16_t checksum = 0;
    Cursor words = c;
    for (std::size_t i = 0; i < kChecksumWords; ++i)
        checksum ^= words.u16();

    if (c.u32() != kPlaceableKey)
        throw MetafileError(0, "bad placeable key");
    c.u16();  // handle, always zero on disk
    const std::size_t frameOffset = c.offset();
    picture.left = c.s16();
    picture.top = c.s16();
    picture.right = c.s16();
    picture.bottom = c.s16();
    const std::size_t inchOffset = c.offset();
    picture.unitsPerInch = c.u16();
    c.u32();  // reserved
    const std::size_t checksumOffset = c.offset();
    if (c.u16() != checksum)
        throw MetafileError(checksumOffset, "bad checksum");

    // The frame becomes the default window, whose extent must fit 16 bits and
    // not be empty, or nothing could be mapped onto the screen.
    const int width = picture.right - picture.left;
    const int height = picture.bottom - picture.top;
    if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX)
        throw MetafileError(frameOffset, "bad frame");
    if (picture.unitsPerInch == 0)
        throw MetafileError(inchOffset, "bad units per inch");
    picture.windowOrgX = picture.left;
    picture.windowOrgY = picture.top;
    picture.windowExtX = static_cast<std::int16_t>(width);
    picture.windowExtY = static_cast<std::int16_t>(height);
}

// Returns the size of the object table the records may use.
std::size_t readMetafileHeader(Cursor& file)
{
    const std::size_t at = file.offset();
    Cursor c = file.take(kMetafileHeaderSize, "truncated metafile header");
    const std::uint16_t type = c.u16();
    if (type != kMemoryMetafile && type != kDiskMetafile)
        throw MetafileError(at, "bad metafile type");
    if (c.u16() != kMetafileHeaderWords)
        throw MetafileError(at + 2, "bad header size");
    const std::uint16_t version = c.u16();
    if (version != kVersion1 && version != kVersion3)
        throw MetafileError(at + 4, "bad metafile version");
    c.u32();  // total size: the data's real end bounds the walk instead
    const std::uint16_t objects = c.u16();
    c.u32();  // largest record: each record's own size is checked
    c.u16();  // unused
    return objects;
}

void readPolygon(Cursor& c, std::size_t at, Player& player)
{
    const std::int16_t count = c.s16();
    if (count < 0)
        throw MetafileError(at, "negative point count");
    if (std::size_t(count) * 4 > c.remaining())
        throw MetafileError(at, "points exceed record");
    if (std::size_t(count) * 4 < c.remaining())
        throw MetafileError(at, "record longer than points");
    std::vector<std::vector<MetafilePoint>> rings;
    rings.push_back(readPoints(c, std::size_t(count)));
    player.draw(std::move(rings));
}

void readPolyPolygon(Cursor& c, std::size_t at, Player& player)
{
    const std::uint16_t polygons = c.u16();
    if (std::size_t(polygons) * 2 > c.remaining())
        throw MetafileError(at, "polygon counts exceed record");
    std::vector<std::size_t> counts(polygons);
    std::size_t total = 0;  // at most 65535 * 65535: no wrap in size_t
    for (auto& n : counts) {
        n = c.u16();
        total += n;
    }
    if (total > c.remaining() / 4)
        throw MetafileError(at, "points exceed record");
    if (total * 4 < c.remaining())
        throw MetafileError(at, "record longer than points");
    std::vector<std::vector<MetafilePoint>> rings;
    rings.reserve(polygons);
    for (const std::size_t n : counts)
        rings.push_back(readPoints(c, n));
    player.draw(std::move(rings));
}

// Plays one record; returns false at the end record.
bool readRecord(Cursor& file, Metafile& picture, Player& player)
{
    const std::size_t at = file.offset();
    if (file.remaining() == 0)
        throw MetafileError(at, "missing end record");
    Cursor head = file.peek(kRecordHeaderSize, "truncated record");
    const std::uint32_t words = head.u32();
    const std::uint16_t function = head.u16();
    if (words < kRecordHeaderWords)
        throw MetafileError(at, "record size too small");
    Cursor c = file.take(std::uint64_t{words} * 2, "record past end").shortReason("missing parameters");
    c.skip(kRecordHeaderSize);

    switch (function) {
    case kEof:
        return false;
    case kSetWindowOrg:  // parameters come y first
        picture.windowOrgY = c.s16();
        picture.windowOrgX = c.s16();
        break;
    case kSetWindowExt: {
        const std::int16_t y = c.s16();
        const std::int16_t x = c.s16();
        if (x == 0 || y == 0)
            throw MetafileError(at, "zero window extent");
        picture.windowExtX = x;
        picture.windowExtY = y;
        break;
    }
    case kSetMapMode:
        c.u16();  // a placeable file is always shown stretched to its frame
        break;
    case kSetPolyFillMode: {
        const std::uint16_t mode = c.u16();
        if (mode != kAlternate && mode != kWinding)
            throw MetafileError(at, "bad fill mode");
        player.setWinding(mode == kWinding);
        break;
    }
    case kCreatePenIndirect: {
        MetafilePen pen;
        pen.style = c.u16();
        pen.width = c.s16();
        c.s16();  // the height of the width point is unused
        pen.color = readColorRef(c);
        player.create(at, pen);
        break;
    }
    case kCreateBrushIndirect: {
        MetafileBrush brush;
        brush.style = c.u16();
        brush.color = readColorRef(c);
        c.u16();  // hatch pattern
        player.create(at, brush);
        break;
    }
    case kSelectObject:
        player.select(at, c.u16());
        break;
    case kDeleteObject:
        player.remove(at, c.u16());
        break;
    case kPolygon:
        readPolygon(c, at, player);
        break;
    case kPolyPolygon:
        readPolyPolygon(c, at, player);
        break;
    default:
        // Records the drawing has no use for (text, palettes, clipping, ...)
        // are skipped whole; their size was checked above, so a bad one still
        // cannot steer the walk outside the data.
        break;
    }
    return true;
}

}  // namespace

Metafile readMetafile(std::span<const std::uint8_t> data)
{
    Cursor file(data, 0, "truncated file");
    Metafile picture;
    readPlaceableHeader(file, picture);
    Player player(readMetafileHeader(file));
    while (readRecord(file, picture, player)) {
    }
    // Bytes after the end record are padding some writers leave; ignored.
    picture.shapes = player.takeShapes();
    return picture;
}

}  // namespace rt
