/*
 * Runs the data through zint and returns zint's human-readable text, or "error" for an unknown
 * index or refused data.
 */
#include "ZintText.h"

#include <zint.h>

#include <memory>

std::string ZintText(int index, const std::string &data) {
    // Indexes 2 and 3 both map to EANX, where the data's length tells EAN-13 from EAN-8.
    static const int kZint[] = {BARCODE_UPCA, BARCODE_UPCE, BARCODE_EANX, BARCODE_EANX};
    if (index < 0 || index > 3)
        return "error";
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> z(ZBarcode_Create(), ZBarcode_Delete);
    z->symbology = kZint[index];
    if (ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char *>(data.data()),
                        static_cast<int>(data.size())) >= ZINT_ERROR)
        return "error";
    return reinterpret_cast<const char *>(z->text);
}
