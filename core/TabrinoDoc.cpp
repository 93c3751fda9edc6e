#include "core/TabrinoDoc.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/DataLinkHooks.h"
#include "core/EntityFactory.h"
#include "core/LabelFileLines.h"
#include "platform/FileReasons.h"
#include "platform/FileWriting.h"
#include "platform/FreedMemory.h"
#include "platform/Numbers.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "text/Escapes.h"
#include "text/FieldTokenizer.h"
#include "text/Units.h"

const wchar_t *const kUntitledText = L"Untitled";

CString FileNameForTitle(const CString &title) {
    CString ending = title.Right(4);
    return ending.CompareNoCase(L".LID") == 0 ? title : title + L".LID";
}

namespace {

const wchar_t *const kHeaderLine = L"Tabrino_Format_Version:1.00";
const wchar_t *const kUnknownFileType = L"Unknown File Type.";
const wchar_t *const kUnknownPaper = L"용지 크기를 알 수 없습니다.";
const wchar_t *const kFailedToOpen = L"문서를 열지 못했습니다.";
const wchar_t *const kUnreadLines = L"이 파일에서 %d줄을 읽지 못해 화면에 보이지 않습니다. ";
const wchar_t *const kDamagedPlaces =
    L"이 파일에서 손상된 곳 %d군데(잘린 줄, 숫자가 아닌 값, 너무 긴 글자)는 "
    L"읽을 수 있는 만큼만 읽었습니다. ";
const wchar_t *const kTooManyObjects = L"한 레이블에서 객체는 %d개까지만 읽습니다. ";
const wchar_t *const kSavesWhatIsShown = L"저장하면 화면에 보이는 내용만 저장됩니다.";
const wchar_t *const kNoUtf16Text = L"이 파일에는 UTF-16LE 텍스트가 없습니다. %d줄을 읽지 못해 화면에 보이지 "
                                    L"않습니다. 저장하면 화면에 보이는 내용만 저장됩니다.";
const wchar_t *const kFailedToSave = L"문서를 저장하지 못했습니다.";
const wchar_t *const kReplaceReadOnly =
    L"%s 파일은 읽기 전용입니다.\n바꾸어 저장하시겠습니까? 저장한 뒤에도 읽기 전용으로 남습니다.";
const wchar_t *const kReadOnlyOfOthers =
    L"%s 파일은 다른 사용자의 읽기 전용 파일이라 저장할 수 없습니다.\n다른 이름으로 저장하십시오.";
const wchar_t *const kOldFileKept = L"저장하기 전의 파일은 %s에 남아 있습니다.";
const wchar_t *const kLinkNotFollowed =
    L"%s 링크는 다른 사용자가 누구나 쓸 수 있는 공유 폴더에 만든 것이어서, 그 링크를 따라 저장하지 "
    L"않았습니다. 링크가 가리키는 파일은 그대로입니다.\n다른 이름으로 저장하십시오.";
const wchar_t *const kInterruptedSave =
    L"이 레이블을 저장하던 중 저장이 중단된 적이 있어, 파일이 끝까지 저장되지 않았을 수 있습니다. "
    L"중단된 저장 전의 레이블이 다음 사본에 그대로 있습니다:\n%s\n사본은 지우거나 되돌리지 "
    L"않았습니다. 사본을 열려면 이름이 .LID로 끝나게 바꾸십시오.";
const wchar_t *const kMoreCopies = L"… 외 %zu개";
const wchar_t *const kTooManyToSave = L"객체가 %d개로, 한 레이블에서 읽는 %d개를 넘어 다시 열면 "
                                      L"잃게 되므로 저장하지 않았습니다. 객체를 줄인 뒤 저장하십시오.";
const wchar_t *const kTextTooLongToSave =
    L"%s 객체(%s)의 글자 \"%s\"는 %d자로, 한 객체에서 읽는 %d자를 넘어 다시 열면 잘리게 되므로 "
    L"저장하지 않았습니다. 글자를 줄인 뒤 저장하십시오.";
const wchar_t *const kTooLargeToSave =
    L"레이블이 저장하면 %d MB를 넘어 다시 열 수 없으므로 저장하지 않았습니다. 긴 "
    L"글자나 객체를 줄인 뒤 저장하십시오.";

// Where the next CR or LF is, from start on; npos when there is none. A plain loop: the
// library's find_first_of looks every character up in the set with a call of its own.
size_t FindLineBreak(std::wstring_view text, size_t start) {
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] == L'\r' || text[i] == L'\n')
            return i;
    return std::wstring_view::npos;
}

