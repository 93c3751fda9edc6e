// Moved to the low-level text module.
#pragma once
#include "text/FieldTokenizer.h"
