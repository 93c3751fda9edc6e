#include "datasource/BiffErrorCells.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/RegularFile.h"

namespace datasource {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu, kNoSector = 0xFFFFFFFFu;
constexpr size_t kMaxFile = size_t(512) << 20; // no .xls comes near this
// The allocation table numbers that many sectors in the header; the rest in a chain of its own.
constexpr size_t kHeaderFatSectors = 109;
constexpr size_t kToTheEnd = std::numeric_limits<size_t>::max();

struct Bytes {
    std::string_view data;
    bool Has(size_t at, size_t n) const { return at <= data.size() && n <= data.size() - at; }
    uint32_t U16(size_t at) const {
        return Has(at, 2) ? uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 : 0;
    }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
};

size_t SectorsFor(size_t bytes, size_t sectorSize) {
    return bytes / sectorSize + (bytes % sectorSize != 0);
}

// The sectors of a chain through a table of next sectors: `count` of them, or up to the end
// mark when the count is kToTheEnd. Nothing when a link leaves the table (a sector past the
// file's end, a mark where a sector should be) or comes back to a sector of the chain: a
// chain can never be longer than the table, so neither can what is read by it.
std::optional<std::vector<uint32_t>> Chain(const std::vector<uint32_t> &next, uint32_t start, size_t count) {
    if (count != kToTheEnd && count > next.size())
        return std::nullopt;
    std::vector<bool> seen(next.size());
    std::vector<uint32_t> chain;
    for (uint32_t s = start; chain.size() < count; s = next[s]) {
        if (s == kEndOfChain && count == kToTheEnd)
            break;
        if (s >= next.size() || seen[s])
            return std::nullopt;
        seen[s] = true;
        chain.push_back(s);
    }
    return chain;
}

// An area cut in sectors: the file after its header, or the mini stream. Bytes after its
// last whole sector belong to none.
struct Area {
    std::string_view bytes;
    size_t sectorSize;
    size_t Count() const { return bytes.size() / sectorSize; }
    std::string_view Sector(uint32_t s) const { return bytes.substr(size_t(s) * sectorSize, sectorSize); }
};

// The first `size` bytes of a stream, its sectors chained through the area's table.
std::optional<std::string> Stream(const Area &area, const std::vector<uint32_t> &table, uint32_t start,
                                  size_t size) {
    const auto sectors = Chain(table, start, SectorsFor(size, area.sectorSize));
    if (!sectors)
        return std::nullopt;
    std::string out;
    out.reserve(size); // no more than the sectors the chain found in the area hold
    for (uint32_t s : *sectors)
        out.append(area.Sector(s));
    if (out.size() < size)
        return std::nullopt;
    out.resize(size);
    return out;
}

// A table of sector numbers held in the given sectors, cut to the sectors there are.
std::vector<uint32_t> Table(const Area &area, const std::vector<uint32_t> &sectors, size_t entries) {
    std::vector<uint32_t> table;
    table.reserve(entries);
    for (size_t i = 0; i < sectors.size() && table.size() < entries; ++i) {
        const Bytes b{area.Sector(sectors[i])};
        for (size_t j = 0; j + 4 <= area.sectorSize && table.size() < entries; j += 4)
            table.push_back(b.U32(j));
    }
    table.resize(entries, kNoSector); // sectors the table does not number lead nowhere
    return table;
}

// The workbook stream of a compound file. Every count and chain the file gives is held to
// what the file can hold: a count larger than that, a chain leaving the file or running in a
// loop is a damaged file (nothing), found before memory is taken for it.
std::optional<std::string> WorkbookStream(std::string_view file) {
    Bytes h{file};
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (!h.Has(0, 512) || std::memcmp(file.data(), kSignature, 8) != 0)
        return std::nullopt;
    const uint32_t shift = h.U16(0x1E), miniShift = h.U16(0x20);
    if (shift < 7 || shift > 16 || miniShift > shift)
        return std::nullopt;
    const size_t sector = size_t(1) << shift, miniSector = size_t(1) << miniShift;
    const Area sectors{file.size() > sector ? file.substr(sector) : std::string_view(), sector};
    const size_t fileSectors = sectors.Count(), perSector = sector / 4;

    // The allocation table: no more sectors than it takes to number every sector of the file;
    // the header names the first 109, a chain of further sectors exactly as many more as are
    // left, each holding the next one's number in its last place.
    const uint32_t fatCount = h.U32(0x2C);
    if (fatCount > SectorsFor(fileSectors, perSector))
        return std::nullopt;
    const size_t further = fatCount > kHeaderFatSectors ? fatCount - kHeaderFatSectors : 0;
    if (h.U32(0x48) != SectorsFor(further, perSector - 1))
        return std::nullopt;
    std::vector<uint32_t> fatSectors;
    for (size_t i = 0; i < std::min<size_t>(fatCount, kHeaderFatSectors); ++i)
        fatSectors.push_back(h.U32(0x4C + 4 * i));
    std::vector<bool> seen(fileSectors);
    for (uint32_t d = h.U32(0x44); fatSectors.size() < fatCount;) {
        if (d >= fileSectors || seen[d])
            return std::nullopt;
        seen[d] = true;
        const Bytes b{sectors.Sector(d)};
        for (size_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(b.U32(4 * i));
        d = b.U32(sector - 4);
    }
    if (std::any_of(fatSectors.begin(), fatSectors.end(), [&](uint32_t s) { return s >= fileSectors; }))
        return std::nullopt;
    const std::vector<uint32_t> fat = Table(sectors, fatSectors, fileSectors);

    // The directory: its length is not stored, so its chain is read to its end.
    const auto dirSectors = Chain(fat, h.U32(0x30), kToTheEnd);
    if (!dirSectors)
        return std::nullopt;
    std::string dir;
    for (uint32_t s : *dirSectors)
        dir.append(sectors.Sector(s));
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
        return std::nullopt;
    if (size >= h.U32(0x38))
        return Stream(sectors, fat, start, size);
    // Small streams live in the mini stream, in 64-byte sectors of their own table.
    const auto mini = Stream(sectors, fat, rootStart, rootSize);
    const auto miniTableSectors = Chain(fat, h.U32(0x3C), h.U32(0x40));
    if (!mini || !miniTableSectors)
        return std::nullopt;
    const Area miniArea{*mini, miniSector};
    return Stream(miniArea, Table(sectors, *miniTableSectors, miniArea.Count()), start, size);
}

// The BOOLERR records with the error flag set of the workbook stream's sheets. Nothing when a
// record runs past the stream's end or two sheets claim one place: each sheet is read from
// its BOF up to its EOF or the next sheet's start, so the stream is read once, whatever its
// sheet list says.
std::optional<std::set<CellPosition>> ErrorCells(std::string_view stream) {
    const Bytes b{stream};
    // The sheet list (BOUNDSHEET) of the globals, in the workbook's order.
    std::vector<std::pair<uint32_t, unsigned>> sheets; // (start, sheet)
    for (size_t at = 0; b.Has(at, 4);) {
        const uint32_t type = b.U16(at), len = b.U16(at + 2);
        if (!b.Has(at + 4, len))
            return std::nullopt;
        if (type == 0x0085 && len >= 4)
            sheets.emplace_back(b.U32(at + 4), unsigned(sheets.size()));
        if (type == 0x000A)
            break; // end of the globals
        at += 4 + len;
    }
    std::sort(sheets.begin(), sheets.end());
    std::set<CellPosition> cells;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const auto [start, s] = sheets[i];
        const size_t end = i + 1 < sheets.size() ? sheets[i + 1].first : stream.size();
        if (end == start)
            return std::nullopt;
        for (size_t at = start, n = 0; at < end && b.Has(at, 4); ++n) {
            const uint32_t type = b.U16(at), len = b.U16(at + 2);
            if (!b.Has(at + 4, len))
                return std::nullopt;
            if (n > 0 && type == 0x000A)
                break;
            if (type == 0x0205 && len >= 8 && stream[at + 4 + 7] != 0)
                cells.emplace(s, b.U16(at + 4), b.U16(at + 6));
            at += 4 + len;
        }
    }
    return cells;
}

} // namespace

std::optional<std::set<CellPosition>> ReadErrorCells(const std::string &path) {
    // Mapped, not copied: only the sectors of the tables and streams read are touched.
    const platform::FileHandle file = platform::OpenRegularFile(path);
    if (!file.IsOpen())
        return std::nullopt;
    struct stat st {};
    void *map = MAP_FAILED;
    if (fstat(file.Get(), &st) == 0 && st.st_size > 0 && size_t(st.st_size) <= kMaxFile)
        map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, file.Get(), 0);
    if (map == MAP_FAILED)
        return std::nullopt;
    std::optional<std::set<CellPosition>> cells;
    try {
        const auto stream =
            WorkbookStream(std::string_view(static_cast<const char *>(map), size_t(st.st_size)));
        if (stream)
            cells = ErrorCells(*stream);
    } catch (const std::bad_alloc &) {
        cells.reset();
    }
    munmap(map, size_t(st.st_size));
    return cells;
}

} // namespace datasource
