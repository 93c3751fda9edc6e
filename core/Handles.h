// The eight resize handles as one table: which edges each one moves and where on a
// rectangle its centre lies. Objects, the paper and the resize drag all read it.
#pragma once

#include "platform/Types.h"

namespace core {

struct Handle {
    int hitCode;
    int x; // -1 left edge, 0 middle, +1 right edge
    int y; // -1 top edge, 0 middle, +1 bottom edge
};

// The handle with this hit code, or null for codes that are no handle.
const Handle *FindHandle(int hitCode);

// The handle's centre on rect; false (and centre untouched) for codes that are no handle.
bool HandleCentre(int hitCode, const CRect &rect, CPoint &centre);

// The centre with size/2 on each side; an empty rectangle for codes that are no handle.
CRect HandleRect(int hitCode, const CRect &rect, CSize size);

inline bool MovesLeft(int hitCode) {
    const Handle *h = FindHandle(hitCode);
    return h && h->x < 0;
}
inline bool MovesRight(int hitCode) {
    const Handle *h = FindHandle(hitCode);
    return h && h->x > 0;
}
inline bool MovesTop(int hitCode) {
    const Handle *h = FindHandle(hitCode);
    return h && h->y < 0;
}
inline bool MovesBottom(int hitCode) {
    const Handle *h = FindHandle(hitCode);
    return h && h->y > 0;
}

} // namespace core
