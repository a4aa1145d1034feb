// SPDX-License-Identifier: MIT
// Windows-1252 to UTF-8: every byte to its own character, read back from the
// UTF-8 by a strict decoder of the test's own, so that a wrong table entry and
// a wrong encoding both show as the code point that came out.
#include "runtime/text.hpp"

#include <doctest/doctest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;

// The one character a UTF-8 text holds, or kMalformed if it holds anything
// else: no character, more than one, a bad or missing continuation byte, or
// a longer form than the character needs.
char32_t onlyCharacter(std::string_view utf8)
{
    if (utf8.empty())
        return kMalformed;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        length = 1;
        cp = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else {
        return kMalformed;
    }
    if (utf8.size() != length)
        return kMalformed;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[i]);
        if ((next & 0xC0u) != 0x80u)
            return kMalformed;
        cp = (cp << 6) | (next & 0x3Fu);
    }
    if (length == 3 && cp < 0x800)
        return kMalformed;
    return cp;
}

std::string hex(char32_t cp)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(cp >> shift) & 0xFu];
    return cp == kMalformed ? std::string("malformed") : out;
}

// The character one byte decodes to, shown as U+XXXX when a check fails.
std::string decoded(unsigned byte)
{
    const char c = static_cast<char>(byte);
    return hex(onlyCharacter(rt::windows1252ToUtf8(std::string_view(&c, 1))));
}

}  // namespace

TEST_CASE("the code page's own block, 0x80 to 0x9F, decodes to Microsoft's characters")
{
    // The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
    // 0x9D) decode to the C1 control of the same number, as Windows does.
    struct Row {
        unsigned byte;
        char32_t cp;
    };
    const Row rows[] = {
        {0x80, 0x20AC},  // euro sign
        {0x81, 0x0081},  // undefined
        {0x82, 0x201A},  // single low-9 quotation mark
        {0x83, 0x0192},  // f with hook
        {0x84, 0x201E},  // double low-9 quotation mark
        {0x85, 0x2026},  // horizontal ellipsis
        {0x86, 0x2020},  // dagger
        {0x87, 0x2021},  // double dagger
        {0x88, 0x02C6},  // modifier circumflex
        {0x89, 0x2030},  // per mille sign
        {0x8A, 0x0160},  // S with caron
        {0x8B, 0x2039},  // single left-pointing angle quotation mark
        {0x8C, 0x0152},  // OE ligature
        {0x8D, 0x008D},  // undefined
        {0x8E, 0x017D},  // Z with caron
        {0x8F, 0x008F},  // undefined
        {0x90, 0x0090},  // undefined
        {0x91, 0x2018},  // left single quotation mark
        {0x92, 0x2019},  // right single quotation mark
        {0x93, 0x201C},  // left double quotation mark
        {0x94, 0x201D},  // right double quotation mark
        {0x95, 0x2022},  // bullet
        {0x96, 0x2013},  // en dash
        {0x97, 0x2014},  // em dash
        {0x98, 0x02DC},  // small tilde
        {0x99, 0x2122},  // trade mark sign
        {0x9A, 0x0161},  // s with caron
        {0x9B, 0x203A},  // single right-pointing angle quotation mark
        {0x9C, 0x0153},  // oe ligature
        {0x9D, 0x009D},  // undefined
        {0x9E, 0x017E},  // z with caron
        {0x9F, 0x0178},  // Y with diaeresis
    };
    REQUIRE(std::size(rows) == 32);
    for (const Row& row : rows) {
        CAPTURE(hex(row.byte));
        CHECK(decoded(row.byte) == hex(row.cp));
    }
}

TEST_CASE("every other byte is its Latin-1 character, across the block's edges")
{
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        if (byte >= 0x80 && byte <= 0x9F)
            continue;
        CAPTURE(hex(byte));
        CHECK(decoded(byte) == hex(byte));
    }
    // The edges by name: the last one-byte character and the first two-byte ones after the block.
    CHECK(rt::windows1252ToUtf8("\x7F") == "\x7F");
    CHECK(rt::windows1252ToUtf8("\xA0") == "\xC2\xA0");
    CHECK(rt::windows1252ToUtf8("\xFF") == "\xC3\xBF");
}

TEST_CASE("a text decodes byte by byte, the NUL and every byte kept, no two bytes alike")
{
    // Decoding is the code page's only direction here; what makes it reversible
    // is that no two bytes give the same character and none is dropped.
    std::string all;
    std::string expected;
    std::set<std::string> seen;
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const char c = static_cast<char>(byte);
        all += c;
        const std::string one = rt::windows1252ToUtf8(std::string_view(&c, 1));
        expected += one;
        CAPTURE(hex(byte));
        CHECK(seen.insert(one).second);
    }
    CHECK(rt::windows1252ToUtf8(all) == expected);
    CHECK(rt::windows1252ToUtf8("").empty());
    // Curly quotes, an accented letter, an en dash and the euro sign in one text.
    CHECK(rt::windows1252ToUtf8("\x93non \xE8 nel\x94 \x96 80\x80")
          == "\xE2\x80\x9Cnon \xC3\xA8 nel\xE2\x80\x9D \xE2\x80\x93 80\xE2\x82\xAC");
}
