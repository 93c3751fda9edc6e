/* The program's side of the serial line's waits.
 *
 * While the library waits on the serial line (up to 1000 ms for the printer's reply to a
 * status query or a command with a reply; up to 5 s for room to write while the printer
 * holds XOFF, or for the port's output to drain after a print command and at the close), it
 * hands the waiting time to the program in slices of 10 ms, so the program's windows stay
 * live: they repaint, and a progress window's Cancel still works. The library itself knows no
 * window toolkit.
 *
 * A program that has windows defines this function; it runs the window events that are
 * pending, for at most about `milliseconds`, and returns. The library refers to it weakly:
 * the dynamic linker binds it to the program's definition when the program starts (the
 * linker exports a program's function that a library it links refers to), and a program
 * without one simply waits. It is no export of the library, which keeps exactly its RB_
 * names.
 */
#ifndef TABRINO_RIBBONET_EVENT_PUMP_H
#define TABRINO_RIBBONET_EVENT_PUMP_H

#ifdef __cplusplus
extern "C" {
#endif

void TabrinoRunPendingEvents(int milliseconds);

#ifdef __cplusplus
}
#endif

#endif
