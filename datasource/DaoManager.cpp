/*
 * Opens an Access file read-only through libmdb and answers the record browser's queries by
 * reading named tables from their first record. Open keeps the handle in m_db only after the
 * catalog reads and every user table passes TablesComplete. Each query then builds a fresh
 * Snapshot over that handle, moves it record by record, and turns each cell into a COleVariant
 * that VariantToString makes into text. Queries made before Open, or after Close, hand a null
 * handle to Snapshot, which throws DaoError. Each query catches that and returns zero or empty
 * text; Search also shows the error's text.
 */
#include "datasource/DaoManager.h"

#include <iconv.h>
#include <mdbtools.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>

#include "datasource/DataSourcePrompt.h"
#include "platform/RegularFile.h"

namespace {

// Long memos come through whole: libmdb cuts a memo at its bind size, and the largest memo
// Access lets a user type (65,535 characters) takes three bytes a character in UTF-8.
constexpr size_t kMemoBindSize = 1u << 20;

// A failed database call; the operations turn it into what the browser expects of them.
struct DaoError {
    // The message a caller may show; only Search passes it to ShowError, the other operations drop
    // it.
    CString text;
};

// Jet3 files carry their code page in the header. libmdb knows no Korean code page and would
// read CP949 text as CP1252, and its conversions follow the user's environment; the reader
// installs its own, fixed conversions instead.
void InstallTextConversion(MdbHandle *mdb) {
    // libmdb's own conversions are closed first, so the handles it opened are not overwritten
    // while still open.
    mdb_iconv_close(mdb);
    // Files other than Jet3 store text as UCS-2LE, so only Jet3 takes the header's code page.
    std::string charset = "UCS-2LE";
    if (IS_JET3(mdb)) {
        charset = "CP" + std::to_string(mdb->f->code_page);
        // iconv_open answers (iconv_t)-1 for a conversion it does not know; code page 949, for
        // example, names "CP949", and an unknown name falls back to CP1252.
        iconv_t probe = iconv_open("UTF-8", charset.c_str());
        if (probe == reinterpret_cast<iconv_t>(-1))
            charset = "CP1252";
        else
            iconv_close(probe);
    }
    // iconv_in turns stored text into UTF-8, iconv_out turns UTF-8 back into the stored charset.
    mdb->iconv_in = iconv_open("UTF-8", charset.c_str());
    mdb->iconv_out = iconv_open(charset.c_str(), "UTF-8");
}

// One table read from its first record in stored order: the snapshot every query opens.
class Snapshot {
public:
    Snapshot(MdbHandle *mdb, const CString &name) : m_mdb(mdb) {
        if (!mdb)
            throw DaoError{L"Object invalid or no longer set."};
        MdbCatalogEntry *entry = nullptr;
        // The first table entry whose name compares equal is taken; entries of other object types
        // with that name are passed over.
        for (unsigned i = 0; mdb->catalog && i < mdb->num_catalog; ++i) {
            auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && CString(e->object_name) == name) {
                entry = e;
                break;
            }
        }
        if (!entry)
            throw DaoError{FormatString(L"Could not find the table '%s'.", name.c_str())};
        m_table = mdb_read_table(entry);
        // A constructor that throws runs no destructor, so the table definition is freed here
        // before the throw.
        if (!m_table || !mdb_read_columns(m_table)) {
            if (m_table)
                mdb_free_tabledef(m_table);
            m_table = nullptr;
            throw DaoError{FormatString(L"Could not read the table '%s'.", name.c_str())};
        }
        // mdb_crack_row fills one MdbField per column into this array, so it is never smaller than
        // MDB_MAX_COLS.
        m_fields.resize(std::max<size_t>(m_table->num_cols, MDB_MAX_COLS));
        // Rewinding makes the first MoveNext give the first stored record.
        mdb_rewind_table(m_table);
    }
    ~Snapshot() {
        if (m_table)
            mdb_free_tabledef(m_table);
    }
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    int FieldCount() const { return static_cast<int>(m_table->num_cols); }

    CString FieldName(int i) const { return CString(Column(i)->name); }

    // Moves to the next record; false past the last one.
    bool MoveNext() {
        // Cleared first, so after any failed move Value throws rather than reading a stale row.
        m_onRecord = false;
        if (!mdb_fetch_row(m_table))
            return false;
        int start = 0;
        size_t len = 0;
        // mdb_fetch_row has already advanced cur_row, so the row just fetched is cur_row - 1;
        // mdb_find_row gives its start and length in the page buffer.
        if (mdb_find_row(m_mdb, static_cast<int>(m_table->cur_row) - 1, &start, &len) != 0)
            return false;
        // The cracked fields hold offsets into m_mdb->pg_buf, which Value reads, so they are only
        // good while that buffer still holds this row's page.
        if (mdb_crack_row(m_table, start, len, m_fields.data()) <= 0)
            return false;
        m_onRecord = true;
        return true;
    }

