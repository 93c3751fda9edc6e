/*
 * One side of a label: owns its objects in z-order, keeps undo snapshots under a byte budget and
 * works with an internal clipboard that holds offset clones. PushUndo calls TakeSnapshot, which
 * reuses copies and whole runs from the previous snapshot (m_lastShot, with m_shotKeys naming the
 * object each copy came from) wherever nothing changed. Every shared piece is counted on the
 * side's ledger through its deleter, and each undo item is counted on it directly, so GetUndoBytes
 * drops as pieces are let go. Undo restores clones of the newest snapshot and makes it the base
 * for the next one. Paste gives each copied group a fresh id.
 */
#include "core/DiagramEntityContainer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "core/TabrinoDoc.h"
#include "platform/Numbers.h"
#include "text/FieldTokenizer.h"

namespace {

// A clone that keeps its source's group: undo snapshots and the clipboard's selection copy.
std::unique_ptr<CDiagramEntity> CloneWithGroup(const CDiagramEntity &source) {
    std::unique_ptr<CDiagramEntity> clone(source.Clone());
    clone->SetGroup(source.GetGroup());
    return clone;
}

// What the allocator and a shared count (with its deleter) add to each piece the history
// holds.
constexpr size_t kPieceOverhead = 80;
// Items are not shared, so they are counted on and off the ledger directly: added when an item
// enters m_undo and subtracted whenever one leaves it.
constexpr size_t kItemBytes = sizeof(CUndoItem) + sizeof(void *) + 16;

// A piece of the history under shared ownership: counted on the side's ledger while it
// lives, counted off by whichever holder lets go of it last.
template <typename T>
std::shared_ptr<const T> Counted(std::unique_ptr<T> piece, size_t bytes,
                                 const std::shared_ptr<core::UndoLedger> &ledger) {
    // Counted first: a shared count that cannot be had lets go of the piece through the
    // deleter, which counts it off again.
    ledger->bytes += bytes;
    // The deleter holds its own share of the ledger, so a piece that outlives the side, or moves
    // to another side through SwapContents, still counts off the ledger it was counted on, and by
    // exactly the bytes it added.
    return std::shared_ptr<const T>(piece.release(), [ledger, bytes](const T *p) {
        ledger->bytes -= bytes;
        delete p;
    });
}

} // namespace

const CDiagramEntity *CUndoItem::GetAt(int index) const {
    // An item from a failed or empty snapshot has no list; it counts as 0 objects.
    if (!objects || index < 0 || static_cast<size_t>(index) >= objects->count)
        return nullptr;
    return SharedAt(index).get();
}

const core::SharedEntity &core::EntryAt(const UndoObjects &list, size_t index) {
    // There is no bounds check; callers keep index below count. Index 130 gives run 130/64 = 2,
    // slot 130%64 = 2.
    return list.runs[index / kUndoRunLength]->objects[index % kUndoRunLength];
}

const core::SharedEntity &CUndoItem::SharedAt(int index) const {
    return core::EntryAt(*objects, static_cast<size_t>(index));
}

// ---------------------------------------------------------------------------------------------
// Clipboard

CDiagramClipboardHandler::~CDiagramClipboardHandler() {
    Clear();
}

void CDiagramClipboardHandler::Copy(CDiagramEntity *obj) {
    Clear();
    if (!obj)
        return;
    std::unique_ptr<CDiagramEntity> clone(obj->Clone());
    // A single copied object always pastes ungrouped, while CopySelected keeps groups.
    clone->SetGroup(0);
    clone->Select(TRUE);
    // Stored already shifted by 10, 10. Paste clones without moving, so each paste of the same
    // content lands on the same spot beside the original.
    clone->MoveBy(10.0, 10.0);
    m_objects.push_back(std::move(clone));
}

void CDiagramClipboardHandler::CopySelected(CDiagramEntityContainer *side) {
    Clear();
    if (!side)
        return;
    for (int i = 0; i < side->GetSize(); ++i) {
        CDiagramEntity *obj = side->GetAt(i);
        if (!obj->IsSelected())
            continue;
        std::unique_ptr<CDiagramEntity> clone(obj->Clone());
        clone->Select(TRUE);
        clone->MoveBy(10.0, 10.0);
        clone->SetGroup(obj->GetGroup());
        m_objects.push_back(std::move(clone));
    }
}

