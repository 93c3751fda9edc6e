// The tail of an object line: the fields each type writes after the common header, as one
// table per type. The table gives the order, the format and the bounds a field is read
// back within, and so drives writing, reading and the copy of the shared fields alike.
#pragma once

#include <climits>
#include <optional>
#include <span>
#include <type_traits>

#include "core/DiagramEntity.h"

namespace objects {

enum class FieldFormat {
    Int,      // "%i"; read as _wtoi reads it, then held within the field's bounds
    Real,     // "%f"
    Inches,   // a count of pixels written as inches with "%f", read back to whole pixels
    Text,     // escaped on writing, unescaped on reading
    KeptText, // escaped on writing, kept as read: every use of it undoes the escapes
};

struct TailField {
    FieldFormat format = FieldFormat::Int;
    // Held by the base object (data text, outline, fill and state flags) rather than in the
    // type's properties: a copy takes these one by one and the properties in one piece.
    bool shared = false;
    int low = INT_MIN;
    int high = INT_MAX;
    // The pair of the format's kind: whole numbers for Int and Inches, doubles for Real,
    // text for the two text formats. A field without a setter is read and not used.
    int (*getInt)(const CDiagramEntity &) = nullptr;
    void (*setInt)(CDiagramEntity &, int) = nullptr;
    double (*getReal)(const CDiagramEntity &) = nullptr;
    void (*setReal)(CDiagramEntity &, double) = nullptr;
    CString (*getText)(const CDiagramEntity &) = nullptr;
    void (*setText)(CDiagramEntity &, CString) = nullptr;
};

using ObjectTail = std::span<const TailField>;

// The header with its edges in inches, then the tail and the closing ";".
CString WriteObjectLine(CDiagramEntity &obj, ObjectTail tail);
// The header when the line is of the object's type, then the tail field by field (a
// missing field reads as 0, 0.0 or ""), then the edges from inches to pixels. False, with
// nothing read, for a line of another type or a short header.
bool ReadObjectLine(CDiagramEntity &obj, const CString &line, ObjectTail tail);
// The first text of the header or the tail that an open would cut (see
// CDiagramEntity::TextAnOpenWouldCut).
std::optional<CString> TextAnOpenWouldCut(const CDiagramEntity &obj, ObjectTail tail);
// The shared fields of the tail, from one object to another of any type.
void CopySharedFields(CDiagramEntity &to, const CDiagramEntity &from, ObjectTail tail);

// The types befriend this, so that their tables reach the properties struct.
struct PropertiesAccess {
    template <typename Obj> static auto &Of(Obj &obj) { return obj.m_props; }
    template <typename Obj> static const auto &Of(const Obj &obj) { return obj.m_props; }
};

namespace detail {

template <typename Value> constexpr FieldFormat FormatOf() {
    if constexpr (std::is_same_v<Value, CString>)
        return FieldFormat::Text;
    else if constexpr (std::is_floating_point_v<Value>)
        return FieldFormat::Real;
    else
        return FieldFormat::Int;
}

// A field whose value Read gives and Write takes, each on the object itself.
template <typename Value, auto Read, auto Write>
constexpr TailField Make(FieldFormat format, bool shared, int low, int high) {
    TailField f;
    f.format = format;
    f.shared = shared;
    f.low = low;
    f.high = high;
    if constexpr (std::is_same_v<Value, CString>) {
        f.getText = [](const CDiagramEntity &e) -> CString { return Read(e); };
        f.setText = [](CDiagramEntity &e, CString v) { Write(e, std::move(v)); };
    } else if constexpr (std::is_floating_point_v<Value>) {
        f.getReal = [](const CDiagramEntity &e) -> double { return Read(e); };
        f.setReal = [](CDiagramEntity &e, double v) { Write(e, static_cast<Value>(v)); };
    } else {
        f.getInt = [](const CDiagramEntity &e) -> int { return static_cast<int>(Read(e)); };
        f.setInt = [](CDiagramEntity &e, int v) { Write(e, static_cast<Value>(v)); };
    }
    return f;
}

// The member at the end of a path of members of s.
template <auto Member, auto... Rest> constexpr auto &Reach(auto &s) {
    if constexpr (sizeof...(Rest) == 0)
        return s.*Member;
    else
        return Reach<Rest...>(s.*Member);
}

} // namespace detail

// A field of the base object, through its getter and setter, in the format of its value
// or the one given.
template <auto Get, auto Set>
constexpr TailField Shared(FieldFormat format, int low = INT_MIN, int high = INT_MAX) {
    using Value = std::remove_cvref_t<decltype((std::declval<const CDiagramEntity &>().*Get)())>;
    constexpr auto read = [](const CDiagramEntity &e) { return (e.*Get)(); };
    constexpr auto write = [](CDiagramEntity &e, Value v) { (e.*Set)(std::move(v)); };
    return detail::Make<Value, read, write>(format, true, low, high);
}
template <auto Get, auto Set> constexpr TailField Shared() {
    using Value = std::remove_cvref_t<decltype((std::declval<const CDiagramEntity &>().*Get)())>;
    return Shared<Get, Set>(detail::FormatOf<Value>());
}

// A field of an Obj's properties struct, reached by a path of members (the font's height:
// &TextProperties::font, &FontProperties::height).
template <typename Obj, auto... Path> constexpr TailField Own(int low = INT_MIN, int high = INT_MAX) {
    constexpr auto read = [](const CDiagramEntity &e) {
        return detail::Reach<Path...>(PropertiesAccess::Of(static_cast<const Obj &>(e)));
    };
    using Value = std::remove_cvref_t<decltype(read(std::declval<const CDiagramEntity &>()))>;
    constexpr auto write = [](CDiagramEntity &e, Value v) {
        detail::Reach<Path...>(PropertiesAccess::Of(static_cast<Obj &>(e))) = std::move(v);
    };
    return detail::Make<Value, read, write>(detail::FormatOf<Value>(), false, low, high);
}

// The fields that several types share.
inline constexpr TailField kDataText = Shared<&CDiagramEntity::GetData, &CDiagramEntity::SetData>();
inline constexpr TailField kLineWidth = Shared<&CDiagramEntity::GetLineWidth, &CDiagramEntity::SetLineWidth>(
    FieldFormat::Inches, 0, core::kMaxLineWidth);
inline constexpr TailField kLineColor =
    Shared<&CDiagramEntity::GetLineColor, &CDiagramEntity::SetLineColor>();
inline constexpr TailField kFillColor =
    Shared<&CDiagramEntity::GetFillColor, &CDiagramEntity::SetFillColor>();
inline constexpr TailField kNoOutline =
    Shared<&CDiagramEntity::GetNoOutline, &CDiagramEntity::SetNoOutline>();
inline constexpr TailField kNoFill = Shared<&CDiagramEntity::GetNoFill, &CDiagramEntity::SetNoFill>();
inline constexpr TailField kLocked = Shared<&CDiagramEntity::IsLocked, &CDiagramEntity::SetLocked>();
inline constexpr TailField kActualSize =
    Shared<&CDiagramEntity::GetActualSize, &CDiagramEntity::SetActualSize>();

// The factory's reader for one type: a new object of that type read from the line, or
// null when the line is not of its type.
template <typename T> CDiagramEntity *CreateFromLineOf(const CString &line) {
    auto *obj = new T;
    if (!obj->FromLine(line)) {
        delete obj;
        return nullptr;
    }
    return obj;
}

// A copy of an object of type T, made the way every type clones itself.
template <typename T> CDiagramEntity *CloneOf(const T *source) {
    auto *obj = new T;
    obj->Copy(source);
    return obj;
}

} // namespace objects