    // Moves to the record with this 0-based index counted from the first.
    void Move(long record) {
        // record is 0-based on a fresh snapshot: Move(0) fetches once, Move(2) fetches three
        // times.
        if (record < 0)
            throw DaoError{L"No current record."};
        for (long i = 0; i <= record; ++i)
            if (!MoveNext())
                throw DaoError{L"No current record."};
    }

    COleVariant Value(int i) {
        // Column is checked before the record, so a bad field index reports "Item not found" even
        // with no current record.
        MdbColumn *col = Column(i);
        if (!m_onRecord)
            throw DaoError{L"No current record."};
        const MdbField &f = m_fields[static_cast<size_t>(i)];
        COleVariant v;
        // A yes/no value lives in the row's null bitmap itself.
        if (col->col_type == MDB_BOOL) {
            // A set null bit means false here, any other state -1 (true); this is tested before
            // the null case because a yes/no column never reads as null.
            v.vt = VT_BOOL;
            v.boolVal = f.is_null ? 0 : -1;
            return v;
        }
        if (f.is_null || !f.value) {
            v.vt = VT_NULL;
            return v;
        }
        unsigned char *buf = m_mdb->pg_buf;
        const int at = f.start;
        switch (col->col_type) {
        case MDB_BYTE:
            v.vt = VT_UI1;
            v.bVal = mdb_get_byte(buf, at);
            break;
        case MDB_INT:
            v.vt = VT_I2;
            v.iVal = static_cast<int16_t>(mdb_get_int16(buf, at));
            break;
        case MDB_LONGINT:
            v.vt = VT_I4;
            v.lVal = static_cast<int32_t>(mdb_get_int32(buf, at));
            break;
        case MDB_MONEY: {
            v.vt = VT_CY;
            // Eight bytes little-endian, assembled from the last byte down: bytes 10 27 00 00 00
            // 00 00 00 give 10000, that is 1.0000.
            uint64_t u = 0;
            for (int b = 7; b >= 0; --b)
                u = (u << 8) | buf[at + b];
            v.cyVal = static_cast<int64_t>(u);
            break;
        }
        case MDB_FLOAT:
            v.vt = VT_R4;
            v.fltVal = mdb_get_single(buf, at);
            break;
        case MDB_DOUBLE:
            v.vt = VT_R8;
            v.dblVal = mdb_get_double(buf, at);
            break;
        case MDB_DATETIME:
            v.vt = VT_DATE;
            v.date = mdb_get_double(buf, at);
            break;
        case MDB_TEXT: {
            v.vt = VT_BSTR;
            // Room for four output bytes per stored byte plus 16; a conversion result of zero or
            // less leaves empty text.
            std::string out(static_cast<size_t>(f.siz) * 4 + 16, '\0');
            const int n = mdb_unicode2ascii(m_mdb, reinterpret_cast<const char *>(buf + at),
                                            static_cast<size_t>(f.siz), out.data(), out.size());
            out.resize(n > 0 ? static_cast<size_t>(n) : 0);
            v.bstrVal = CString(out);
            break;
        }
        case MDB_MEMO:
        case MDB_REPID: {
            v.vt = VT_BSTR;
            // The returned text is allocated by libmdb and released with g_free once copied.
            char *text = mdb_col_to_string(m_mdb, buf, at, col->col_type, f.siz);
            v.bstrVal = CString(text);
            g_free(text);
            break;
        }
        case MDB_BINARY:
        case MDB_OLE:
            // Only the type word is set, no data; VariantToString makes VT_ARRAY | VT_UI1 "Array
            // of VT_UI1" and VT_DECIMAL empty text.
            v.vt = VT_ARRAY | VT_UI1;
            break;
        case MDB_NUMERIC:
            v.vt = VT_DECIMAL;
            break;
        default:
            v.vt = VT_EMPTY;
            break;
        }
        return v;
    }

private:
    MdbColumn *Column(int i) const {
        if (i < 0 || i >= FieldCount())
            throw DaoError{L"Item not found in this collection."};
        return static_cast<MdbColumn *>(g_ptr_array_index(m_table->columns, static_cast<unsigned>(i)));
    }

    MdbHandle *m_mdb;
    MdbTableDef *m_table = nullptr;
    std::vector<MdbField> m_fields;
    bool m_onRecord = false;
};