void CDiagramClipboardHandler::Paste(CDiagramEntityContainer *side) {
    // All or nothing: with room for 3 and 5 on the clipboard, nothing is pasted.
    if (!side || GetCount() > side->RoomForObjects())
        return;
    // Each group copied gets one fresh id per paste, so pasted groups never merge with
    // the originals or with earlier pastes.
    std::vector<int> oldIds, newIds;
    for (const auto &obj : m_objects) {
        const int group = obj->GetGroup();
        if (group != 0 && std::find(oldIds.begin(), oldIds.end(), group) == oldIds.end()) {
            oldIds.push_back(group);
            // Ids chosen earlier in this paste are passed as taken, because no object on the side
            // carries them yet. Without that, two copied groups could get the same new id.
            newIds.push_back(side->UnusedGroupId(newIds));
        }
    }
    for (const auto &obj : m_objects) {
        // A fresh clone on each paste keeps the clipboard's own copies for later pastes; Add then
        // takes ownership of the clone.
        CDiagramEntity *clone = obj->Clone();
        int group = 0;
        const auto it = std::find(oldIds.begin(), oldIds.end(), obj->GetGroup());
        if (obj->GetGroup() != 0 && it != oldIds.end())
            group = newIds[static_cast<size_t>(it - oldIds.begin())];
        clone->SetGroup(group);
        side->Add(clone);
    }
}

int CDiagramClipboardHandler::GetCount() const {
    return static_cast<int>(m_objects.size());
}

void CDiagramClipboardHandler::Clear() {
    while (!m_objects.empty())
        m_objects.pop_back();
}

const EntityList &CDiagramClipboardHandler::GetData() const {
    return m_objects;
}

// ---------------------------------------------------------------------------------------------
// Label side

CDiagramEntityContainer::CDiagramEntityContainer(CDiagramClipboardHandler *clipboard)
    : m_clipboard(clipboard) {
    // Starts with no objects, no history and the modified flag cleared.
    Clear();
}

CDiagramEntityContainer::~CDiagramEntityContainer() {
    Clear();
}

CString CDiagramEntityContainer::ToLine() const {
    return FormatString(L"paper:%i,%i;", m_paperSize.cx, m_paperSize.cy);
}

BOOL ParsePaperString(const CString &line, int *width, int *height) {
    // Every object line is offered here first: one that does not start with the keyword is
    // refused before it is split (a line may be megabytes long).
    const std::wstring_view s = line.str();
    // Leading whitespace is skipped, so "  paper:..." still passes this quick test.
    const size_t keyword = s.find_first_not_of(L" \t\n\v\f\r");
    if (keyword == std::wstring_view::npos || s.compare(keyword, 5, L"paper") != 0)
        return FALSE;
    CFieldTokenizer tok(line, L":");
    // Exactly one colon: "paper:1,2:3" splits into three fields and is refused.
    if (tok.GetCount() != 2)
        return FALSE;
    CString key = tok[0];
    key.Trim();
    if (key != L"paper")
        return FALSE;
    CString value = tok[1];
    value.Trim();
    // The last character is cut with no check of what it is: "331,215;" becomes "331,215".
    value = value.Left(value.GetLength() - 1);
    CFieldTokenizer size(value, L",");
    if (size.GetCount() != 2)
        return FALSE;
    int w = 0, h = 0;
    // Both values start at 0. Clamping maps -5 to 0 and anything above kMaxPaperPixels to the cap.
    size.GetField(0, w);
    size.GetField(1, h);
    *width = std::clamp(w, 0, core::kMaxPaperPixels);
    *height = std::clamp(h, 0, core::kMaxPaperPixels);
    return TRUE;
}

BOOL CDiagramEntityContainer::FromLine(const CString &line) {
    int width = 0, height = 0;
    if (!ParsePaperString(line, &width, &height))
        return FALSE;
    // A zero or negative dimension, which a file's 0 or negative value reaches through the clamp,
    // replaces both values: "paper:0,100;" gives 331 by 215.
    if (width <= 0 || height <= 0) {
        width = 331;
        height = 215;
    }
    m_paperSize = CSize(width, height);
    return TRUE;
}

void CDiagramEntityContainer::ExportText(std::vector<CString> &out, UINT format) {
    for (auto &obj : m_objects)
        out.push_back(obj->ExportText(format));
}

void CDiagramEntityContainer::SetClipboard(CDiagramClipboardHandler *clipboard) {
    m_clipboard = clipboard;
}

CDiagramClipboardHandler *CDiagramEntityContainer::GetClipboard() const {
    return m_clipboard;
}

