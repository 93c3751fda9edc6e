/*
 * Maps each object's template id to the property dialog class it gets. The factory given to core
 * receives the id the object names, scans kDialogs in order and builds a new dialog of the
 * matching type. An id not in the table gives nullptr.
 */
#include "app/dialogs/PropertyDialogs.h"

#include <functional>
#include <memory>

#include "app/dialogs/PropertyBarcodeDlg.h"
#include "app/dialogs/PropertyLineDlg.h"
#include "app/dialogs/PropertyPictureDlg.h"
#include "app/dialogs/PropertyQRCodeDlg.h"
#include "app/dialogs/PropertyRectDlg.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "core/DiagramEntity.h"

namespace app {

namespace {

// Each dialog type gets one instantiation, so the table can hold plain function pointers.
template <typename Dialog> std::unique_ptr<CDiagramPropertyDlg> Make() {
    return std::make_unique<Dialog>();
}

struct Entry {
    UINT templateId;
    std::unique_ptr<CDiagramPropertyDlg> (*make)();
};

const Entry kDialogs[] = {
    {IDD_PROPERTY_RECT, &Make<CPropertyRectDlg>},       {IDD_PROPERTY_LINE, &Make<CPropertyLineDlg>},
    {IDD_PROPERTY_BARCODE, &Make<CPropertyBarcodeDlg>}, {IDD_PROPERTY_TEXT, &Make<CPropertyTextDlg>},
    {IDD_PROPERTY_QRCODE, &Make<CPropertyQRCodeDlg>},   {IDD_PROPERTY_PICTURE, &Make<CPropertyPictureDlg>},
};

} // namespace

// The entity passed in is ignored and only the template id chooses. If an id appeared twice, the
// first entry would win.
void InstallPropertyDialogs() {
    core::SetPropertyDialogFactory(
        [](CDiagramEntity &, UINT templateId) -> std::unique_ptr<CDiagramPropertyDlg> {
            for (const Entry &e : kDialogs)
                if (e.templateId == templateId)
                    return e.make();
            return nullptr;
        });
}

} // namespace app
