#include "datasource/BiffErrorCells.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/RegularFile.h"

namespace datasource {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr size_t kMaxFile = size_t(512) << 20; // no .xls comes near this

struct Bytes {
    std::string_view data;
    bool Has(size_t at, size_t n) const { return at <= data.size() && n <= data.size() - at; }
    uint32_t U16(size_t at) const {
        return Has(at, 2) ? uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 : 0;
    }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
};

// Follows a chain of sectors through an allocation table; stops at a bad link or a loop.
std::string ReadChain(std::string_view area, size_t areaOffset, size_t sectorSize,
                      const std::vector<uint32_t> &table, uint32_t start, size_t size) {
    std::string out;
    out.reserve(size);
    Bytes b{area};
    for (uint32_t s = start, steps = 0; s != kEndOfChain && out.size() < size; ++steps) {
        if (s >= table.size() || steps > table.size())
            return {};
        const size_t at = areaOffset + size_t(s) * sectorSize;
        if (!b.Has(at, sectorSize))
            return {};
        out.append(area.substr(at, sectorSize));
        s = table[s];
    }
    if (out.size() < size)
        return {};
    out.resize(size);
    return out;
}

std::string WorkbookStream(std::string_view file) {
    Bytes h{file};
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (!h.Has(0, 512) || std::memcmp(file.data(), kSignature, 8) != 0)
        return {};
    const uint32_t shift = h.U16(0x1E), miniShift = h.U16(0x20);
    if (shift < 7 || shift > 16 || miniShift > shift)
        return {};
    const size_t sector = size_t(1) << shift, miniSector = size_t(1) << miniShift;
    // The allocation table's own sectors: 109 in the header, the rest in a chain.
    std::vector<uint32_t> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors.push_back(h.U32(0x4C + 4 * size_t(i)));
    for (uint32_t d = h.U32(0x44), n = 0; d != kEndOfChain && d < 0xFFFFFFFAu && n < h.U32(0x48); ++n) {
        const size_t at = (size_t(d) + 1) * sector;
        if (!h.Has(at, sector))
            return {};
        for (size_t i = 0; i + 1 < sector / 4; ++i)
            fatSectors.push_back(h.U32(at + 4 * i));
        d = h.U32(at + sector - 4);
    }
    std::vector<uint32_t> fat;
    const uint32_t fatCount = h.U32(0x2C);
    for (uint32_t i = 0; i < fatCount && i < fatSectors.size(); ++i) {
        const size_t at = (size_t(fatSectors[i]) + 1) * sector;
        if (!h.Has(at, sector))
            return {};
        for (size_t j = 0; j < sector / 4; ++j)
            fat.push_back(h.U32(at + 4 * j));
    }
    const auto chain = [&](uint32_t start, size_t size) {
        return ReadChain(file, sector, sector, fat, start, size);
    };
    // The directory: its length is not stored, so read the chain to its end.
    std::string dir;
    for (uint32_t s = h.U32(0x30), steps = 0; s != kEndOfChain; ++steps) {
        const size_t at = (size_t(s) + 1) * sector;
        if (s >= fat.size() || steps > fat.size() || !h.Has(at, sector))
            return {};
        dir.append(file.substr(at, sector));
        s = fat[s];
    }
    Bytes d{dir};
    uint32_t rootStart = 0, start = kEndOfChain;
    size_t rootSize = 0, size = 0;
    for (size_t e = 0; d.Has(e * 128, 128); ++e) {
        const size_t at = e * 128;
        std::string name;
        for (size_t i = 0; i + 2 <= std::min<size_t>(d.U16(at + 0x40), 64); i += 2)
            if (uint32_t c = d.U16(at + i))
                name += char(c < 128 ? std::tolower(int(c)) : '?');
        const uint32_t type = uint8_t(dir[at + 0x42]);
        if (type == 5) {
            rootStart = d.U32(at + 0x74);
            rootSize = d.U32(at + 0x78);
        } else if (type == 2 && (name == "workbook" || name == "book") && start == kEndOfChain) {
            start = d.U32(at + 0x74);
            size = d.U32(at + 0x78);
        }
    }
    if (start == kEndOfChain || size == 0)
        return {};
    if (size >= h.U32(0x38))
        return chain(start, size);
    // Small streams live in the mini stream, in 64-byte sectors of their own table.
    const std::string mini = chain(rootStart, rootSize);
    const std::string miniTableBytes = chain(h.U32(0x3C), size_t(h.U32(0x40)) * sector);
    std::vector<uint32_t> miniTable;
    Bytes m{miniTableBytes};
    for (size_t i = 0; i + 4 <= miniTableBytes.size(); i += 4)
        miniTable.push_back(m.U32(i));
    return ReadChain(mini, 0, miniSector, miniTable, start, size);
}

} // namespace

std::set<CellPosition> ReadErrorCells(const std::string &path) {
    std::set<CellPosition> cells;
    // Mapped, not copied: only the workbook stream's sectors are read.
    const platform::FileHandle file = platform::OpenRegularFile(path);
    if (!file.IsOpen())
        return cells;
    struct stat st {};
    void *map = MAP_FAILED;
    if (fstat(file.Get(), &st) == 0 && st.st_size > 0 && size_t(st.st_size) <= kMaxFile)
        map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, file.Get(), 0);
    if (map == MAP_FAILED)
        return cells;
    const std::string stream =
        WorkbookStream(std::string_view(static_cast<const char *>(map), size_t(st.st_size)));
    munmap(map, size_t(st.st_size));
    Bytes b{stream};
    // The sheet list (BOUNDSHEET) of the globals, in the workbook's order.
    std::vector<uint32_t> sheets;
    for (size_t at = 0; b.Has(at, 4);) {
        const uint32_t type = b.U16(at), len = b.U16(at + 2);
        if (type == 0x0085 && len >= 4)
            sheets.push_back(b.U32(at + 4));
        if (type == 0x000A)
            break; // end of the globals
        at += 4 + len;
    }
    for (unsigned s = 0; s < sheets.size(); ++s) {
        // Each sheet's records from its BOF to its EOF; BOOLERR with the error flag set.
        for (size_t at = sheets[s], n = 0; b.Has(at, 4); ++n) {
            const uint32_t type = b.U16(at), len = b.U16(at + 2);
            if (n > 0 && type == 0x000A)
                break;
            if (type == 0x0205 && len >= 8 && b.Has(at + 4, 8) && stream[at + 4 + 7] != 0)
                cells.emplace(s, b.U16(at + 4), b.U16(at + 6));
            at += 4 + len;
        }
    }
    return cells;
}

} // namespace datasource