CDiagramClipboardHandler *CDiagramEntityContainer::Clipboard() {
    // Without a handler given, the side's own clipboard is used from then on. GetClipboard still
    // answers null until the first use.
    if (!m_clipboard)
        m_clipboard = &m_ownClipboard;
    return m_clipboard;
}

CDiagramEntity *CDiagramEntityContainer::GetAt(int index) const {
    if (index < 0 || index >= GetSize())
        return nullptr;
    return m_objects[static_cast<size_t>(index)].get();
}

void CDiagramEntityContainer::Add(CDiagramEntity *obj) {
    if (!obj)
        return;
    // Appended at the end, the object becomes frontmost.
    obj->SetParent(this);
    m_objects.emplace_back(obj);
    SetModified(TRUE);
}

void CDiagramEntityContainer::RemoveAt(int index) {
    if (index < 0 || index >= GetSize())
        return;
    // The erase destroys the object; any pointer still held to it dangles.
    m_objects.erase(m_objects.begin() + index);
    SetModified(TRUE);
}

void CDiagramEntityContainer::RemoveAll() {
    // Removing from an empty side leaves the modified flag alone.
    if (m_objects.empty())
        return;
    m_objects.clear();
    SetModified(TRUE);
}

void CDiagramEntityContainer::DeleteSelected() {
    // Walking backwards keeps the indices still to be visited valid as objects are removed.
    for (int i = GetSize() - 1; i >= 0; --i)
        if (m_objects[static_cast<size_t>(i)]->IsSelected())
            RemoveAt(i);
}

void CDiagramEntityContainer::RemoveObject(CDiagramEntity *obj) {
    const int index = Find(obj);
    if (index != -1)
        RemoveAt(index);
}

void CDiagramEntityContainer::SelectAll() {
    // By index: a group broadcast may run while we walk the list.
    for (int i = 0; i < GetSize(); ++i)
        GetAt(i)->Select(TRUE);
}

void CDiagramEntityContainer::UnselectAll() {
    for (int i = 0; i < GetSize(); ++i)
        GetAt(i)->Select(FALSE);
}

void CDiagramEntityContainer::Undo() {
    if (m_undo.empty())
        return;
    // The item is taken off the history and counted off at once. The local pointer keeps its
    // copies alive until they are cloned back.
    const std::unique_ptr<CUndoItem> item = std::move(m_undo.back());
    m_undo.pop_back();
    m_undoLedger->bytes -= kItemBytes;
    // RemoveAll and Add mark the side modified. Undo keeps no redo step.
    RemoveAll();
    std::vector<const CDiagramEntity *> keys;
    keys.reserve(static_cast<size_t>(item->GetCount()));
    for (int i = 0; i < item->GetCount(); ++i) {
        // The snapshot's copies stay unchanged and shared; the side gets new clones.
        std::unique_ptr<CDiagramEntity> restored = CloneWithGroup(*item->GetAt(i));
        // The clones' addresses are recorded in order, so the next TakeSnapshot finds each
        // restored object at its index, paired with the copy it was cloned from.
        keys.push_back(restored.get());
        Add(restored.release());
    }
    m_paperSize = item->paperSize;
    // The side now is what that snapshot held: the next one shares what stays so.
    m_shotKeys.swap(keys);
    // The restored snapshot becomes the base: objects left untouched before the next PushUndo
    // share its copies and runs.
    m_lastShot = item->objects;
}

core::SharedEntity CDiagramEntityContainer::ShareCopy(const CDiagramEntity &obj) {
    std::unique_ptr<CDiagramEntity> copy = CloneWithGroup(obj);
    // Counted as what the copy reports holding plus the allocator and shared-count overhead.
    const size_t bytes = copy->HeldBytes() + kPieceOverhead;
    return Counted(std::move(copy), bytes, m_undoLedger);
}

