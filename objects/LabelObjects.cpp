/*
 * Connects each label object type to the document factory and tells whether a label side shows a
 * counter. Registration maps each line keyword to its type's reader, so it must run before any
 * line is read. The counter check walks the side's objects in order and stops at the first one
 * whose content holds a counter.
 */
#include "objects/LabelObjects.h"

#include "core/DiagramEntityContainer.h"
#include "core/EntityFactory.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "objects/PrinterOutput.h"
#include "text/Escapes.h"

namespace objects {

void RegisterLabelObjectTypes() {
    RegisterEntityType(L"text", &CDiagramText::CreateFromLine);
    RegisterEntityType(L"line", &CDiagramLine::CreateFromLine);
    RegisterEntityType(L"rect", &CDiagramRect::CreateFromLine);
    RegisterEntityType(L"picture", &CDiagramPicture::CreateFromLine);
    RegisterEntityType(L"qrcode", &CDiagramQRCode::CreateFromLine);
    RegisterEntityType(L"barcode", &CDiagramBarcode::CreateFromLine);
}

bool LabelHoldsCounter(const CDiagramEntityContainer &side) {
    for (int i = 0; i < side.GetSize(); ++i) {
        const CDiagramEntity *object = side.GetAt(i);
        // Texts read counters with a different step than barcodes and QR codes, so each type is
        // scanned the way its display reads it; other types never hold one.
        if (dynamic_cast<const CDiagramText *>(object)) {
            if (HoldsCounter(object->GetTitle().str(), CounterStep::UpToBang))
                return true;
        } else if (dynamic_cast<const CDiagramBarcode *>(object)) {
            if (HoldsCounter(object->GetTitle().str(), CounterStep::TwoChars))
                return true;
        } else if (dynamic_cast<const CDiagramQRCode *>(object)) {
            CString content = object->GetTitle();
            // The escapes are undone first, so the scan sees the content the code shows.
            UnescapeText(content);
            if (HoldsCounter(content.str(), CounterStep::TwoChars))
                return true;
        }
    }
    return false;
}

} // namespace objects
