// The label object types the document's factory knows. It stands above every type and
// no type includes it.
#pragma once

namespace objects {

// Registers each type's line reader with the object factory; the program calls it once at
// start, before the first document is read.
void RegisterLabelObjectTypes();
} // namespace objects