std::unique_ptr<CUndoItem> CDiagramEntityContainer::TakeSnapshot() {
    const size_t count = m_objects.size();
    const core::UndoObjects *last = m_lastShot.get();
    // Where each object was in the last snapshot: mostly where it is now; looked up by the
    // object only once the list has changed its order or length.
    std::unordered_map<const CDiagramEntity *, size_t> lastPlace;
    auto lastCopyOf = [&](const CDiagramEntity *obj, size_t i) -> const core::SharedEntity * {
        if (!last)
            return nullptr;
        // The usual case: the same object at the same index as last time, found without building
        // the map.
        if (i < m_shotKeys.size() && m_shotKeys[i] == obj)
            return &core::EntryAt(*last, i);
        // The address map is built at most once per snapshot, and only when an object has moved or
        // the length changed.
        if (lastPlace.empty())
            for (size_t k = 0; k < m_shotKeys.size(); ++k)
                lastPlace.emplace(m_shotKeys[k], k);
        const auto found = lastPlace.find(obj);
        return found != lastPlace.end() ? &core::EntryAt(*last, found->second) : nullptr;
    };

    std::vector<const CDiagramEntity *> keys;
    keys.reserve(count);
    auto list = std::make_unique<core::UndoObjects>();
    list->count = count;
    // Rounds up: 130 objects make 3 runs of 64, 64 and 2.
    list->runs.reserve((count + core::kUndoRunLength - 1) / core::kUndoRunLength);
    // The whole list can be shared only if there was a previous snapshot of the same length; any
    // rebuilt run clears this.
    bool sameList = last && last->count == count;
    for (size_t first = 0, r = 0; first < count; first += core::kUndoRunLength, ++r) {
        auto run = std::make_unique<core::UndoRun>();
        const size_t end = std::min(count, first + core::kUndoRunLength);
        run->objects.reserve(end - first);
        for (size_t i = first; i < end; ++i) {
            const CDiagramEntity &obj = *m_objects[i];
            // The copy taken last of this very object, when it still holds what the object
            // holds; a new copy otherwise.
            const core::SharedEntity *known = lastCopyOf(&obj, i);
            // An address match only finds a candidate, since a removed object's address can be
            // reused. SameAs decides whether the old copy is shared or a new counted copy is made.
            run->objects.push_back(known && obj.SameAs(**known) ? *known : ShareCopy(obj));
            keys.push_back(&obj);
        }
        // The comparison is of shared pointers, so a run is reused only when every slot holds the
        // very same copies as the previous run at that index. The freshly built run was never
        // counted and is simply let go.
        if (last && r < last->runs.size() && last->runs[r]->objects == run->objects) {
            list->runs.push_back(last->runs[r]);
            continue;
        }
        sameList = false;
        const size_t bytes =
            sizeof(core::UndoRun) + run->objects.capacity() * sizeof(core::SharedEntity) + kPieceOverhead;
        list->runs.push_back(Counted(std::move(run), bytes, m_undoLedger));
    }
    auto item = std::make_unique<CUndoItem>();
    item->paperSize = m_paperSize;
    // An unchanged side shares the previous list; an empty side after an empty snapshot also lands
    // here. The new list, never counted, is let go.
    if (sameList) {
        item->objects = m_lastShot;
    } else {
        const size_t bytes = sizeof(core::UndoObjects) +
                             list->runs.capacity() * sizeof(std::shared_ptr<const core::UndoRun>) +
                             kPieceOverhead;
        item->objects = Counted(std::move(list), bytes, m_undoLedger);
    }
    // The base changes only after everything above succeeded, so a bad_alloc thrown earlier leaves
    // the previous base and keys intact for the retry.
    m_shotKeys.swap(keys);
    m_lastShot = item->objects;
    return item;
}

void CDiagramEntityContainer::PushUndo() {
    // A depth of 0 sets no limit on the count; at the limit, the oldest step goes before the new
    // one is taken.
    if (m_undoDepth > 0 && GetUndoCount() >= m_undoDepth)
        DropOldestUndo();
    for (;;) {
        try {
            std::unique_ptr<CUndoItem> item = TakeSnapshot();
            m_undo.push_back(std::move(item));
            // Counted only once the item is in the history, matching the subtraction in the Drop
            // functions.
            m_undoLedger->bytes += kItemBytes;
            break;
        } catch (const std::bad_alloc &) {
            // What was taken of this snapshot is let go with it. With no step left to give,
            // the copies kept for sharing go too, and the edit goes on without a snapshot.
            if (m_undo.empty()) {
                m_shotKeys.clear();
                m_lastShot.reset();
                return;
            }
            DropOldestUndo();
        }
    }
    // The newest step always stays, even when it alone is over the budget. Dropping frees only
    // pieces no later snapshot or the base still shares.
    while (m_undoLedger->bytes > m_undoBudget && m_undo.size() > 1)
        DropOldestUndo();
}

void CDiagramEntityContainer::DropOldestUndo() {
    if (m_undo.empty())
        return;
    m_undo.pop_front();
    m_undoLedger->bytes -= kItemBytes;
}

