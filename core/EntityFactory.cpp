#include "core/EntityFactory.h"

#include <vector>

#include "core/DiagramEntity.h"

namespace {

struct Slot {
    CString keyword;
    EntityFromLine reader = nullptr;
};

// The order in which the types are asked; other keywords follow in registration order.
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
    for (const Slot &slot : Slots()) {
        if (!slot.reader)
            continue;
        if (CDiagramEntity *obj = slot.reader(line))
            return obj;
    }
    return nullptr;
}
