// CTabrinoDoc: the label document. It owns the two label sides (front and back) and reads
// and writes them as a .LID file: UTF-16LE text without byte-order mark, CR LF after
// every line, the header, the paper line of side 0, then one line per object of side 0.
// The application shell drives it (new, open, save) and answers its questions through
// a CDocumentPrompt.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/DiagramEntityContainer.h"
#include "platform/Archive.h"
#include "platform/FileWriting.h"
#include "platform/MfcString.h"
#include "platform/Types.h"

// Where the document talks to the user.
class CDocumentPrompt {
public:
    virtual ~CDocumentPrompt() = default;
    // A message box with an OK button and no caption.
    virtual void ShowMessage(const CString &text) = 0;
    // A Yes/No/Cancel question; answers IDYES, IDNO or IDCANCEL.
    virtual int AskYesNoCancel(const CString &text) = 0;
    // A Yes/No question; answers IDYES or IDNO. A prompt that cannot ask says no.
    virtual int AskYesNo(const CString &) { return IDNO; }
    // Asks where to save a document that has no path yet (proposed holds the document's
    // title); FALSE when the user cancels.
    virtual BOOL AskSavePath(const CString &proposed, CString &path) = 0;
};

// What a read left out of the label: lines that no type accepted, lines after an empty line
// that ended the read and objects past the most a label holds, or, for a file that holds no
// UTF-16LE text at all, every line. And what it read although it was damaged: object lines
// cut short, number fields that hold no number, texts cut to the longest an object keeps.
struct LoadReport {
    int unreadLines = 0;
    int damagedPlaces = 0;
    bool tooManyObjects = false; // some of the unread lines are objects past the bound
    bool noUtf16Text = false;
};

namespace core {
// The largest label file read, and so the largest written. Far beyond any label (2,000
// objects take about 0.5 MB); a larger file is not one of ours.
constexpr size_t kMaxLabelFileBytes = 64 * 1024 * 1024;
// The most objects a label file brings in (both sides together). Far beyond any real label,
// and few enough that the editor draws all of them within a tenth of a second.
constexpr int kMaxLabelObjects = 2000;
} // namespace core

namespace core {
class LabelFileLines;
}

class CTabrinoDoc {
public:
    explicit CTabrinoDoc(CDocumentPrompt *prompt = nullptr);
    virtual ~CTabrinoDoc();
    CTabrinoDoc(const CTabrinoDoc &) = delete;
    CTabrinoDoc &operator=(const CTabrinoDoc &) = delete;

    void SetPrompt(CDocumentPrompt *prompt) { m_prompt = prompt; }
    CDocumentPrompt *GetPrompt() const { return m_prompt; }

    // New: after the save prompt, an untitled empty label (paper sizes stay).
    BOOL OnNewDocument();
    // Open: refuses any ending but "LID", asks to save changes, then loads the file.
    // A failed load changes nothing: sides, path, title and flags stay as they were. When
    // the file had lines the label cannot show, the user is told once how many, and that
    // saving writes only what is shown. In the same message, also when the load failed: the
    // copies aside of the label that the user's saves killed half-way left (platform::
    // CopiesLeftByInterruptedSaves), the first few by their full paths and how many more;
    // nothing is deleted or restored.
    BOOL OnOpenDocument(const CString &path);
    // Writes the file as platform::WriteFileSafely does (the old file stays whole until the
    // new one is complete; owner, mode, links, ACL and attributes are kept). A label the open
    // would not read back whole (more objects than it brings in, a file larger than it reads,
    // a text longer than an object keeps) is refused with a message before a byte is
    // written. A file its mode makes read-only is replaced only when the user agrees, whoever
    // runs the program; another user's that the user may not write is not. A link that another
    // user made in a shared folder is not followed: the user is told and nothing is written.
    // The flags clear and the document takes the path only when the file was written.
    BOOL OnSaveDocument(const CString &path);
    // Save to the current path, or ask for one first.
    BOOL DoFileSave();
    // Saves to path, or asks for one when it is empty (Save As). With replace the document
    // takes the file's name and the saved handler hears of it.
    BOOL DoSave(const CString &path, BOOL replace = TRUE);
    // Who hears of every file the document is saved under and takes the name of (Save, Save
    // As, the save question's Yes): the recent-file list, as for opened files.
    void SetSavedHandler(std::function<void(const CString &path)> handler) { m_saved = std::move(handler); }
    // The "Save changes?" question when the document's own flag is set.
    BOOL SaveModified();
    // Raises the save question for the first modified side.
    BOOL SaveModifiedSides();
    BOOL CanCloseFrame();
    void OnCloseDocument();
    void PreCloseFrame();

