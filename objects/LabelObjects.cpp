#include "objects/LabelObjects.h"

#include "core/EntityFactory.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"

namespace objects {

void RegisterLabelObjectTypes() {
    RegisterEntityType(L"text", &CDiagramText::CreateFromLine);
    RegisterEntityType(L"line", &CDiagramLine::CreateFromLine);
    RegisterEntityType(L"rect", &CDiagramRect::CreateFromLine);
    RegisterEntityType(L"picture", &CDiagramPicture::CreateFromLine);
    RegisterEntityType(L"qrcode", &CDiagramQRCode::CreateFromLine);
    RegisterEntityType(L"barcode", &CDiagramBarcode::CreateFromLine);
}

} // namespace objects
