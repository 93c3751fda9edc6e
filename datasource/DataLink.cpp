#include "datasource/DataLink.h"

#include "text/Escapes.h"
#include "text/FieldTokenizer.h"

namespace {

std::function<bool()> g_activeViewCheck;
std::function<void()> g_recordChangedSink;

// The magnetic stripe texts. Nothing in the program fills them, so the tag carries four
// empty texts.
CString g_magnetic[4];

CDataViewDlg *Browser() {
    return (g_pDataViewDlg && g_pDataViewDlg->HasWindow()) ? g_pDataViewDlg : nullptr;
}

} // namespace

namespace datasource {
void SetActiveViewCheck(std::function<bool()> check) {
    g_activeViewCheck = std::move(check);
}
bool HasActiveView() {
    return g_activeViewCheck && g_activeViewCheck();
}
void SetRecordChangedSink(std::function<void()> sink) {
    g_recordChangedSink = std::move(sink);
}
bool NotifyActiveView() {
    if (!HasActiveView() || !g_recordChangedSink)
        return false;
    g_recordChangedSink();
    return true;
}
} // namespace datasource

CString GetDataSourceTag() {
    CString path;
    if (CDataViewDlg *b = Browser())
        path = b->GetSourcePath();
    EscapeText(path);
    CString ext = path.Right(3);
    ext.MakeLower();
    const wchar_t *kind = L"Unknown";
    if (ext == L"xls")
        kind = L"excel";
    else if (ext == L"mdb")
        kind = L"mdb";
    return FormatString(L"database:%s,%s;", kind, path.c_str());
}

BOOL OpenDataSourceFromTag(CString tag) {
    CFieldTokenizer parts(tag, L":");
    if (parts.GetCount() != 2)
        return FALSE;
    CString key = parts[0], value = parts[1];
    key.Trim();
    value.Trim();
    if (key != L"database")
        return FALSE;
    // The last character is the closing ";"; a tag without it loses the path's last character.
    CFieldTokenizer fields(value.Left(value.GetLength() - 1), L",");
    if (fields.GetCount() != 2)
        return FALSE;
    CString path = fields[1];
    UnescapeText(path);

    CDataViewDlg *b = Browser();
    if (!b || !datasource::HasActiveView())
        return FALSE;
    // The tag's kind word is read but the browser's own current kind picks the loader.
    switch (b->GetSourceKind()) {
    case datasource::kSourceExcel:
        return b->LoadExcel(path) ? TRUE : FALSE;
    case datasource::kSourceMdb:
        return b->LoadMdb(path) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

void CloseDataSource() {
    CDataViewDlg *b = Browser();
    if (!b)
        return;
    switch (b->GetSourceKind()) {
    case datasource::kSourceExcel:
        b->CloseExcel();
        break;
    case datasource::kSourceMdb:
        b->CloseMdb();
        break;
    default:
        break;
    }
}

CString GetFieldValueByName(CString name) {
    CDataViewDlg *b = Browser();
    return b ? b->GetFieldValue(name) : CString();
}

int GetDataRecordCount() {
    CDataViewDlg *b = Browser();
    return b ? b->GetRecordCount() : 0;
}

CString ProcessFieldPlaceholders(const CString &text) {
    // A text without a percent sign holds no placeholder (most texts; a long one is not
    // rebuilt character by character).
    if (text.str().find(L'%') == std::wstring::npos)
        return text;
    // One pass that rebuilds the text: names between percent signs, doubled percent signs
    // and an unclosed field all come back exactly as written.
    CString out;
    CString name;
    bool inField = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (!inField) {
            if (c == L'%')
                inField = true;
            else
                out += c;
        } else if (c != L'%') {
            name += c;
        } else if (name.IsEmpty()) {
            out += L'%';
        } else {
            out += L'%';
            out += name;
            out += L'%';
            name.Empty();
            inField = false;
        }
    }
    if (inField) {
        out += L'%';
        out += name;
    }
    return out;
}

BOOL IsDataSourceOpen() {
    CDataViewDlg *b = Browser();
    return b ? b->IsSourceOpen() : FALSE;
}

int GetCurrentRecordNumber() {
    CDataViewDlg *b = Browser();
    if (!b)
        return 0;
    const int c = b->GetCurrentRecord();
    switch (b->GetSourceKind()) {
    case datasource::kSourceExcel:
        return c < 1 ? 1 : c - 1;
    case datasource::kSourceMdb:
        return c < 1 ? 1 : c + 1;
    default:
        return 1;
    }
}

CString GetMagneticTag() {
    CString t[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = g_magnetic[i];
        EscapeText(t[i]);
    }
    return FormatString(L"magnetic:%s,%s,%s,%s;", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str());
}