// No object keeps more than text::kMaxObjectText characters of a text, and a file writes none
// of them in more than ten (the longest escape, "\semicolon"). A longer field is cut to that
// (with room to spare) before the line is read: what the object keeps is the same, and a
// huge text costs no more than its first part.
constexpr size_t kMaxFieldChars = 11 * static_cast<size_t>(text::kMaxObjectText);

void BoundFields(std::wstring &line) {
    if (line.size() <= kMaxFieldChars)
        return;
    std::wstring bounded;
    const std::wstring_view whole = line;
    for (size_t start = 0;;) {
        const size_t comma = whole.find(L',', start);
        const size_t end = comma == std::wstring_view::npos ? whole.size() : comma;
        bounded.append(whole.substr(start, std::min(end - start, kMaxFieldChars)));
        if (comma == std::wstring_view::npos)
            break;
        bounded += L',';
        start = comma + 1;
    }
    line = std::move(bounded);
}

// Whatever a type wrote, a line break never reaches the file inside a line.
void KeepOnOneLine(CString &line) {
    if (FindLineBreak(line.str(), 0) == std::wstring_view::npos)
        return;
    line.Replace(L"\r\n", L"\\newline");
    line.Replace(L"\r", L"\\newline");
    line.Replace(L"\n", L"\\newline");
}

// What the user knows an object by: what the drawing menu calls its type.
CString TypeName(const CString &keyword) {
    static const struct {
        const wchar_t *keyword;
        const wchar_t *name;
    } kNames[] = {{L"text", L"글자"},      {L"barcode", L"바코드"}, {L"qrcode", L"QR코드"},
                  {L"picture", L"이미지"}, {L"line", L"선"},        {L"rect", L"사각형"}};
    for (const auto &n : kNames)
        if (keyword == n.keyword)
            return n.name;
    return keyword;
}

// Where the object's property dialog shows it: left and top in millimetres, one pixel in.
CString Position(const CDiagramEntity &obj) {
    auto mm = [](double pixels) {
        const double value = g_screenDpi > 0 ? (pixels - 1) * kMillimetresPerInch / g_screenDpi : 0.0;
        return CString(platform::FormatFixed(RoundTo2Decimals(value), 2));
    };
    return FormatString(L"좌 %s mm, 상 %s mm", mm(obj.GetLeft()).c_str(), mm(obj.GetTop()).c_str());
}

// The first words of a text, on one line, for a message.
CString FirstWords(CString text) {
    constexpr int kShown = 20;
    text.Replace(L"\r\n", L" ");
    text.TrimLeft();
    if (text.GetLength() <= kShown)
        return text;
    CString words = text.Left(kShown);
    words.TrimRight();
    return words + L"…";
}

using core::kMaxLabelFileBytes;

// How many copies aside the open names by their paths; any more are counted. A handful is
// enough for the user to find them by, and the message stays one the screen can show.
constexpr size_t kNamedCopies = 5;

// What the user is told of the copies aside that the user's saves of the label left when
// they were killed half-way; empty when there are none.
CString InterruptedSaveNote(const std::string &path) {
    const platform::InterruptedSaveCopies found = platform::CopiesLeftByInterruptedSaves(path, kNamedCopies);
    CString copies;
    for (const std::string &copy : found.named)
        copies += (copies.IsEmpty() ? L"" : L"\n") + CString(copy);
    if (found.more > 0)
        copies += L"\n" + FormatString(kMoreCopies, found.more);
    return copies.IsEmpty() ? CString() : FormatString(kInterruptedSave, copies.c_str());
}

