#include "core/EntityFactory.h"

#include <vector>

#include "core/DiagramEntity.h"

namespace {

struct Slot {
    CString keyword;
    EntityFromLine reader = nullptr;
};

// The types of the file format first; other keywords follow in registration order.
std::vector<Slot> &Slots() {
    static std::vector<Slot> slots = {
        {L"text", nullptr},    {L"line", nullptr},    {L"rect", nullptr},
        {L"barcode", nullptr}, {L"picture", nullptr}, {L"qrcode", nullptr},
    };
    return slots;
}

} // namespace

void RegisterEntityType(const CString &keyword, EntityFromLine reader) {
    for (Slot &slot : Slots()) {
        if (slot.keyword == keyword) {
            slot.reader = reader;
            return;
        }
    }
    Slots().push_back({keyword, reader});
}

CDiagramEntity *CreateEntityFromString(const CString &line) {
    // The keyword as the line readers take it: before the first ":", blanks trimmed.
    const int colon = line.Find(L':');
    if (colon < 0)
        return nullptr;
    CString keyword = line.Left(colon);
    keyword.Trim();
    for (const Slot &slot : Slots())
        if (slot.keyword == keyword)
            return slot.reader ? slot.reader(line) : nullptr;
    return nullptr;
}