void CDiagramEntityContainer::DropNewestUndo() {
    if (m_undo.empty())
        return;
    m_undo.pop_back();
    m_undoLedger->bytes -= kItemBytes;
}

void CDiagramEntityContainer::ClearUndoStack() {
    while (!m_undo.empty())
        DropNewestUndo();
    // Without a base, the next snapshot copies every object afresh.
    m_shotKeys.clear();
    m_lastShot.reset();
}

void CDiagramEntityContainer::SetUndoBudget(size_t bytes) {
    m_undoBudget = bytes;
    // A lower budget takes effect at once, again keeping at least one step.
    while (m_undoLedger->bytes > m_undoBudget && m_undo.size() > 1)
        DropOldestUndo();
}

const CUndoItem *CDiagramEntityContainer::GetUndoItem(int index) const {
    if (index < 0 || index >= GetUndoCount())
        return nullptr;
    return m_undo[static_cast<size_t>(index)].get();
}

void CDiagramEntityContainer::PopUndo() {
    DropNewestUndo();
}

int CDiagramEntityContainer::UnusedGroupId(const std::vector<int> &taken) const {
    auto used = [&](int id) {
        return std::find(taken.begin(), taken.end(), id) != taken.end() ||
               std::any_of(m_objects.begin(), m_objects.end(),
                           [id](const auto &o) { return o->GetGroup() == id; });
    };
    // The id from GetNewGroupId is used when neither the side nor taken has it.
    int id = GetNewGroupId();
    if (!used(id))
        return id;
    // The counter stops at the largest int (a file can hold it): take the smallest free id.
    for (id = 1; used(id); ++id) {
    }
    return id;
}

void CDiagramEntityContainer::Group() {
    // All selected objects join one new group, replacing any group they had.
    const int id = UnusedGroupId();
    for (auto &obj : m_objects)
        if (obj->IsSelected())
            obj->SetGroup(id);
}

void CDiagramEntityContainer::Ungroup() {
    for (auto &obj : m_objects)
        if (obj->IsSelected())
            obj->SetGroup(0);
}

int CDiagramEntityContainer::RoomForObjects() const {
    // Clamped at 0 so a side already over the limit reports no room rather than a negative count.
    return std::max(0, core::kMaxLabelObjects - GetSize());
}

void CDiagramEntityContainer::DuplicateSelected(CDiagramEntity *obj) {
    // The object must belong to this side. The clone moves by 10 on all four edges, keeping its
    // size.
    if (Find(obj) == -1 || RoomForObjects() < 1)
        return;
    CDiagramEntity *clone = obj->Clone();
    clone->SetRect(clone->GetLeft() + 10.0, clone->GetTop() + 10.0, clone->GetRight() + 10.0,
                   clone->GetBottom() + 10.0);
    Add(clone);
}

void CDiagramEntityContainer::Cut(CDiagramEntity *obj) {
    // Copied before removal, because RemoveObject destroys the object.
    Copy(obj);
    RemoveObject(obj);
}

void CDiagramEntityContainer::Copy(CDiagramEntity *obj) {
    if (obj)
        Clipboard()->Copy(obj);
}

void CDiagramEntityContainer::MoveForward(CDiagramEntity *obj) {
    const int index = Find(obj);
    // Swap ignores an index past either end, so the frontmost or backmost object stays put.
    if (index != -1)
        Swap(index, index + 1);
}

void CDiagramEntityContainer::MoveBackward(CDiagramEntity *obj) {
    const int index = Find(obj);
    if (index != -1)
        Swap(index, index - 1);
}