// What a pair of sides holds: their objects and undo steps.
size_t LabelBytes(const CDiagramEntityContainer *sides) {
    size_t bytes = 0;
    for (int i = 0; i < 2; ++i)
        bytes += sides[i].GetObjectBytes() + sides[i].GetUndoBytes();
    return bytes;
}

CString FileTitle(const CString &path) {
    const int slash = path.ReverseFind(L'/');
    CString name = path.Mid(slash + 1);
    return name;
}

} // namespace

CTabrinoDoc::CTabrinoDoc(CDocumentPrompt *prompt) : m_prompt(prompt), m_title(kUntitledText) {}

CTabrinoDoc::~CTabrinoDoc() = default;

void CTabrinoDoc::ShowMessage(const CString &text) {
    if (m_prompt)
        m_prompt->ShowMessage(text);
}

void CTabrinoDoc::SetPathName(const CString &path) {
    m_pathName = path;
    m_title = FileTitle(path);
}

void CTabrinoDoc::ClearPathName() {
    m_pathName.Empty();
    m_title = kUntitledText;
}

size_t CTabrinoDoc::HeldBytes() const {
    return LabelBytes(m_sides) + m_fileBytes.Capacity();
}

void CTabrinoDoc::ForgetLabel(size_t held) {
    ClearPathName();
    ReleaseSaveRoom();
    platform::ReturnFreedMemory(held);
}

void CTabrinoDoc::ReleaseSaveRoom() {
    m_fileBytes.Release();
    m_lastStoredBytes = 0;
}

BOOL CTabrinoDoc::OnNewDocument() {
    if (!SaveModifiedSides())
        return FALSE;
    const size_t held = HeldBytes();
    m_modified = FALSE;
    m_sides[0].Clear();
    m_sides[1].Clear();
    ForgetLabel(held);
    return TRUE;
}

BOOL CTabrinoDoc::OnOpenDocument(const CString &path) {
    CString ending = path;
    ending.MakeUpper();
    if (ending.Right(3) != L"LID") {
        ShowMessage(kUnknownFileType);
        return FALSE;
    }
    const CString pathBefore = m_pathName;
    const CString titleBefore = m_title;
    if (!SaveModifiedSides())
        return FALSE;

    // The file is read a piece at a time as its lines are read: a label of 64 MB never sits
    // whole in memory beside the objects made of it. It is the file a save of the path writes:
    // a link the save would not follow (another user's in a shared folder) is not followed to
    // read the label either.
    std::string why;
    const std::string utf8Path = path.ToUtf8();
    const platform::FileHandle file = platform::OpenSavedFile(utf8Path, &why);
    uint64_t size = 0;
    LoadReport report;
    bool loaded = false;
    size_t gone = 0; // what the label replaced, or a read that failed, held
    if (file.IsOpen() && platform::SizeWithin(file.Get(), utf8Path, kMaxLabelFileBytes, size, &why)) {
        core::LabelFileLines lines(
            [fd = file.Get()](char *to, size_t room) -> std::ptrdiff_t { return ::read(fd, to, room); },
            kMaxLabelFileBytes, size);
        // Read into a fresh pair and swap it in: nothing the user had is touched until the
        // whole file has been read.
        CDiagramEntityContainer fresh[2];
        try {
            report = Load(lines, fresh);
            loaded = true;
        } catch (const std::bad_alloc &) {
            why = utf8Path + ": " + platform::FileReason(platform::FileProblem::OutOfMemory);
        }
        if (lines.Failed()) {
            why = utf8Path + ": " + lines.Why();
            loaded = false;
        } else if (loaded) {
            for (int i = 0; i < 2; ++i)
                m_sides[i].SwapContents(fresh[i]);
        }
        gone = LabelBytes(fresh);
    }
    // The label replaced (or what a read that failed made) has gone with the fresh pair, and
    // the room the replaced label's saves kept goes with it: all it held goes back to the
    // system.
    if (loaded) {
        gone += m_fileBytes.Capacity();
        ReleaseSaveRoom();
    }
    platform::ReturnFreedMemory(gone);
    // A save killed while it wrote the file in place may have left it cut short; the copy it
    // made of the label first is what the user needs then, whatever the read made of the file.
    const CString interrupted = InterruptedSaveNote(utf8Path);
    auto withNote = [&](CString message) {
        if (interrupted.IsEmpty())
            return message;
        return message.IsEmpty() ? interrupted : message + L"\n\n" + interrupted;
    };
    if (!loaded) {
        if (m_pathName == pathBefore)
            m_title = titleBefore;
        ShowMessage(withNote(CString(kFailedToOpen) + L"\n" + CString(why)));
        return FALSE;
    }

    SetPathName(path);
    m_modified = FALSE;
    // The document keeps the file's name, so a save would replace the file with what is
    // shown: the user hears what was left out before that can happen.
    CString message;
    if (report.noUtf16Text) {
        message = FormatString(kNoUtf16Text, report.unreadLines);
    } else if (report.unreadLines > 0 || report.damagedPlaces > 0) {
        if (report.unreadLines > 0)
            message += FormatString(kUnreadLines, report.unreadLines);
        if (report.tooManyObjects)
            message += FormatString(kTooManyObjects, core::kMaxLabelObjects);
        if (report.damagedPlaces > 0)
            message += FormatString(kDamagedPlaces, report.damagedPlaces);
        message += kSavesWhatIsShown;
    }
    message = withNote(message);
    if (!message.IsEmpty())
        ShowMessage(message);
    return TRUE;
}

