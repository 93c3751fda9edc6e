#include "WxTestEnvironment.h"

namespace {
// One wx application for the whole test program.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);
} // namespace
