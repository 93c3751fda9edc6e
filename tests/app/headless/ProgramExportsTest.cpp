// What the program offers the libraries it loads: the printer library's reply wait finds the
// program's event pump by name when the program starts.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/DynamicSymbols.h"

TEST(ProgramExports, ThePrinterLibraryFindsTheProgramsEventPump) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    const auto symbols = support::DefinedDynamicSymbols(program);
    ASSERT_FALSE(symbols.empty()) << "no dynamic symbols read from " << program;
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "TabrinoRunPendingEvents"), symbols.end());
}
