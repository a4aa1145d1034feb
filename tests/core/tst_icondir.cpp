// SPDX-License-Identifier: MIT
// Which image of an ICO a picture box shows: the 32 x 32 one with the most
// colours by the directory's count, whatever the file's offsets claim; the
// Windows program asks for other sides too, up to 256.
#include "runtime/icondir.hpp"

#include <doctest/doctest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// One directory entry as ico() writes it. Only side, colours and bits must be given; the other
// fields default to a four-byte image placed in turn.
struct Entry {
    std::uint8_t side;
    std::uint8_t colours;  // 0: 256 or more
    std::uint16_t bits;
    std::uint32_t size = 4;
    std::uint32_t offset = 0;  // 0: just after the directory, in order
    int height = -1;           // -1: as high as wide
};

// An ICO of the given directory entries; each image is `size` filler bytes.
std::vector<std::uint8_t> ico(const std::vector<Entry>& entries, std::uint16_t type = 1, std::size_t keepBytes = 0)
{
    std::vector<std::uint8_t> out;
    // Every field is written little-endian, low byte first, as the ICO format stores it.
    const auto u16 = [&](unsigned v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
    const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0);
    u16(type);
    u16(static_cast<unsigned>(entries.size()));
    // Images start after the 6-byte header and 16 bytes per entry. With three entries, the first
    // default image sits at 54, the next at 58, then 62.
    std::uint32_t next = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const Entry& e : entries) {
        out.push_back(e.side);
        out.push_back(e.height < 0 ? e.side : static_cast<std::uint8_t>(e.height));
        out.push_back(e.colours);
        out.push_back(0);
        u16(1);
        u16(e.bits);
        u32(e.size);
        // An explicit offset replaces only this entry's own offset. next still advances by its
        // size, so later default images keep their places.
        u32(e.offset ? e.offset : next);
        next += e.size;
    }
    // The file ends at next unless keepBytes cuts it short, so an offset such as 100000 points
    // past the end. The filler byte 0xAB stands in for image data.
    out.resize(keepBytes ? keepBytes : next, 0xAB);
    return out;
}

}  // namespace

TEST_CASE("the 32 x 32 image with the most colours is chosen by the directory")
{
    struct Row {
        const char* name;
        std::vector<std::uint8_t> file;
        std::optional<std::size_t> index;
        unsigned side = 32;
    };
    // Worked: the cut-directory row keeps 6 + 16 + 8 = 30 bytes, so only the first entry is whole.
    // Its image at offset 22 with size 4 ends at 26, inside the file, which gives index 0.
    const Row rows[] = {
        {"the program's three images", ico({{32, 2, 1}, {32, 16, 4}, {16, 16, 4}}), 1},
        {"stored richest first", ico({{32, 16, 4}, {32, 2, 1}}), 0},
        {"a count of 0 with 32 bits beats 16 colours", ico({{32, 16, 4}, {32, 0, 32}}), 1},
        {"only other sizes", ico({{16, 16, 4}, {48, 16, 4}}), std::nullopt},
        {"as wide but not as high", ico({{32, 16, 4, 4, 0, 16}, {32, 2, 1}}), 1},
        {"256 is stored as 0", ico({{32, 16, 4}, {0, 0, 32}}), 1, 256},
        {"an image past the file's end is passed over", ico({{32, 2, 1}, {32, 16, 4, 4, 100000}}), 0},
        {"an image larger than the file is passed over", ico({{32, 16, 4, 0xFFFFFFF0u}}), std::nullopt},
        {"a directory cut short counts only whole entries", ico({{32, 2, 1, 4, 22}, {32, 16, 4}}, 1, 6 + 16 + 8), 0},
        {"a cursor is not an icon", ico({{32, 16, 4}}, 2), std::nullopt},
        {"too short for a header", std::vector<std::uint8_t>{0, 0, 1}, std::nullopt},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.name));
        // side is the requested width: 32 unless a row asks for 256, which that row's entry stores
        // as 0.
        const std::optional<rt::IconEntry> entry = rt::richestIconImage(row.file, row.side);
        REQUIRE(entry.has_value() == row.index.has_value());
        if (entry) {
            CHECK(entry->index == *row.index);
            // A found image must lie wholly inside the file.
            CHECK(entry->offset + entry->size <= row.file.size());
        }
    }
}

TEST_CASE("an image is found by its place in the directory while its bytes lie inside the file")
{
    // Entry 2's bytes lie past the file's end and index 3 has no entry, so both are refused.
    const std::vector<std::uint8_t> file = ico({{32, 2, 1}, {16, 16, 4}, {32, 16, 4, 4, 100000}});
    struct Row {
        std::size_t index;
        bool found;
    };
    for (const Row row : {Row{0, true}, Row{1, true}, Row{2, false}, Row{3, false}}) {
        CAPTURE(row.index);
        const std::optional<rt::IconEntry> entry = rt::iconImageAt(file, row.index);
        REQUIRE(entry.has_value() == row.found);
        if (entry) {
            CHECK(entry->index == row.index);
            CHECK(entry->offset + entry->size <= file.size());
        }
    }
    // A type-2 file is refused by index as well as by the richest-image search.
    CHECK_FALSE(rt::iconImageAt(ico({{32, 16, 4}}, 2), 0).has_value());
}
