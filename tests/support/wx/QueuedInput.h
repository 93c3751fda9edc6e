// Input the user gives while the program is busy elsewhere: handed to the display server,
// which queues it for the program, and not taken by anything here.
#pragma once

namespace support {

// A left click at the screen point (x, y), then Enter.
void QueueClickAndEnter(int x, int y);

} // namespace support
