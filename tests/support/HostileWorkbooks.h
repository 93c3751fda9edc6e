// Damaged .xls files whose counts and chains claim far more than the file holds: a few
// kilobytes each (one of a megabyte), built from the records.xls fixture or from nothing. A
// reader that believes them follows a chain for ever or takes gigabytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/DataFixtures.h"
#include "tests/support/FileBytes.h"

namespace support {

struct HostileWorkbook {
    const char *what;
    std::string bytes;
};

namespace hostile {

inline void Put32(std::string &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(v >> (8 * i));
}

// A compound file header of 512-byte sectors that names no allocation table.
inline std::string Header(uint32_t difatStart, uint32_t difatCount) {
    std::string h(512, '\0');
    h.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    h[0x18] = 0x3E, h[0x1A] = 3;                // version 3
    h[0x1C] = char(0xFE), h[0x1D] = char(0xFF); // little-endian
    h[0x1E] = 9, h[0x20] = 6;                   // 512-byte sectors, 64-byte mini sectors
    Put32(h, 0x44, difatStart);
    Put32(h, 0x48, difatCount);
    for (size_t i = 0x4C; i < 512; i += 4)
        Put32(h, i, 0xFFFFFFFF);
    return h;
}

} // namespace hostile

// records.xls, 5,632 bytes: the workbook stream in sectors 0 to 7 (4,096 bytes, its records
// from file offset 512), the directory in sector 8, the allocation table in sector 9.
inline std::vector<HostileWorkbook> HostileWorkbooks() {
    using hostile::Put32;
    const std::string good = FileBytes(Fixture("records.xls"));
    constexpr size_t kFat = 512 + 9 * 512, kWorkbookEntry = 512 + 8 * 512 + 128, kStream = 512;
    const auto changed = [&](auto change) {
        std::string b = good;
        change(b);
        return b;
    };
    // The workbook's sheet list (BOUNDSHEET records) where the stream starts.
    const auto sheetRecords = [&](const std::string &b) {
        std::vector<size_t> at;
        for (size_t r = kStream; r + 4 <= kStream + 4096;) {
            const unsigned type = uint8_t(b[r]) | uint8_t(b[r + 1]) << 8,
                           len = uint8_t(b[r + 2]) | uint8_t(b[r + 3]) << 8;
            if (type == 0x0085)
                at.push_back(r);
            if (type == 0x000A)
                break;
            r += 4 + len;
        }
        return at;
    };
    // A chain of 2,000 sectors for the table's further numbers, without a loop: a megabyte.
    std::string longChain = hostile::Header(0, 2000);
    for (uint32_t s = 0; s < 2000; ++s) {
        std::string sector(512, '\0');
        Put32(sector, 508, s + 1 < 2000 ? s + 1 : 0xFFFFFFFE);
        longChain += sector;
    }
    return {
        // 1,024 bytes: the header, then one sector of zeros that names itself as the next.
        {"a chain of the table's further sectors in a loop, 4,000,000 of them claimed",
         hostile::Header(0, 4000000) + std::string(512, '\0')},
        {"0xFFFFFFFF further sectors of the table claimed",
         hostile::Header(0, 0xFFFFFFFF) + std::string(512, '\0')},
        {"more further sectors of the table than it has sectors", longChain},
        {"a table of 4,000,000 sectors in a file of 10",
         changed([&](std::string &b) { Put32(b, 0x2C, 4000000); })},
        {"a table sector past the end of the file", changed([&](std::string &b) { Put32(b, 0x4C, 5000); })},
        {"the workbook stream's chain in a loop",
         changed([&](std::string &b) { Put32(b, kFat + 4 * 3, 1); })},
        {"the directory's chain in a loop", changed([&](std::string &b) { Put32(b, kFat + 4 * 8, 8); })},
        {"a directory entry claiming a stream of 4 GB",
         changed([&](std::string &b) { Put32(b, kWorkbookEntry + 0x78, 0xFFFFFF00); })},
        {"a stream starting past the end of the file",
         changed([&](std::string &b) { Put32(b, kWorkbookEntry + 0x74, 5000); })},
        {"a mini table of 4,000,000 sectors for a workbook in the mini stream", changed([&](std::string &b) {
             Put32(b, 0x38, 0x10000); // the workbook counts as small
             Put32(b, 0x3C, 0);
             Put32(b, 0x40, 4000000);
         })},
        {"a record running past the stream's end",
         changed([&](std::string &b) { b[kStream + 2] = char(0xFF), b[kStream + 3] = char(0xFF); })},
        {"two sheets starting at one place", changed([&](std::string &b) {
             const std::vector<size_t> sheets = sheetRecords(b);
             if (sheets.size() >= 2)
                 b.replace(sheets[1] + 4, 4, b.substr(sheets[0] + 4, 4));
         })},
    };
}

// records.xls grown to 14,000 sectors (7 MB) of which the last are free: its allocation table
// takes 110 sectors, one more than the header names, so the 110th is named in a sector of the
// further chain. A sound workbook, as large ones are.
inline std::string WorkbookWithFurtherTableSectors() {
    using hostile::Put32;
    const std::string records = FileBytes(Fixture("records.xls"));
    constexpr uint32_t kSectors = 14000, kFatSectors = 110, kFurther = 119, kPerSector = 128;
    std::string b = records.substr(0, 512 + 9 * 512) + std::string(size_t(kSectors - 9) * 512, '\0');
    const auto entry = [](uint32_t s) -> uint32_t {
        if (s < 7)
            return s + 1; // the workbook stream, sectors 0 to 7
        if (s == 7 || s == 8)
            return 0xFFFFFFFE; // its end, and the directory's
        if (s >= 9 && s < 9 + kFatSectors)
            return 0xFFFFFFFD; // a sector of the table
        return s == kFurther ? 0xFFFFFFFC : 0xFFFFFFFF;
    };
    const auto at = [](uint32_t sector) { return 512 + size_t(sector) * 512; };
    for (uint32_t t = 0; t < kFatSectors; ++t)
        for (uint32_t i = 0; i < kPerSector; ++i)
            Put32(b, at(9 + t) + 4 * i, entry(t * kPerSector + i));
    Put32(b, 0x2C, kFatSectors);
    for (uint32_t t = 0; t < 109; ++t)
        Put32(b, 0x4C + 4 * t, 9 + t);
    Put32(b, 0x44, kFurther);
    Put32(b, 0x48, 1);
    for (uint32_t i = 0; i < kPerSector; ++i)
        Put32(b, at(kFurther) + 4 * i, i == 0 ? 9 + 109 : i == kPerSector - 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
    return b;
}

} // namespace support
