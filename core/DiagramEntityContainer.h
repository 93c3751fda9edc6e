// One side of a label: its objects (list order is the z-order, index 0 backmost), the
// paper size, the undo snapshots, the modified flag and the internal clipboard.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "core/DiagramEntity.h"
#include "platform/MfcString.h"
#include "platform/Types.h"

class CWnd;
// Reads "paper:<width>,<height>;" (line 2 of a file). Answers FALSE and writes nothing
// when the line is not one.
BOOL ParsePaperString(const CString &line, int *width, int *height);

class CDiagramEntityContainer;

using EntityList = std::vector<std::unique_ptr<CDiagramEntity>>;

namespace core {
// A copy of an object as an undo snapshot holds it: never changed, shared by every snapshot
// in which the object had not changed.
using SharedEntity = std::shared_ptr<const CDiagramEntity>;
// A run of consecutive objects of a snapshot; a run in which nothing changed is shared with
// the snapshot before, so a step costs the objects it changed and the runs that hold them.
struct UndoRun {
    std::vector<SharedEntity> objects;
};
// All objects of a snapshot in list order, in runs of up to kUndoRunLength; a snapshot equal
// to the one before it shares the whole list.
struct UndoObjects {
    std::vector<std::shared_ptr<const UndoRun>> runs;
    size_t count = 0;
};
constexpr size_t kUndoRunLength = 64;
// The copy at an index of the list.
const SharedEntity &EntryAt(const UndoObjects &list, size_t index);
// The bytes of copies, runs and snapshots one side's history holds; whatever lets go of
// the last share of a piece counts it off.
struct UndoLedger {
    size_t bytes = 0;
};
// The undo history of a side is kept under this many bytes: past it the oldest steps go.
inline constexpr size_t kDefaultUndoBudget = size_t(256) << 20;
} // namespace core

// A snapshot of a side for undo: copies of all objects (with their groups) and the paper.
class CUndoItem {
public:
    int GetCount() const { return objects ? static_cast<int>(objects->count) : 0; }
    // The copy of the object at index, or null outside the list.
    const CDiagramEntity *GetAt(int index) const;
    const core::SharedEntity &SharedAt(int index) const;

    std::shared_ptr<const core::UndoObjects> objects;
    CSize paperSize;
};

// The internal clipboard: clones of what was copied, kept until the next copy.
class CDiagramClipboardHandler {
public:
    CDiagramClipboardHandler() = default;
    ~CDiagramClipboardHandler();
    CDiagramClipboardHandler(const CDiagramClipboardHandler &) = delete;
    CDiagramClipboardHandler &operator=(const CDiagramClipboardHandler &) = delete;

    void Copy(CDiagramEntity *obj);
    void Paste(CDiagramEntityContainer *side);
    void CopySelected(CDiagramEntityContainer *side);
    int GetCount() const;
    void Clear();
    const EntityList &GetData() const;

private:
    EntityList m_objects;
};

class CDiagramEntityContainer {
public:
    explicit CDiagramEntityContainer(CDiagramClipboardHandler *clipboard = nullptr);
    ~CDiagramEntityContainer();
    CDiagramEntityContainer(const CDiagramEntityContainer &) = delete;
    CDiagramEntityContainer &operator=(const CDiagramEntityContainer &) = delete;

    // "paper:%i,%i;"
    CString ToLine() const;
    // Reads a paper line; FALSE (and nothing changed) for anything else.
    BOOL FromLine(const CString &line);
    // Each object's export text; nothing in the program asks for it.
    void ExportText(std::vector<CString> &out, UINT format);
    // Replaces the clipboard handler in use; nothing in the program replaces it.
    void SetClipboard(CDiagramClipboardHandler *clipboard);
    CDiagramClipboardHandler *GetClipboard() const;

    CDiagramEntity *GetAt(int index) const;
    // Takes ownership; the object becomes frontmost.
    void Add(CDiagramEntity *obj);
    void RemoveAt(int index);
    void RemoveAll();
    void DeleteSelected();
    void RemoveObject(CDiagramEntity *obj);
    void SelectAll();
    void UnselectAll();