LoadReport CTabrinoDoc::LoadFromBytes(const std::string &bytes, CDiagramEntityContainer *sides) {
    core::LabelFileLines lines(bytes);
    return Load(lines, sides);
}

LoadReport CTabrinoDoc::Load(core::LabelFileLines &lines, CDiagramEntityContainer *sides) {
    LoadReport report;
    // Paper sizes carry over unless the file sets them.
    for (int i = 0; i < 2; ++i) {
        sides[i].Clear();
        sides[i].SetPaperSize(m_sides[i].GetPaperSize());
    }
    // One line's room for the whole read: a long line is decoded into it, not into a new
    // string of its own.
    CString line;
    std::wstring &read = line.str();

    if (!lines.Next(read) && lines.Bytes() == 0)
        return report; // an empty file is an empty label (a file of NULs is not)

    lines.Next(read);
    const CString paper(read);
    // A "paper:" line that does not hold a size leaves the paper as it was, without a word.
    // Any other line here is taken for the paper line and is not shown either.
    int width = 0, height = 0, dropped = 0;
    const bool unknownPaper = paper.Left(6) != L"paper:";
    if (unknownPaper) {
        dropped += !paper.IsEmpty();
    } else if (ParsePaperString(paper, &width, &height)) {
        sides[0].SetPaperSize(CSize(width, height));
    }

    int current = 0;
    BOOL switchSide = TRUE;
    int largestGroup = 0;
    int objects = 0;
    while (lines.Next(read) && !read.empty()) {
        BoundFields(read);
        if (!sides[current].FromLine(line)) {
            // Every object costs at every paint: past the bound the objects are left out
            // (and counted), so the label stays workable.
            report.tooManyObjects |= objects == core::kMaxLabelObjects;
            CDiagramEntity *obj = objects < core::kMaxLabelObjects ? CreateEntityFromString(line) : nullptr;
            if (obj) {
                largestGroup = std::max(largestGroup, obj->GetGroup());
                report.damagedPlaces += obj->GetReadFaults();
                sides[current].Add(obj);
                ++objects;
            } else {
                ++dropped;
            }
            continue;
        }
        // Every second paper line starts the next side; there are only two.
        switchSide = !switchSide;
        if (switchSide && current < 1) {
            ++current;
            sides[current].FromLine(line);
        }
    }
    // An empty line ends the read: what follows it is left out as well.
    while (lines.Next(read))
        dropped += !read.empty();
    // Told once the whole file is read: a read that fails says only that.
    if (lines.Failed())
        return report;
    core::ReserveGroupId(largestGroup);
    if (!lines.HoldsUtf16LeText()) {
        report.noUtf16Text = true;
        report.unreadLines = lines.ByteLines();
    }
    // A file that holds no UTF-16LE text has no paper line either; the one message about
    // that file says so.
    if (unknownPaper && !report.noUtf16Text)
        ShowMessage(kUnknownPaper);

    sides[0].SetModified(FALSE);
    sides[1].SetModified(FALSE);
    if (!report.noUtf16Text)
        report.unreadLines = dropped;
    return report;
}

