// The insert commands' objects: one new object of the type each command places.
#include "app/shell/Resource.h"
#include "app/shell/TabrinoView.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"

// Maps an insert command to a new object of the matching type, allocated with new, so the caller
// owns the result. Any other command id gives nullptr, which lets a caller tell insert commands
// from other commands by testing the result.
CDiagramEntity *CreateObjectForCommand(UINT commandId) {
    switch (commandId) {
    case ID_INSERT_TEXT:
        return new CDiagramText;
    case ID_INSERT_LINE:
        return new CDiagramLine;
    case ID_INSERT_RECT:
        return new CDiagramRect;
    case ID_INSERT_PICTURE:
        return new CDiagramPicture;
    case ID_INSERT_QRCODE:
        return new CDiagramQRCode;
    case ID_INSERT_BARCODE:
        return new CDiagramBarcode;
    default:
        return nullptr;
    }
}
