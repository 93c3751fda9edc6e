// Movable memory by handle: blocks come zero-filled when asked, and a handle that is not a
// live block is refused rather than used.
#include <gtest/gtest.h>

#include "platform/GlobalMemory.h"

TEST(GlobalMemory, LiveBlocksOnlyAndZeroFilledWhenAsked) {
    HGLOBAL h = GlobalAlloc(GHND, 6);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 6u);
    auto *bytes = static_cast<unsigned char *>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_FALSE(GlobalUnlock(h)); // the last lock released
    EXPECT_FALSE(GlobalUnlock(h)); // not locked at all
    EXPECT_EQ(GlobalFree(h), nullptr);

    // Freed, foreign and null handles.
    int local = 0;
    for (HGLOBAL bad : {h, static_cast<HGLOBAL>(&local), HGLOBAL(nullptr)}) {
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFree(bad), bad);
    }
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}
