// What a program that loads libZORVEK.so sees: the seven exports and nothing else.

#include "printerlink/zorvek/ZORVEK.h"

#include <gtest/gtest.h>

#include "tests/support/DynamicSymbols.h"

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names the loaded library must define, kept in a set so the comparison ignores order.
const std::set<std::string> kExports = {"ZV_Close",    "ZV_GetDeviceCount", "ZV_GetDeviceSerialList",
                                        "ZV_Open",     "ZV_OpenEx",         "ZV_ReadFile",
                                        "ZV_WriteFile"};

TEST(ZorvekExportSurface, DynamicSymbolsAreExactlyTheSevenExports) {
    // Comparing sets fails on any extra defined symbol as well as on any missing export.
    const auto symbols = support::DefinedDynamicSymbols(ZORVEK_LIBRARY);
    const std::set<std::string> names(symbols.begin(), symbols.end());
    EXPECT_EQ(kExports, names);
}

TEST(ZorvekExportSurface, LoadsAndAnswersThroughEveryExport) {
    // RTLD_NOW resolves every symbol at load time, so an unresolved dependency fails here instead
    // of at a later call.
    void *lib = dlopen(ZORVEK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib) << dlerror();
    for (const auto &name : kExports)
        EXPECT_NE(nullptr, dlsym(lib, name.c_str())) << name;

    // Handles the library never gave are refused, whatever devices the machine has.
    auto close = reinterpret_cast<decltype(&ZV_Close)>(dlsym(lib, "ZV_Close"));
    auto write = reinterpret_cast<decltype(&ZV_WriteFile)>(dlsym(lib, "ZV_WriteFile"));
    auto read = reinterpret_cast<decltype(&ZV_ReadFile)>(dlsym(lib, "ZV_ReadFile"));
    ASSERT_TRUE(close && write && read);
    char buf[4];
    DWORD n = 0;
    EXPECT_EQ(0, close(INVALID_HANDLE_VALUE));
    EXPECT_EQ(0, close(nullptr));
    // 0x10 was never returned by an open, so the library must refuse it whether or not a printer
    // is attached.
    EXPECT_EQ(0, write(reinterpret_cast<HANDLE>(0x10), "P1\r\n", 4, &n, 0));
    EXPECT_EQ(0, read(reinterpret_cast<HANDLE>(0x10), buf, sizeof buf, &n, 0));
    dlclose(lib);
}

} // namespace
