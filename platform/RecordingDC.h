// Moved: the recording surface is a test helper now.
#pragma once
#include "tests/support/RecordingDC.h"
