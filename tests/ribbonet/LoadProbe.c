/* Loads libRibbonet.so at start (the program folder comes from TABRINO_HOME) and makes one
 * call, so a test can look at what loading and one command leave in the log. */
#include "printerlink/ribbonet/Ribbonet.h"

int main(void)
{
    return RB_P_Print(0) == 126 ? 0 : 1;
}
