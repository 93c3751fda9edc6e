/* USB transport library for the label printer (vendor 0x1CBE, product 0x0005).
 *
 * Moves bytes to and from the printer; it speaks no printer language. Every export
 * returns 1 for success and 0 for failure unless noted. Handles come from ZV_Open or
 * ZV_OpenEx and stay valid until ZV_Close; a null, closed or unknown handle is refused
 * with 0. Writes give up after 5000 ms, reads after 1000 ms. */
#ifndef TABRINO_ZORVEK_H
#define TABRINO_ZORVEK_H

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DWORD;
typedef void *HANDLE;

#if defined(__GNUC__)
#define ZV_API __attribute__((visibility("default")))
#else
#define ZV_API
#endif

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#endif

/* Closes a handle. 1 when it was live, 0 for a null, invalid, unknown or already
 * closed handle. */
ZV_API int ZV_Close(HANDLE device);

/* Stores the number of attached printers that open through `count`; 1. */
ZV_API int ZV_GetDeviceCount(int *count);

/* Writes the serial of the printer at `index` (counted among those that open, in
 * serial order) to `out` as 8-bit text with a terminating zero, at most 255
 * characters: `out` must hold 256 bytes. An empty text when there is no such
 * printer. Returns 1 (0 only for a null `out`). */
ZV_API int ZV_GetDeviceSerialList(int index, char *out);

/* Opens the first attached printer that opens (printers taken in serial order) and
 * stores its handle through `device`. 1, or 0 with `device` unchanged. The first
 * argument is not used. */
ZV_API int ZV_Open(int unused, HANDLE *device);

/* Opens the printer whose serial equals `serial` exactly (letter case counts); an
 * empty serial opens the first one as ZV_Open does. 1, or 0 with `device` unchanged. */
ZV_API int ZV_OpenEx(const wchar_t *serial, HANDLE *device);

/* Reads one reply of at most `size` bytes into `buffer` and stores its length through
 * `read` (when not null). 0 on an error, a time-out or a lost device. The last
 * argument is not used. */
ZV_API int ZV_ReadFile(HANDLE device, void *buffer, DWORD size, DWORD *read, int unused);

/* Writes `size` bytes and stores the count sent through `written` (when not null).
 * 1 only when every byte went out; 0 on an error, a short transfer, a time-out or a
 * lost device, with errno ETIMEDOUT when the printer took no more within the time-out,
 * ENODEV when it is gone, EBADF for a handle that is not live, else EIO. The last
 * argument is not used. */
ZV_API int ZV_WriteFile(HANDLE device, const void *data, DWORD size, DWORD *written, int unused);

#ifdef __cplusplus
}
#endif

#endif
