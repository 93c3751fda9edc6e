/* Loads libRibbonet.so at start (the program folder comes from TABRINO_HOME) and makes one
 * call, so a test can look at what loading and one command leave in the log. Exits 0 when
 * the library answered as a freshly loaded one must. */
#include "printerlink/ribbonet/Ribbonet.h"

int main(void) {
    if (RB_PrinterLastError() != 0)
        return 2;
    return RB_P_Print(0) == 126 ? 0 : 1;
}
