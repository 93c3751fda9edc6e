// The entry point of the test programs: the tests run in a scratch space of their own under
// $TMPDIR (tests/support/ScratchSpace.h), which goes when the program ends.
#include <gtest/gtest.h>

#include "tests/support/ScratchSpace.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    support::ScratchSpace space;
    return space.Finish(RUN_ALL_TESTS());
}
