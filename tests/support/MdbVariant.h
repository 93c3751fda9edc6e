// Variants of the sample Jet3 database made at test time: the file is copied and patched in
// place where libmdb says the bytes are (page 0 header, table definition, rows), so each test
// reads a real file with exactly the feature it needs.
#pragma once

#include <mdbtools.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mdbtest {

inline std::string SamplePath() {
    return std::string(TABRINO_SOURCE_DIR) + "/tests/datasource/fixtures/sample_jet3.mdb";
}

// Where things sit in a Jet3 file (2 KiB pages).
constexpr long kPage = 2048;
constexpr int kColumnEntry = 18;

class Variant {
public:
    explicit Variant(const std::string &dir, const std::string &name = "variant.mdb")
        : m_path(dir + "/" + name) {
        std::filesystem::copy_file(SamplePath(), m_path, std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(m_path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), {});
        Locate();
    }
    const std::string &Path() const { return m_path; }

    // The database's code page, kept in the RC4-scrambled part of the header page; the
    // text columns carry their own copy.
    void SetCodePage(uint16_t cp) {
        Scramble();
        Put16(0x3C, cp);
        Scramble();
        for (int c = 0; c < 3; ++c)
            if (Byte(m_columns + c * kColumnEntry) == MDB_TEXT)
                Put16(m_columns + c * kColumnEntry + 11, cp);
        Save();
    }
    // Overwrites the bytes of a text value; the new bytes must be as long as the old.
    void SetText(int record, int field, const std::string &bytes) {
        const Row &r = m_rows.at(static_cast<size_t>(record));
        long at = 0, len = 0;
        VarField(r, field, at, len);
        if (static_cast<long>(bytes.size()) != len)
            throw std::runtime_error("text length differs");
        for (size_t i = 0; i < bytes.size(); ++i)
            m_bytes[static_cast<size_t>(at) + i] = bytes[i];
        Save();
    }
    void SetId(int record, int32_t id) {
        const Row &r = m_rows.at(static_cast<size_t>(record));
        for (int b = 0; b < 4; ++b)
            m_bytes[static_cast<size_t>(r.offset + 1 + b)] = static_cast<char>(id >> (8 * b));
        Save();
    }
    // Clears the field's bit in the row's null bitmap: the value becomes NULL.
    void SetNull(int record, int field) {
        const Row &r = m_rows.at(static_cast<size_t>(record));
        m_bytes[static_cast<size_t>(r.offset + r.length - 1)] &= static_cast<char>(~(1 << field));
        Save();
    }
    // Gives a column another type word (and size), keeping its place in the row.
    void SetColumnType(int field, int type, int size) {
        const long at = m_columns + field * kColumnEntry;
        m_bytes[static_cast<size_t>(at)] = static_cast<char>(type);
        Put16(at + 16, static_cast<uint16_t>(size));
        Save();
    }
    // Writes raw bytes at the start of a record's fixed part (after the column count).
    void SetFixedBytes(int record, const std::vector<uint8_t> &bytes) {
        const Row &r = m_rows.at(static_cast<size_t>(record));
        for (size_t i = 0; i < bytes.size(); ++i)
            m_bytes[static_cast<size_t>(r.offset + 1) + i] = static_cast<char>(bytes[i]);
        Save();
    }
    // Deletes every record from index n on (their row slots are flagged deleted) and sets
    // the table's record count to n.
    void KeepRecords(int n) {
        for (size_t r = static_cast<size_t>(n); r < m_rows.size(); ++r) {
            const long at = m_slots[r];
            Put16(at, static_cast<uint16_t>(Byte(at) | (Byte(at + 1) << 8) | 0x4000));
        }
        Put32(m_numRows, static_cast<uint32_t>(n));
        Save();
    }
    // Marks the user table as a system table in the catalog: the file has no user table.
    void HideUserTable() {
        Put32(m_catalogFlags, 0x80000002u);
        Save();
    }
    size_t Size() const { return m_bytes.size(); }

private:
    struct Row {
        long offset;
        long length;
    };