// A cut or damaged file still opens in libmdb, which then reads fewer records, or reads a
// cut page as if it were whole, without a word. Every user table must give as many records
// as its definition counts, from pages that lie whole inside the file.
bool TablesComplete(MdbHandle *mdb, off_t fileSize) {
    // Page p spans bytes p*pg_size up to (p+1)*pg_size; with 4096-byte pages and an 8192-byte
    // file, pages 0 and 1 are whole and page 2 is not.
    const auto whole = [&](unsigned long page) {
        return static_cast<off_t>(page + 1) * mdb->fmt->pg_size <= fileSize;
    };
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type != MDB_TABLE || !mdb_is_user_table(e))
            continue;
        // The table's definition page must lie whole in the file before libmdb reads it.
        if (!whole(e->table_pg))
            return false;
        MdbTableDef *t = mdb_read_table(e);
        if (!t)
            return false;
        bool ok = mdb_read_columns(t) != nullptr;
        if (ok) {
            mdb_rewind_table(t);
            unsigned n = 0;
            while (ok && mdb_fetch_row(t)) {
                ++n;
                // Every data page a fetched row came from must lie whole inside the file as well.
                ok = whole(t->cur_phys_pg);
            }
            // Fewer fetched rows than the definition counts means records were lost to damage.
            ok = ok && n == t->num_rows;
        }
        mdb_free_tabledef(t);
        if (!ok)
            return false;
    }
    return true;
}

void ShowError(const CString &text) {
    // Error texts are shown cut at 255 characters, as the engine's message buffer holds.
    datasource::Prompt().ShowMessage(text.Left(255), CString(), MB_ICONERROR);
}

// Days since 30 December 1899 to a calendar date (the time of day never moves the day).
void DateParts(double oleDate, int &year, int &month, int &day) {
    // Shifting to days counted from 1 March of year 0 puts each leap day at the end of its shifted
    // year; 25569.75 gives 719468 here, era 4, year of era 369, day of year 306, and so 1 January
    // 1970.
    long long days = static_cast<long long>(std::trunc(oleDate)) - 25569; // to 1970-01-01
    days += 719468;
    // Floor division, so negative day counts fall in the earlier 400-year era of 146097 days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

struct TypeName {
    VARTYPE vt;
    const wchar_t *name;
};
// The published names of the types a value text may name.
constexpr TypeName kTypeNames[] = {
    {VT_EMPTY, L"VT_EMPTY"},
    {VT_NULL, L"VT_NULL"},
    {VT_I2, L"VT_I2"},
    {VT_I4, L"VT_I4"},
    {VT_R4, L"VT_R4"},
    {VT_R8, L"VT_R8"},
    {VT_CY, L"VT_CY"},
    {VT_DATE, L"VT_DATE"},
    {VT_BSTR, L"VT_BSTR"},
    {VT_DISPATCH, L"VT_DISPATCH"},
    {VT_ERROR, L"VT_ERROR"},
    {VT_BOOL, L"VT_BOOL"},
    {VT_VARIANT, L"VT_VARIANT"},
    {VT_UNKNOWN, L"VT_UNKNOWN"},
    {VT_I1, L"VT_I1"},
    {VT_UI1, L"VT_UI1"},
    {VT_UI2, L"VT_UI2"},
    {VT_UI4, L"VT_UI4"},
    {VT_I8, L"VT_I8"},
    {VT_UI8, L"VT_UI8"},
    {VT_INT, L"VT_INT"},
    {VT_UINT, L"VT_UINT"},
    {VT_VOID, L"VT_VOID"},
    {VT_HRESULT, L"VT_HRESULT"},
    {VT_PTR, L"VT_PTR"},
    {VT_SAFEARRAY, L"VT_SAFEARRAY"},
    {VT_CARRAY, L"VT_CARRAY"},
    {VT_USERDEFINED, L"VT_USERDEFINED"},
    {VT_LPSTR, L"VT_LPSTR"},
    {VT_LPWSTR, L"VT_LPWSTR"},
    {VT_FILETIME, L"VT_FILETIME"},
    {VT_BLOB, L"VT_BLOB"},
    {VT_STREAM, L"VT_STREAM"},
    {VT_STORAGE, L"VT_STORAGE"},
    {VT_STREAMED_OBJECT, L"VT_STREAMED_OBJECT"},
    {VT_STORED_OBJECT, L"VT_STORED_OBJECT"},
    {VT_BLOB_OBJECT, L"VT_BLOB_OBJECT"},
    {VT_CF, L"VT_CF"},
    {VT_CLSID, L"VT_CLSID"},
};

// Returns nullptr for types not listed, such as VT_DECIMAL and VT_RECORD.
const wchar_t *TypeNameOf(VARTYPE vt) {
    for (const TypeName &t : kTypeNames)
        if (t.vt == vt)
            return t.name;
    return nullptr;
}

// Currency as the user's locale shows a plain number: up to four decimals, no grouping.
CString CurrencyText(int64_t cy) {
    const bool negative = cy < 0;
    // Negating in unsigned arithmetic keeps the most negative value from overflowing.
    const uint64_t mag = negative ? 0 - static_cast<uint64_t>(cy) : static_cast<uint64_t>(cy);
    std::wstring text = std::to_wstring(mag / 10000);
    // Adding 10000 and dropping the first digit pads to four places: 500 gives "10500", then
    // "0500", then "05" after trimming, so 1.0500 shows as "1.05".
    std::wstring frac = std::to_wstring(mag % 10000 + 10000).substr(1);
    while (!frac.empty() && frac.back() == L'0')
        frac.pop_back();
    if (!frac.empty())
        text += L"." + frac;
    return CString(negative ? L"-" + text : text);
}

} // namespace

