// CDaoManager: one Access database (.mdb), read-only, for the record browser. Every query is
// a table read in stored order: the callers name a table, never a query text, and searches
// compare values in code, so table and field names of any spelling work and nothing typed
// by the user reaches a query engine. Every cell value becomes text through
// VariantToString, as the Windows build's DAO values did.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/MfcString.h"
#include "platform/Types.h"

// Variant type words (the Windows VARENUM values).
using VARTYPE = uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_RECORD = 36,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000
};

// One cell value as the database gives it: the type word and the member it selects.
struct COleVariant {
    VARTYPE vt = VT_EMPTY;
    int16_t iVal = 0;    // VT_I2
    int32_t lVal = 0;    // VT_I4
    float fltVal = 0;    // VT_R4
    double dblVal = 0;   // VT_R8
    int64_t cyVal = 0;   // VT_CY: units of 1/10000
    double date = 0;     // VT_DATE: days since 30 December 1899
    int16_t boolVal = 0; // VT_BOOL: 0 false, anything else true
    uint8_t bVal = 0;    // VT_UI1
    CString bstrVal;     // VT_BSTR
};

class CDaoManager {
public:
    CDaoManager();
    ~CDaoManager();
    CDaoManager(const CDaoManager &) = delete;
    CDaoManager &operator=(const CDaoManager &) = delete;

    BOOL IsOpen() const;
    void Close();
    // No database writer exists on this system: Create reports that and changes nothing,
    // Execute answers FALSE.
    void Create(const CString &path);
    // Shows the reason in an error box and keeps no database when the file cannot be read.
    BOOL Open(const CString &path);
    BOOL Execute(const CString &sql);

    long GetQueryRecordCount(const CString &table);
    short GetTableDefCount();
    CString GetFirstUserTableName();
    short GetFieldCount(const CString &table);
    CString GetFieldName(const CString &table, int field);
    CString GetValue(const CString &table, long record, int field);
    // Every value of the record followed by "|" (the last one too).
    CString GetRecordText(const CString &table, long record, int fieldCount);
    // The record's values as a list, so a value holding "|" stays whole.
    std::vector<CString> GetRecordValues(const CString &table, long record, int fieldCount);

    // 1-based number of the first record whose field equals text; count + 1 when none.
    int FindRecord(const CString &text, const CString &table, int field);
    // 0-based index of the match numbered n (0 = first); the record count when none.
    int FindRecordIndex(const CString &text, const CString &table, int field, int n);
    // 1-based number of the n-th match (n from 1); count + 1 when none.
    int FindRecordNumber(const CString &text, const CString &table, int field, int n);

    static CString VariantToString(const COleVariant &value);

    struct Database;

private:
    int Search(const CString &text, const CString &table, int field, int start, int wanted);

    std::unique_ptr<Database> m_db;
};
