// The label object types the document's factory knows.
#pragma once

#include "core/DiagramEntity.h"

namespace objects {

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

// Registers each type's line reader with the object factory; the program calls it once at
// start, before the first document is read.
void RegisterLabelObjectTypes();
} // namespace objects
