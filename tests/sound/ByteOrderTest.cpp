// Integers in a file's byte order: every byte in its place, high bits kept, widths of one to four.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ByteOrder.h"

TEST(ByteOrder, ReadsAndWritesEachWidthInItsOrder) {
    const struct {
        std::vector<std::uint8_t> bytes;
        // The first byte counts lowest here and highest in `big`: 34 F2 reads as 0xF234 or 0x34F2.
        std::uint32_t little;
        std::uint32_t big;
    } cases[] = {
        {{0x81}, 0x81, 0x81},
        {{0x34, 0xF2}, 0xF234, 0x34F2},
        {{0x01, 0x80, 0xFF}, 0xFF8001, 0x0180FF},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678, 0x78563412},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 0xFFFFFFFF},
        {{0x00, 0x00, 0x00, 0x80}, 0x80000000, 0x00000080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(LittleEndian(c.bytes), c.little);
        EXPECT_EQ(BigEndian(c.bytes), c.big);
        // No row contains 0xAA, so a byte left unwritten shows up as a mismatch.
        std::vector<std::uint8_t> written(c.bytes.size(), 0xAA);
        PutLittleEndian(written, c.little);
        EXPECT_EQ(written, c.bytes);
    }
}

TEST(ByteOrder, WritesOnlyTheBytesGiven) {
    std::array<std::uint8_t, 6> bytes{};
    bytes.fill(0xAA);
    // The span's length sets the width: two bytes at offset 1 take the low half, 0x5678, as 78 56;
    // the upper half is dropped and the neighbours keep their 0xAA.
    PutLittleEndian(std::span(bytes).subspan(1, 2), 0x12345678);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0xAA, 0x78, 0x56, 0xAA, 0xAA, 0xAA}));
}