    void Locate() {
        MdbHandle *mdb = mdb_open(m_path.c_str(), MDB_NOFLAGS);
        if (!mdb)
            throw std::runtime_error("sample does not open");
        mdb_read_catalog(mdb, MDB_TABLE);
        MdbCatalogEntry *e = mdb_get_catalogentry_by_name(mdb, const_cast<char *>("FPdev"));
        MdbTableDef *t = mdb_read_table(e);
        mdb_read_columns(t);
        m_columns = static_cast<long>(e->table_pg) * kPage + 43 + static_cast<long>(t->num_real_idxs) * 8;
        m_numRows = static_cast<long>(e->table_pg) * kPage + mdb->fmt->tab_num_rows_offset;
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            int start = 0;
            size_t len = 0;
            const int row = static_cast<int>(t->cur_row) - 1;
            mdb_find_row(mdb, row, &start, &len);
            const long page = static_cast<long>(t->cur_phys_pg) * kPage;
            m_rows.push_back({page + start, static_cast<long>(len)});
            m_slots.push_back(page + mdb->fmt->row_count_offset + 2 + 2 * row);
        }
        mdb_free_tabledef(t);
        LocateCatalogFlags(mdb);
        mdb_close(mdb);
    }
    // The Flags field of the user table's row in MSysObjects.
    void LocateCatalogFlags(MdbHandle *mdb) {
        MdbCatalogEntry *e = mdb_get_catalogentry_by_name(mdb, const_cast<char *>("MSysObjects"));
        MdbTableDef *t = mdb_read_table(e);
        mdb_read_columns(t);
        int nameCol = -1, flagsCol = -1;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
            if (std::string(c->name) == "Name")
                nameCol = static_cast<int>(i);
            if (std::string(c->name) == "Flags")
                flagsCol = static_cast<int>(i);
        }
        std::vector<char> name(MDB_BIND_SIZE);
        mdb_bind_column(t, nameCol + 1, name.data(), nullptr);
        std::vector<MdbField> fields(MDB_MAX_COLS);
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            if (std::string(name.data()) != "FPdev")
                continue;
            int start = 0;
            size_t len = 0;
            mdb_find_row(mdb, static_cast<int>(t->cur_row) - 1, &start, &len);
            mdb_crack_row(t, start, len, fields.data());
            m_catalogFlags =
                static_cast<long>(t->cur_phys_pg) * kPage + fields[static_cast<size_t>(flagsCol)].start;
        }
        mdb_free_tabledef(t);
    }
    // Variable fields: their offsets are stored from the row's end backwards, after the
    // null bitmap and the variable-field count.
    void VarField(const Row &r, int field, long &at, long &len) const {
        const long end = r.offset + r.length - 1 - 1; // null bitmap (1 byte), then the count
        const int count = Byte(end);
        const int var = field - 1; // field 0 is the fixed id
        if (var < 0 || var >= count)
            throw std::runtime_error("not a variable field");
        const int start = Byte(end - 1 - var);
        const int next = Byte(end - 1 - (var + 1));
        at = r.offset + start;
        len = next - start;
    }
    int Byte(long at) const { return static_cast<uint8_t>(m_bytes.at(static_cast<size_t>(at))); }
    void Put16(long at, uint16_t v) {
        m_bytes[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
        m_bytes[static_cast<size_t>(at) + 1] = static_cast<char>(v >> 8);
    }
    // The header's fixed RC4 stream (key 0x6B39DAC7) over its 126 bytes from 0x18.
    void Scramble() {
        const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        uint8_t s[256];
        for (int i = 0; i < 256; ++i)
            s[i] = static_cast<uint8_t>(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + key[i % 4]) & 0xFF;
            std::swap(s[i], s[j]);
        }
        for (int n = 0, i = 0, j = 0; n < 126; ++n) {
            i = (i + 1) & 0xFF;
            j = (j + s[i]) & 0xFF;
            std::swap(s[i], s[j]);
            m_bytes[static_cast<size_t>(0x18 + n)] ^= static_cast<char>(s[(s[i] + s[j]) & 0xFF]);
        }
    }
    void Put32(long at, uint32_t v) {
        Put16(at, static_cast<uint16_t>(v & 0xFFFF));
        Put16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    void Save() {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
    }

    std::string m_path;
    std::vector<char> m_bytes;
    long m_columns = 0;
    long m_numRows = 0;
    long m_catalogFlags = 0;
    std::vector<Row> m_rows;
    std::vector<long> m_slots;
};

} // namespace mdbtest
