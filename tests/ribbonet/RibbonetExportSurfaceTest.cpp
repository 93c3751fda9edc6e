// What a program that loads libRibbonet.so sees: the names of the library's header and
// nothing else, the pass-through under both of its names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/DynamicSymbols.h"

namespace {

// Collects the library's defined dynamic symbols into a set, so order and repeated names drop out
// of the comparison.
std::set<std::string> ExportedNames(const std::string &library) {
    const auto names = support::DefinedDynamicSymbols(library);
    return {names.begin(), names.end()};
}

// Keeps each run of letters, digits and underscores starting at the prefix that is directly
// followed by '(' and preceded by a space or the start of the text: "int RB_P_Print(int" yields
// RB_P_Print, while "*RB_X(" or "RB_X (" yield nothing.
std::set<std::string> HeaderNames(const std::string &header, const std::string &prefix) {
    std::ifstream in(header);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::set<std::string> names;
    // Searching again from at + 1 finds every occurrence, including one that starts inside a
    // rejected match.
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        if (end < text.size() && text[end] == '(' && (at == 0 || text[at - 1] == ' '))
            names.insert(text.substr(at, end - at));
    }
    return names;
}

TEST(ExportSurface, OnlyTheHeadersRBNamesAreExported) {
    const auto ribbonet = ExportedNames(RIBBONET_SO);
    const auto expected = HeaderNames(TABRINO_SOURCE_DIR "/printerlink/ribbonet/Ribbonet.h", "RB_");
    // The count checks that the header scan found the whole list and not merely a subset that
    // happens to match the exports.
    EXPECT_EQ(expected.size(), 84u);
    EXPECT_EQ(ribbonet, expected);
    EXPECT_TRUE(ribbonet.count("RB_V_SettingVariable") && ribbonet.count("RB_DirectCommand"));
}

TEST(ExportSurface, SettingVariableIsThePassThroughItself) {
    FILE *p = popen(
        ("nm -D --defined-only '" RIBBONET_SO "' | grep -E ' (RB_DirectCommand|RB_V_SettingVariable)$'"),
        "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> addresses;
    char line[256];
    // The address is the text before the first space of each nm line, so both names at one address
    // leave a single set entry.
    while (std::fgets(line, sizeof line, p))
        addresses.insert(std::string(line).substr(0, std::string(line).find(' ')));
    pclose(p);
    EXPECT_EQ(addresses.size(), 1u) << "one function under both names";
}

} // namespace