    void Undo();
    // One snapshot per call. Objects that did not change since the snapshot before share
    // its copies; the oldest snapshots go once the history holds more than its budget (the
    // newest one stays whatever it holds). When memory runs out, the oldest snapshots go
    // until this one can be taken; with none left to give, no snapshot is taken.
    void PushUndo();
    void ClearUndoStack();
    // The most bytes the history may hold, and what it holds now.
    void SetUndoBudget(size_t bytes);
    size_t GetUndoBudget() const { return m_undoBudget; }
    size_t GetUndoBytes() const { return m_undoLedger->bytes; }
    // What the side's objects hold (their HeldBytes).
    size_t GetObjectBytes() const;
    // The snapshot at index (0 the oldest), or null.
    const CUndoItem *GetUndoItem(int index) const;

    // A group id no object of this side carries (nor any in taken): the next id of the
    // run, or the smallest free one once the run has reached the largest int.
    int UnusedGroupId(const std::vector<int> &taken = {}) const;
    void Group();
    void Ungroup();

    // A side never holds more objects than a label file brings in: a duplicate or a paste
    // that would take it past that adds nothing (the editor tells the user why).
    int RoomForObjects() const;
    void DuplicateSelected(CDiagramEntity *obj);
    void Cut(CDiagramEntity *obj);
    void Copy(CDiagramEntity *obj);
    void MoveForward(CDiagramEntity *obj);
    void MoveBackward(CDiagramEntity *obj);
    void BringToFront(CDiagramEntity *obj);
    void SendToBack(CDiagramEntity *obj);
    void Paste();
    void CopySelected();
    int GetPasteCount();
    void ClearClipboard();

    // Offers the command to each object (only selected ones when selectedOnly) until one
    // answers TRUE.
    void BroadcastCommand(int command, BOOL selectedOnly, CDiagramEntity *sender, CWnd *from);

    // Objects and undo snapshots go; the paper size stays.
    void Clear();
    void SetPaperSize(CSize size) { m_paperSize = size; }
    CSize GetPaperSize() const { return m_paperSize; }
    BOOL IsModified() const { return m_modified; }
    void SetModified(BOOL modified) { m_modified = modified; }
    void SetUndoDepth(int depth) { m_undoDepth = depth; }
    int GetUndoDepth() const { return m_undoDepth; }
    int GetSize() const { return static_cast<int>(m_objects.size()); }
    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetSelectCount() const;
    // Smallest x and y over all edges (from 2000), and the extent from there.
    CSize GetStartPoint() const;
    CSize GetTotalSize() const;
    // Drops the newest snapshot without applying it. Nothing calls it.
    void PopUndo();

    // Exchanges objects, undo history, paper size and modified flag with another side;
    // the clipboards stay where they are. The document loads into a fresh side and swaps
    // it in only when the whole file has been read.
    void SwapContents(CDiagramEntityContainer &other);

protected:
    int Find(const CDiagramEntity *obj) const;
    void Swap(int index1, int index2);
    void SetAt(int index, std::unique_ptr<CDiagramEntity> obj);
    CDiagramClipboardHandler *Clipboard();

private:
    std::unique_ptr<CUndoItem> TakeSnapshot();
    void DropOldestUndo();
    void DropNewestUndo();
    core::SharedEntity ShareCopy(const CDiagramEntity &obj);

    EntityList m_objects;
    std::deque<std::unique_ptr<CUndoItem>> m_undo;
    int m_undoDepth = 0;
    size_t m_undoBudget = core::kDefaultUndoBudget;
    std::shared_ptr<core::UndoLedger> m_undoLedger = std::make_shared<core::UndoLedger>();
    // What the side was last taken as or restored from, and the object each of its copies
    // was taken of, in the same order: the next snapshot takes from it what has not changed.
    std::shared_ptr<const core::UndoObjects> m_lastShot;
    std::vector<const CDiagramEntity *> m_shotKeys;
    CSize m_paperSize;
    CDiagramClipboardHandler *m_clipboard = nullptr;
    CDiagramClipboardHandler m_ownClipboard;
    BOOL m_modified = FALSE;
};

namespace core {
// Paper sizes read from a file are held below this many pixels.
constexpr int kMaxPaperPixels = 100000;
} // namespace core