// Owns the libmdb handle; destroying the Database, through Close or a failed Open, closes it.
struct CDaoManager::Database {
    MdbHandle *mdb = nullptr;
    ~Database() {
        if (mdb)
            mdb_close(mdb);
    }
};

CDaoManager::CDaoManager() = default;

CDaoManager::~CDaoManager() {
    Close();
}

BOOL CDaoManager::IsOpen() const {
    return m_db && m_db->mdb ? TRUE : FALSE;
}

void CDaoManager::Close() {
    m_db.reset();
}

void CDaoManager::Create(const CString &path) {
    ShowError(
        FormatString(L"Could not create the database '%s': databases are read-only here.", path.c_str()));
}

BOOL CDaoManager::Open(const CString &path) {
    // Reset first, so a failed Open leaves IsOpen answering FALSE.
    m_db.reset();
    // Opened here, as a regular file only and without waiting on it; the database library
    // then opens that very file through its descriptor.
    const platform::FileHandle file = platform::OpenRegularFile(path.ToUtf8());
    struct stat st {};
    if (!file.IsOpen() || fstat(file.Get(), &st) != 0) {
        ShowError(FormatString(L"Could not find file '%s'.", path.c_str()));
        return FALSE;
    }
    auto db = std::make_unique<Database>();
    db->mdb = mdb_open(platform::DescriptorPath(file.Get()).c_str(), MDB_NOFLAGS);
    if (db->mdb) {
        // Conversions and bind size are set before the catalog or any table is read.
        InstallTextConversion(db->mdb);
        mdb_set_bind_size(db->mdb, kMemoBindSize);
    }
    // On any of these failures db goes out of scope and closes the handle; the message is the same
    // for all three.
    if (!db->mdb || !mdb_read_catalog(db->mdb, MDB_ANY) || !TablesComplete(db->mdb, st.st_size)) {
        ShowError(FormatString(L"Unrecognized database format '%s'.", path.c_str()));
        return FALSE;
    }
    m_db = std::move(db);
    return TRUE;
}

BOOL CDaoManager::Execute(const CString &) {
    return FALSE;
}

long CDaoManager::GetQueryRecordCount(const CString &table) {
    try {
        // A closed manager passes nullptr, which Snapshot rejects with DaoError, so the count is
        // 0.
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        long n = 0;
        while (s.MoveNext())
            ++n;
        return n;
    } catch (const DaoError &) {
        return 0;
    }
}

short CDaoManager::GetTableDefCount() {
    if (!IsOpen())
        return 0;
    short n = 0;
    // Every table entry is counted, system tables included.
    for (unsigned i = 0; i < m_db->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_db->mdb->catalog, i));
        if (e->object_type == MDB_TABLE)
            ++n;
    }
    return n;
}

CString CDaoManager::GetFirstUserTableName() {
    if (!IsOpen())
        return CString();
    // The first table without attributes; failing that, the last one looked at unless it is
    // a system table.
    MdbCatalogEntry *last = nullptr;
    for (unsigned i = 0; i < m_db->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_db->mdb->catalog, i));
        if (e->object_type != MDB_TABLE)
            continue;
        // The loop stops at the first table with no flags; when there is none, last is the final
        // table entry.
        last = e;
        if (e->flags == 0)
            break;
    }
    if (!last || (static_cast<uint32_t>(last->flags) & 0x80000002u))
        return CString();
    return CString(last->object_name);
}

short CDaoManager::GetFieldCount(const CString &table) {
    try {
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        return static_cast<short>(s.FieldCount());
    } catch (const DaoError &) {
        return 0;
    }
}