void CTabrinoDoc::WriteLine(CArchive &archive, CString line) {
    archive.WriteString(line);
}

CTabrinoDoc::StoreOutcome CTabrinoDoc::Store(CArchive &archive, size_t limit, bool checkTexts,
                                             CString *refusal) {
    auto put = [&](CString line) {
        KeepOnOneLine(line);
        WriteLine(archive, std::move(line));
        archive.WriteString(L"\r\n");
        return archive.GetLength() <= limit;
    };
    if (!put(kHeaderLine) || !put(m_sides[0].ToLine()))
        return StoreOutcome::TooLarge;
    for (int i = 0; i < m_sides[0].GetSize(); ++i) {
        CDiagramEntity *obj = m_sides[0].GetAt(i);
        CString line = obj->ToLine();
        // No text reads back longer than the line it is written in: a line within the bound
        // is passed at a glance.
        if (checkTexts && line.GetLength() > text::kMaxObjectText) {
            if (const std::optional<CString> text = obj->TextAnOpenWouldCut()) {
                if (refusal)
                    *refusal = FormatString(kTextTooLongToSave, TypeName(obj->GetType()).c_str(),
                                            Position(*obj).c_str(), FirstWords(*text).c_str(),
                                            text->GetLength(), text::kMaxObjectText);
                return StoreOutcome::TextTooLong;
            }
        }
        if (!put(std::move(line)))
            return StoreOutcome::TooLarge;
    }
    return StoreOutcome::Stored;
}

std::string CTabrinoDoc::StoreToBytes() {
    CArchive archive;
    Store(archive, SIZE_MAX, false, nullptr);
    return archive.GetBytes();
}

BOOL CTabrinoDoc::MayReplace(const CString &path, platform::WriteOptions &options) {
    switch (platform::ExamineSaveTarget(path.ToUtf8())) {
    case platform::SaveTarget::ReadOnly:
        if (!m_prompt || m_prompt->AskYesNo(FormatString(kReplaceReadOnly, FileTitle(path).c_str())) != IDYES)
            return FALSE;
        options.replaceReadOnly = true;
        return TRUE;
    case platform::SaveTarget::OthersReadOnly:
        // Replacing it would make it ours; writing it is not ours to do.
        ShowMessage(FormatString(kReadOnlyOfOthers, FileTitle(path).c_str()));
        return FALSE;
    default:
        return TRUE;
    }
}

size_t CTabrinoDoc::StoredSize(size_t limit) {
    CArchive archive;
    Store(archive, limit, false, nullptr);
    return archive.GetLength();
}

