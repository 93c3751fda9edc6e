// Pictures decoded from files, shared by everything that shows them: the picture objects,
// the editor's background, the picture preview and the printer converter. A file is known by
// its identity (path, device, inode, size and modification time), so forty objects naming
// one file hold one decoded picture, and a file changed on disk is decoded afresh.
//
// The decoded pixels in use stay under one process-wide budget. A picture that would take
// more than is left is refused from its header, before anything is allocated for it, and
// reports like any picture that does not load; so does one whose memory cannot be had.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Raster.h"

namespace platform {

inline constexpr size_t kDefaultPictureBudget = size_t(512) << 20;

// The picture as paper shows it (transparency laid on white), 24 bits a pixel. Null when
// it does not load; *error (when given) then says why.
SharedRaster LoadSharedPicture(const std::string &path, std::string *error = nullptr);

// The picture turned clockwise by quarter turns (any count, taken modulo 4). A picture that
// came from LoadSharedPicture gives a turned picture shared in the same way and counted in
// the same budget. Null when the turned pixels do not fit or cannot be had.
SharedRaster TurnSharedPicture(const SharedRaster &picture, int quarterTurns, std::string *error = nullptr);

// The budget in bytes of decoded pixels; pictures already held are kept when it shrinks.
void SetPictureBudget(size_t bytes);
size_t PictureBudget();
// Bytes of the shared pictures held now, what the budget leaves beside them, and the files
// decoded so far.
size_t PictureBytesInUse();
size_t PictureBytesLeft();
int PictureDecodeCount();

} // namespace platform
