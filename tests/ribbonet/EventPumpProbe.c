/* A program with windows as the printer library meets it: it defines the event pump, opens
 * COM1 (the test maps it to a printer that never answers) and asks for the status. Exits 0
 * when the library lent it the waiting time in slices of 10 ms. */
#include "printerlink/ribbonet/EventPump.h"
#include "printerlink/ribbonet/Ribbonet.h"

static int slices;
static int otherLength;

void TabrinoRunPendingEvents(int milliseconds) {
    ++slices;
    if (milliseconds != 10)
        otherLength = 1;
}

int main(void) {
    unsigned char status = 0;
    if (RB_SerialOpenOption(1, 115200, 'N', 8, 1) != 0)
        return 2;
    const int code = RB_PrinterStatus(&status);
    RB_SerialClose();
    if (code != RB_ERR_NO_REPLY)
        return 3;
    return slices > 0 && !otherLength ? 0 : 1;
}