    // Side 0; side 1 follows it directly.
    CDiagramEntityContainer *GetLabelSides() { return m_sides; }
    CDiagramEntityContainer &GetSide(int index) { return m_sides[index]; }

    BOOL IsModified() const { return m_modified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_modified = modified; }
    const CString &GetPathName() const { return m_pathName; }
    // Takes the path and names the document after the file.
    void SetPathName(const CString &path);
    // Forgets the path: the document is untitled again.
    void ClearPathName();
    // What the label holds: the objects of both sides, their undo steps and the room kept
    // for the file's bytes.
    size_t HeldBytes() const;
    // New, after the editor has deleted the label's objects and undo steps; held is what the
    // label held before (HeldBytes). The document forgets the label it had, its path and the
    // room its saves kept for the file's bytes, and what the label held goes back to the
    // system.
    void ForgetLabel(size_t held);
    const CString &GetTitle() const { return m_title; }
    void SetTitle(const CString &title) { m_title = title; }

    // Writes one line's characters to the archive as they are, without a line end (the
    // callers add CR LF); a line of any length is written whole. Every line of the file
    // goes through here.
    virtual void WriteLine(CArchive &archive, CString line);

    // The file's bytes for the current sides, and the reading of such bytes into the
    // given pair of sides (the document's own pair is not touched).
    std::string StoreToBytes();
    // The size of those bytes, counted no further than the first line that passes limit.
    size_t StoredSize(size_t limit);
    LoadReport LoadFromBytes(const std::string &bytes, CDiagramEntityContainer *sides);

private:
    // Reads the lines into the pair of sides; after a read that failed, what it made is not
    // the file's label (lines.Failed()).
    LoadReport Load(core::LabelFileLines &lines, CDiagramEntityContainer *sides);
    enum class StoreOutcome {
        Stored,
        TooLarge,    // the file passed the limit at the last line written
        TextTooLong, // an object holds a text longer than an open keeps
    };
    // Writes the file's lines into the archive, each built once, and stops at the first line
    // that takes the archive past limit or, with checkTexts, at the first object line with a
    // text an open would cut (*refusal then names the object and the text).
    StoreOutcome Store(CArchive &archive, size_t limit, bool checkTexts, CString *refusal);
    // The room to reserve for the file's bytes.
    size_t StoreRoom() const;
    // The room kept for the file's bytes goes back, with what it was sized from.
    void ReleaseSaveRoom();
    void ShowMessage(const CString &text);
    // Asks before a read-only file is replaced; FALSE when it must not be.
    BOOL MayReplace(const CString &path, platform::WriteOptions &options);

    CDiagramEntityContainer m_sides[2];
    CDocumentPrompt *m_prompt = nullptr;
    BOOL m_modified = FALSE;
    CString m_pathName;
    CString m_title;
    std::function<void(const CString &path)> m_saved;
    // The file's bytes as the last save of this label built them; the next save builds its
    // bytes in the same memory, which a large label then need not take from the system
    // again. They go with the label: New and Open give the room back.
    size_t m_lastStoredBytes = 0;
    CArchive m_fileBytes;
};

// The framework's texts the document shows.
extern const wchar_t *const kUntitledText;

// The name of the file a label that has none is saved as: its title, ending in ".LID".
CString FileNameForTitle(const CString &title);