void CDiagramEntityContainer::BringToFront(CDiagramEntity *obj) {
    const int index = Find(obj);
    if (index == -1)
        return;
    // Moved out first so the erase destroys only the empty slot.
    std::unique_ptr<CDiagramEntity> held = std::move(m_objects[static_cast<size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    m_objects.push_back(std::move(held));
    SetModified(TRUE);
}

void CDiagramEntityContainer::SendToBack(CDiagramEntity *obj) {
    const int index = Find(obj);
    if (index == -1)
        return;
    std::unique_ptr<CDiagramEntity> held = std::move(m_objects[static_cast<size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    m_objects.insert(m_objects.begin(), std::move(held));
    SetModified(TRUE);
}

void CDiagramEntityContainer::Paste() {
    Clipboard()->Paste(this);
}

void CDiagramEntityContainer::CopySelected() {
    Clipboard()->CopySelected(this);
}

int CDiagramEntityContainer::GetPasteCount() {
    return Clipboard()->GetCount();
}

void CDiagramEntityContainer::ClearClipboard() {
    Clipboard()->Clear();
}

void CDiagramEntityContainer::BroadcastCommand(int command, BOOL selectedOnly, CDiagramEntity *sender,
                                               CWnd *from) {
    // The count is taken once; GetAt's null check stops the walk early if the list shrinks.
    const int count = GetSize();
    BOOL stop = FALSE;
    for (int i = 0; i < count && !stop; ++i) {
        // A command may change the list under us (cut, z-order); the object at i is fetched
        // afresh and a shrunken list ends the walk.
        CDiagramEntity *obj = GetAt(i);
        if (!obj)
            break;
        if (selectedOnly && !obj->IsSelected())
            continue;
        stop = obj->HandleCommand(command, sender, from);
        // Marked modified for each object offered the command, whatever it answered.
        SetModified(TRUE);
    }
}

void CDiagramEntityContainer::Clear() {
    RemoveAll();
    ClearUndoStack();
    SetModified(FALSE);
}

size_t CDiagramEntityContainer::GetObjectBytes() const {
    size_t bytes = 0;
    for (const auto &obj : m_objects)
        bytes += obj->HeldBytes();
    return bytes;
}

int CDiagramEntityContainer::GetSelectCount() const {
    return static_cast<int>(
        std::count_if(m_objects.begin(), m_objects.end(), [](const auto &o) { return o->IsSelected(); }));
}

CSize CDiagramEntityContainer::GetStartPoint() const {
    double x = 2000.0, y = 2000.0;
    for (const auto &obj : m_objects) {
        // Both edges are taken since a rect may have left greater than right. With no objects, or
        // all beyond 2000, the answer is 2000, 2000.
        x = std::min({x, obj->GetLeft(), obj->GetRight()});
        y = std::min({y, obj->GetTop(), obj->GetBottom()});
    }
    return CSize(platform::RoundHalfUp(x), platform::RoundHalfUp(y));
}

CSize CDiagramEntityContainer::GetTotalSize() const {
    const CSize start = GetStartPoint();
    double x = 0.0, y = 0.0;
    for (const auto &obj : m_objects) {
        x = std::max({x, obj->GetLeft(), obj->GetRight()});
        y = std::max({y, obj->GetTop(), obj->GetBottom()});
    }
    // Objects spanning x 20 to 120 give a start of 20 and a width of 100.
    return CSize(platform::RoundHalfUp(x - start.cx), platform::RoundHalfUp(y - start.cy));
}

void CDiagramEntityContainer::SwapContents(CDiagramEntityContainer &other) {
    std::swap(m_objects, other.m_objects);
    std::swap(m_undo, other.m_undo);
    // The ledger moves with the history, because each piece's deleter counts off the ledger it was
    // counted on. Budget and depth stay with each side.
    std::swap(m_undoLedger, other.m_undoLedger);
    std::swap(m_lastShot, other.m_lastShot);
    std::swap(m_shotKeys, other.m_shotKeys);
    std::swap(m_paperSize, other.m_paperSize);
    std::swap(m_modified, other.m_modified);
    // Each object's parent is reset to the side that now owns it.
    for (auto &obj : m_objects)
        obj->SetParent(this);
    for (auto &obj : other.m_objects)
        obj->SetParent(&other);
}

int CDiagramEntityContainer::Find(const CDiagramEntity *obj) const {
    // Searched from the front; -1 when the object is not on this side.
    for (int i = GetSize() - 1; i >= 0; --i)
        if (m_objects[static_cast<size_t>(i)].get() == obj)
            return i;
    return -1;
}

void CDiagramEntityContainer::Swap(int index1, int index2) {
    if (index1 < 0 || index1 >= GetSize() || index2 < 0 || index2 >= GetSize())
        return;
    // Both are moved out before either is set back, so neither object is destroyed; each SetAt
    // marks the side modified.
    std::unique_ptr<CDiagramEntity> first = std::move(m_objects[static_cast<size_t>(index1)]);
    std::unique_ptr<CDiagramEntity> second = std::move(m_objects[static_cast<size_t>(index2)]);
    SetAt(index1, std::move(second));
    SetAt(index2, std::move(first));
}

void CDiagramEntityContainer::SetAt(int index, std::unique_ptr<CDiagramEntity> obj) {
    m_objects[static_cast<size_t>(index)] = std::move(obj);
    SetModified(TRUE);
}
