// SPDX-License-Identifier: MIT
// Small placeable metafiles written byte by byte, and helpers to find and
// patch records in a file, so a test can show one playback rule or one
// broken field at a time.
#pragma once

#include "runtime/design.hpp"
#include "runtime/metafile.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace zanfiro::testing::wmf {

using Bytes = std::vector<std::uint8_t>;

// Takes the left side by value and appends the right, so picture can chain both headers and the
// records into one new buffer without changing its arguments.
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Function numbers for the builders below; each goes into the 16-bit function word that follows a
// record's 32-bit size.
enum : std::uint16_t {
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

inline constexpr int kAlternate = 1, kWinding = 2;
inline constexpr int kNullStyle = 5, kNullBrushStyle = 1;
inline constexpr int kFirstRecord = 40;  // after the 22-byte placeable and 18-byte metafile headers

struct Point {
    int x = 0, y = 0;
};

// Writes the low 16 bits of v, low byte first; higher bits are dropped, and a negative int cast in
// wraps, so -1 is written FF FF.
inline void put16(Bytes& bytes, std::uint32_t v)
{
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low word first, so the whole value is little-endian: 0x00010002 is written 02 00 01 00.
inline void put32(Bytes& bytes, std::uint32_t v)
{
    put16(bytes, v & 0xFFFF);
    put16(bytes, v >> 16);
}

// The string's bytes with no terminator, for tests that hand arbitrary text to the reader as a
// file.
inline Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A record whose size field says `words`, or its true size when not given.
inline Bytes record(std::uint16_t function, std::initializer_list<int> params, std::optional<std::uint32_t> words = {})
{
    Bytes bytes;
    // The size counts 16-bit words: 3 for the 32-bit size and the function, plus one per
    // parameter, so selectObject(2) says 4 and takes 8 bytes; passing words lets a test write a
    // size that does not match.
    put32(bytes, words.value_or(3 + static_cast<std::uint32_t>(params.size())));
    put16(bytes, function);
    for (const int p : params)
        put16(bytes, static_cast<std::uint32_t>(p));
    return bytes;
}

inline Bytes pen(rt::Rgb c, int style = 0, int width = 0)
{
    // The colour becomes two words: red in the low byte and green in the high byte of the first,
    // blue alone in the second, so {255, 128, 0} gives 0x80FF then 0x0000.
    return record(kCreatePen, {style, width, 0, c.r | c.g << 8, c.b});
}

inline Bytes brush(rt::Rgb c, int style = 0)
{
    return record(kCreateBrush, {style, c.r | c.g << 8, c.b, 0});
}

inline Bytes selectObject(int index) { return record(kSelectObject, {index}); }
inline Bytes deleteObject(int index) { return record(kDeleteObject, {index}); }
inline Bytes fillMode(int mode) { return record(kSetPolyFillMode, {mode}); }
inline Bytes endRecord() { return record(kEof, {}); }

inline Bytes polygon(std::initializer_list<Point> points)
{
    Bytes bytes;
    // 3 header words, one count word and two words per point: square's four points make 12 words,
    // 24 bytes.
    put32(bytes, 4 + 2 * static_cast<std::uint32_t>(points.size()));
    put16(bytes, kPolygon);
    put16(bytes, static_cast<std::uint32_t>(points.size()));
    for (const Point p : points) {
        put16(bytes, static_cast<std::uint32_t>(p.x));
        put16(bytes, static_cast<std::uint32_t>(p.y));
    }
    return bytes;
}

inline Bytes polyPolygon(const std::vector<std::vector<Point>>& rings)
{
    // The parameters are built first so the record's size can be taken from their length.
    Bytes params;
    put16(params, static_cast<std::uint32_t>(rings.size()));
    for (const auto& ring : rings)
        put16(params, static_cast<std::uint32_t>(ring.size()));
    for (const auto& ring : rings) {
        for (const Point p : ring) {
            put16(params, static_cast<std::uint32_t>(p.x));
            put16(params, static_cast<std::uint32_t>(p.y));
        }
    }
    Bytes bytes;
    // Two rings of four points give 1 count, 2 ring sizes and 16 coordinate words, 19 in all, so
    // the size written is 22.
    put32(bytes, 3 + static_cast<std::uint32_t>(params.size()) / 2);
    put16(bytes, kPolyPolygon);
    return bytes + params;
}

inline Bytes placeable(int left, int top, int right, int bottom, int unitsPerInch = 1440)
{
    Bytes bytes;
    put32(bytes, 0x9AC6CDD7);
    put16(bytes, 0);
    for (const int v : {left, top, right, bottom})
        put16(bytes, static_cast<std::uint32_t>(v));
    put16(bytes, static_cast<std::uint32_t>(unitsPerInch));
    put32(bytes, 0);
    // The check word is the XOR of the ten words written so far (20 bytes); with it the header is
    // 22 bytes, the length kFirstRecord counts.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        checksum ^= static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    put16(bytes, checksum);
    return bytes;
}

inline Bytes metafileHeader(int objects, std::size_t recordBytes)
{
    Bytes bytes;
    put16(bytes, 1);
    put16(bytes, 9);
    put16(bytes, 0x0300);
    // The file size in words counts this 9-word, 18-byte header plus the records, so recordBytes
    // is taken as even, as every builder here makes it.
    put32(bytes, static_cast<std::uint32_t>(9 + recordBytes / 2));
    put16(bytes, static_cast<std::uint32_t>(objects));
    put32(bytes, 0);
    put16(bytes, 0);
    return bytes;
}

// A 100 x 100 unit picture holding the given records.
inline Bytes picture(const Bytes& records, int objects = 4)
{
    // The 22-byte placeable and the 18-byte header put the first record at byte 40, where
    // records() starts its walk.
    return placeable(0, 0, 100, 100) + metafileHeader(objects, records.size()) + records;
}

inline Bytes square(int from, int to)
{
    // Corners in the order (from, from), (to, from), (to, to), (from, to); square(10, 90) is an
    // 80-unit square inside the 100-unit picture.
    return polygon({{from, from}, {to, from}, {to, to}, {from, to}});
}

inline rt::Metafile parse(const Bytes& bytes)
{
    return rt::readMetafile(bytes);
}

inline std::uint16_t word16(const Bytes& bytes, std::size_t at)
{
    // Little-endian read; at() throws std::out_of_range when the word runs past the end rather
    // than reading beyond it.
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// Where each record of a well-formed file starts, with its function.
inline std::vector<std::pair<std::size_t, std::uint16_t>> records(const Bytes& bytes)
{
    std::vector<std::pair<std::size_t, std::uint16_t>> found;
    // Each step needs 6 bytes, the size and the function; the size, read from two words, counts
    // words, so a record saying 4 moves the walk 8 bytes. The end record is listed before the walk
    // stops.
    for (std::size_t at = kFirstRecord; at + 6 <= bytes.size();) {
        const std::uint16_t function = word16(bytes, at + 4);
        found.emplace_back(at, function);
        if (function == kEof)
            break;
        at += 2 * (std::size_t{word16(bytes, at)} | std::size_t{word16(bytes, at + 2)} << 16);
    }
    return found;
}

// Where the nth record (from 0) with this function starts.
inline std::size_t nth(const Bytes& bytes, std::uint16_t function, int n = 0)
{
    for (const auto& [at, f] : records(bytes)) {
        // n counts down on each match, so n = 1 returns the second record with that function;
        // fewer matches fall through to the throw.
        if (f == function && n-- == 0)
            return at;
    }
    throw std::logic_error("record not found");
}

inline Bytes patched16(Bytes bytes, std::size_t at, std::uint16_t v)
{
    // bytes is a copy, so the caller's file stays as it was; at() throws if the word falls outside
    // it.
    bytes.at(at) = static_cast<std::uint8_t>(v & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    return bytes;
}

}  // namespace zanfiro::testing::wmf
