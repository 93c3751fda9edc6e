// zint's own reading of EAN/UPC data, for cross-checks (kept apart: zint's macros share our
// symbology names).
#pragma once

#include <string>

// The human-readable text zint gives symbology `index` (0 UPC-A, 1 UPC-E, 2 EAN-13, 3 EAN-8),
// check digit included; "error" when zint refuses the data.
std::string ZintText(int index, const std::string &data);
