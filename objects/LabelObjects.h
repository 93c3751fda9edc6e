// The label object types the document's factory knows. It stands above every type and
// no type includes it.
#pragma once

class CDiagramEntityContainer;

namespace objects {

// Registers each type's line reader with the object factory; the program calls it once at
// start, before the first document is read.
void RegisterLabelObjectTypes();

// Whether any object of the label side shows a counter (a text, a barcode or a QR code
// whose content holds one, as its display reads it). The label printer counts it from label
// to label; a system printer's page shows the counter's start value on every copy.
bool LabelHoldsCounter(const CDiagramEntityContainer &side);

} // namespace objects
