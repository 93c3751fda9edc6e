// Settings of the USB transport library that programs built with its sources (the tests) may
// change; they are not among its exports.
#pragma once

#include "platform/UsbBackend.h"

#include <memory>

namespace zorvek {

// Puts `backend` in place of the real USB link (null brings the real one back). Every handle
// given out so far is closed.
void InstallBackend(std::shared_ptr<platform::UsbBackend> backend);

// Number of live handles.
size_t LiveHandleCount();

} // namespace zorvek