CString CDaoManager::GetFieldName(const CString &table, int field) {
    try {
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        return s.FieldName(field);
    } catch (const DaoError &) {
        return CString();
    }
}

CString CDaoManager::GetValue(const CString &table, long record, int field) {
    try {
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        s.Move(record);
        return VariantToString(s.Value(field));
    } catch (const DaoError &) {
        return CString();
    }
}

CString CDaoManager::GetRecordText(const CString &table, long record, int fieldCount) {
    CString text;
    try {
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        s.Move(record);
        // A field index past the table's columns throws and ends the loop, leaving the values
        // before it: two columns "a" and "b" with fieldCount 3 give "a|b|".
        for (int f = 0; f < fieldCount; ++f) {
            text += VariantToString(s.Value(f));
            text += L'|';
        }
    } catch (const DaoError &) {
    }
    return text;
}

std::vector<CString> CDaoManager::GetRecordValues(const CString &table, long record, int fieldCount) {
    std::vector<CString> values;
    try {
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        s.Move(record);
        for (int f = 0; f < fieldCount; ++f)
            values.push_back(VariantToString(s.Value(f)));
    } catch (const DaoError &) {
    }
    return values;
}

int CDaoManager::Search(const CString &text, const CString &table, int field, int start, int wanted) {
    // counter counts the records passed from start; when nothing matches it ends at start plus the
    // record count.
    int counter = start;
    try {
        Snapshot s(m_db ? m_db->mdb : nullptr, table);
        int matches = 0;
        while (s.MoveNext()) {
            // matches++ compares the number of earlier matches, so wanted 0 stops at the first
            // match and -1 never stops.
            if (VariantToString(s.Value(field)) == text && matches++ == wanted)
                return counter;
            ++counter;
        }
    } catch (const DaoError &e) {
        // The error is shown and the count reached so far is returned.
        ShowError(e.text);
    }
    return counter;
}

int CDaoManager::FindRecord(const CString &text, const CString &table, int field) {
    return Search(text, table, field, 1, 0);
}

int CDaoManager::FindRecordIndex(const CString &text, const CString &table, int field, int n) {
    return Search(text, table, field, 0, n);
}

int CDaoManager::FindRecordNumber(const CString &text, const CString &table, int field, int n) {
    // n counts from 1 here; n below 1 never stops.
    return Search(text, table, field, 1, n < 1 ? -1 : n - 1);
}

CString CDaoManager::VariantToString(const COleVariant &v) {
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return L"NULL";
    case VT_I2:
        return FormatString(L"%hd", v.iVal);
    case VT_I4:
        return FormatString(L"%d", v.lVal);
    case VT_R4:
        // %e prints, for example, 1.5 as "1.500000e+00".
        return FormatString(L"%e", static_cast<double>(v.fltVal));
    case VT_R8:
        return FormatString(L"%e", v.dblVal);
    case VT_CY:
        return CurrencyText(v.cyVal);
    case VT_DATE: {
        int y = 0, m = 0, d = 0;
        // Non-finite values and values beyond 2958465 days in either direction give empty text.
        if (!std::isfinite(v.date) || std::fabs(v.date) > 2958465.0)
            return CString();
        DateParts(v.date, y, m, d);
        // Month, day and two-digit year: 1 January 1970 gives "01 01 70"; the double modulo keeps
        // years before year 0 within 00 to 99.
        return FormatString(L"%02d %02d %02d", m, d, ((y % 100) + 100) % 100);
    }
    case VT_BSTR:
        return v.bstrVal;
    case VT_BOOL:
        return v.boolVal ? L"TRUE" : L"FALSE";
    case VT_UI1:
        // A byte shows as two upper-case hex digits: 10 gives "0x0A".
        return FormatString(L"0x%02hX", static_cast<unsigned short>(v.bVal));
    default:
        break;
    }
    // Types without a case above use their listed name; VT_ERROR, for example, gives "VT_ERROR".
    if (const wchar_t *name = TypeNameOf(v.vt))
        return name;
    CString text;
    // An unlisted type with neither flag set gives empty text; with a flag, a base type not listed
    // gives just the prefix, such as "Array of ".
    const bool flagged = (v.vt & (VT_ARRAY | VT_BYREF)) != 0;
    if (v.vt & VT_ARRAY)
        text += L"Array of ";
    if (v.vt & VT_BYREF)
        text += L"Pointer to ";
    if (flagged)
        if (const wchar_t *name = TypeNameOf(static_cast<VARTYPE>(v.vt & ~(VT_ARRAY | VT_BYREF))))
            text += name;
    return text;
}
