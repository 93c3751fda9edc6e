// The export surface of a built shared library, as the dynamic linker sees it.
#pragma once

#include <string>
#include <vector>

namespace support {

// The names the library defines for the dynamic linker, in nm's order (demangled when
// asked: "CTabrinoCode39::Draw(...)", "vtable for CUPC"); empty when nm cannot run.
std::vector<std::string> DefinedDynamicSymbols(const std::string &library, bool demangle = false);

} // namespace support
