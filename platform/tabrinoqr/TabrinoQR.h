// libTabrinoQR: the QR symbol library the editor loads at start. One export draws the
// symbol of a content into a PNG file; every argument means what the label printer's QR
// command makes of the same value, so the screen shows the symbol the printer prints.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Results: 0 when the symbol file was written, otherwise one of these. On any failure no
// file is left at the target, not even one that was there before.
enum {
    TABRINOQR_OK = 0,
    TABRINOQR_BAD_ARGUMENT = -1, // no content or no path, or a margin out of range
    TABRINOQR_NOT_ENCODED = -2,  // empty, too long, or not of the chosen mode
    TABRINOQR_TOO_LARGE = -3,    // the picture would pass the size a picture may have
    TABRINOQR_WRITE_FAILED = -4, // the file could not be written or put in place
    TABRINOQR_NO_MEMORY = -5,
};

// content       the data bytes as given (the program's 8-bit code page), zero-terminated
// path          the PNG file to write (UTF-8)
// canvasWidth,
// canvasHeight  not used: the picture's side follows the symbol and the module size
// caseSensitive 0 upper-cases the ASCII letters of the content first
// mode          0 numeric, 2 8-bit (split into the shortest segments), any other
//               alphanumeric
// versionIndex  0-5 for versions 1-6, anything else version 3; a content that needs more
//               gets the smallest version that holds it
// moduleSize    pixels per module, 1-5; anything else 3
// margin        quiet-zone modules on each side, 0 to 64
// reserved      not used
// level         0-3 for L, M, Q, H; anything else L
// encoding      not used: the mode decides
int ExportedQRencode(const char *content, const char *path, int canvasWidth, int canvasHeight,
                     int caseSensitive, int mode, int versionIndex, int moduleSize, int margin, int reserved,
                     int level, int encoding);

#ifdef __cplusplus
}
#endif