BOOL CTabrinoDoc::OnSaveDocument(const CString &path) {
    // A label is never written larger than an open reads, nor with a text longer than it
    // keeps: that would lock the user out of their own file, or lose at the next open what
    // the user sees now. Each line is built once, checked and kept in text reserved for the
    // whole file, before a byte is written.
    if (m_sides[0].GetSize() > core::kMaxLabelObjects) {
        ShowMessage(FormatString(kTooManyToSave, m_sides[0].GetSize(), core::kMaxLabelObjects));
        return FALSE;
    }
    CArchive &archive = m_fileBytes;
    archive.Clear();
    archive.Reserve(StoreRoom());
    CString refusal;
    switch (Store(archive, kMaxLabelFileBytes, true, &refusal)) {
    case StoreOutcome::TooLarge:
        ShowMessage(FormatString(kTooLargeToSave, static_cast<int>(kMaxLabelFileBytes >> 20)));
        return FALSE;
    case StoreOutcome::TextTooLong:
        ShowMessage(refusal);
        return FALSE;
    case StoreOutcome::Stored:
        break;
    }
    m_lastStoredBytes = archive.GetLength();
    platform::WriteOptions options;
    if (!MayReplace(path, options))
        return FALSE;
    platform::WriteFailure failure;
    if (!platform::WriteFileSafely(path.ToUtf8(), archive.GetBytes(), options, &failure)) {
        if (!failure.linkNotFollowed.empty()) {
            ShowMessage(FormatString(kLinkNotFollowed, CString(failure.linkNotFollowed).c_str()));
            return FALSE;
        }
        CString text = CString(kFailedToSave) + L"\n" + path + L": " + CString(failure.why);
        if (!failure.keptCopy.empty())
            text += L"\n" + FormatString(kOldFileKept, CString(failure.keptCopy).c_str());
        ShowMessage(text);
        return FALSE;
    }
    m_sides[0].SetModified(FALSE);
    m_modified = FALSE;
    SetPathName(path);
    return TRUE;
}

size_t CTabrinoDoc::StoreRoom() const {
    // About what the lines take, so that the bytes are built in one piece of memory, not grown
    // into (which would copy them and take fresh memory at every step): what the objects
    // hold (a long text, two bytes a character, is written as the title and as the data,
    // which it holds once while they are the same), or what the last save took if that was
    // more, with room for some growth. The same room for the same label: a save after
    // another takes no new memory.
    constexpr size_t kBytesPerObject = 640;
    const size_t guess =
        (static_cast<size_t>(m_sides[0].GetSize()) + 2) * kBytesPerObject + m_sides[0].GetObjectBytes();
    const size_t room = std::max(guess, m_lastStoredBytes);
    return std::min(room + room / 8, kMaxLabelFileBytes);
}

BOOL CTabrinoDoc::DoSave(const CString &path, BOOL replace) {
    CString target = path;
    if (target.IsEmpty()) {
        if (!m_prompt)
            return FALSE;
        CString proposed = m_title;
        if (!m_prompt->AskSavePath(proposed, target) || target.IsEmpty())
            return FALSE;
    }
    const CString oldPath = m_pathName;
    const CString oldTitle = m_title;
    if (!OnSaveDocument(target))
        return FALSE;
    if (!replace) {
        // A copy: the document keeps its own name.
        m_pathName = oldPath;
        m_title = oldTitle;
    } else if (m_saved) {
        m_saved(m_pathName);
    }
    return TRUE;
}

BOOL CTabrinoDoc::DoFileSave() {
    return DoSave(m_pathName);
}

BOOL CTabrinoDoc::SaveModified() {
    if (!m_modified)
        return TRUE;
    // The file the label is in, or the one a save would propose for it.
    const CString name = !m_pathName.IsEmpty()
                             ? FileTitle(m_pathName)
                             : FileNameForTitle(m_title.IsEmpty() ? CString(kUntitledText) : m_title);
    const CString question = FormatString(L"Save changes to %s", name.c_str());
    // Without anyone to ask, nothing is thrown away.
    const int answer = m_prompt ? m_prompt->AskYesNoCancel(question) : IDCANCEL;
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES && !DoFileSave())
        return FALSE;
    return TRUE;
}

BOOL CTabrinoDoc::SaveModifiedSides() {
    for (auto &side : m_sides) {
        if (!side.IsModified())
            continue;
        m_modified = TRUE;
        if (!SaveModified()) {
            m_modified = FALSE;
            return FALSE;
        }
        m_title = kUntitledText;
        m_modified = FALSE;
        return TRUE;
    }
    return TRUE;
}

BOOL CTabrinoDoc::CanCloseFrame() {
    if (!SaveModifiedSides())
        return FALSE;
    return SaveModified();
}

void CTabrinoDoc::OnCloseDocument() {
    core::CloseDataSource();
}

void CTabrinoDoc::PreCloseFrame() {
    core::CloseDataSource();
}
