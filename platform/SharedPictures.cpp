/*
 * Keeps one process-wide store, behind a recursive lock, that maps each file identity plus a
 * quarter-turn count to a weak reference to its decoded raster, so loads of an unchanged file
 * return the raster already held. LoadSharedPicture stats the open file and reuses a live entry.
 * Otherwise it reads and decodes the file within the bytes the budget leaves, flattens any format
 * other than 24 bits a pixel, and passes the result to Share. TurnSharedPicture finds or makes the
 * rotated raster under the same key with its turns added. Every raster made by Share carries
 * Release as its deleter, which drops its entries and uncounts its bytes.
 */
#include "platform/SharedPictures.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <unordered_map>

#include <sys/stat.h>

#include "platform/RegularFile.h"

namespace platform {

namespace {

// Ordered over every field through std::tie, as std::map needs. A file rewritten at the same path
// with another size or modification time gets a new key, so the stale picture is never reused for
// it.
struct PictureKey {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeSeconds = 0;
    long mtimeNanoseconds = 0;
    int turns = 0;

    bool operator<(const PictureKey &o) const {
        return std::tie(path, device, inode, size, mtimeSeconds, mtimeNanoseconds, turns) <
               std::tie(o.path, o.device, o.inode, o.size, o.mtimeSeconds, o.mtimeNanoseconds, o.turns);
    }
};

struct Store {
    // Recursive: a picture let go while the store is busy comes back to it to be counted off.
    std::recursive_mutex lock;
    // Weak, so the store never keeps a picture alive; an entry outlives its raster only until
    // Release or a new Share for the same key.
    std::map<PictureKey, std::weak_ptr<const Raster>> pictures;
    // Leads back from a raster's address to its key, for Release and for TurnSharedPicture.
    std::unordered_map<const Raster *, PictureKey> keyOf; // the pictures alive now
    size_t budget = kDefaultPictureBudget;
    // The sum of PixelBytes of rasters made by Share; only Release subtracts from it.
    size_t inUse = 0;
    int decodes = 0;
};

// Never destroyed: pictures may be let go by other objects' destructors at exit.
Store &TheStore() {
    static Store *store = new Store;
    return *store;
}

// Clamped at zero, because SetPictureBudget may shrink the budget below what is held: budget 512
// MB with 600 MB in use leaves 0.
size_t Left(const Store &s) {
    return s.budget > s.inUse ? s.budget - s.inUse : 0;
}

SharedRaster Fail(std::string *error, const std::string &why) {
    if (error)
        *error = why;
    return nullptr;
}

// Deleter of every raster made by Share. It may run while Share holds the lock (when building the
// shared pointer fails), which is why the lock is recursive. A slot already retaken by another
// live raster is left alone.
void Release(const Raster *raster) {
    Store &s = TheStore();
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (const auto it = s.keyOf.find(raster); it != s.keyOf.end()) {
            if (const auto slot = s.pictures.find(it->second);
                slot != s.pictures.end() && slot->second.expired())
                s.pictures.erase(slot);
            s.keyOf.erase(it);
        }
        // Subtracted even with no keyOf entry, since Share counted the bytes before recording the
        // key.
        s.inUse -= raster->PixelBytes();
    }
    // Freed after the lock is released, so other callers do not wait on the deallocation.
    delete raster;
}

// Holds the pixels under the key, counted in the budget. Called with the lock held.
SharedRaster Share(Store &s, Raster &&pixels, const PictureKey &key) {
    try {
        auto *raster = new Raster(std::move(pixels));
        s.inUse += raster->PixelBytes();
        // If this constructor throws, it calls Release on the raster, which uncounts the bytes and
        // deletes it. A throw from either map insertion below destroys shared, which also runs
        // Release.
        SharedRaster shared(raster, &Release);
        s.keyOf[raster] = key;
        s.pictures[key] = shared;
        return shared;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Whole megabytes rounded down: 3,000,000 bytes >> 20 gives "2 MB".
std::string Megabytes(size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

} // namespace

SharedRaster LoadSharedPicture(const std::string &path, std::string *error) {
    if (path.empty())
        return Fail(error, "no picture file");
    Store &s = TheStore();
    // Held through the read and the decode, so a second load of the same file waits and then finds
    // the first one's entry.
    std::lock_guard<std::recursive_mutex> guard(s.lock);

    std::string why;
    const FileHandle file = OpenRegularFile(path, O_RDONLY, 0, &why);
    struct stat st {};
    if (!file.IsOpen())
        return Fail(error, why);
    if (::fstat(file.Get(), &st) != 0)
        return Fail(error, path + ": cannot be read");
    const PictureKey key{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, 0};
    if (const auto it = s.pictures.find(key); it != s.pictures.end())
        if (SharedRaster held = it->second.lock())
            return held;

    Raster decoded;
    {
        // The file's bytes are held until its pixels are decoded: they count with them, and a
        // file larger than what is left is not read at all.
        const size_t left = Left(s);
        // Refused before reading. A file beyond kMaxFileBytes passes this test and meets the
        // read's own limit, min(kMaxFileBytes, left).
        if (static_cast<uint64_t>(st.st_size) > left &&
            static_cast<uint64_t>(st.st_size) <= Raster::kMaxFileBytes)
            return Fail(error, path + ": the file takes " + Megabytes(static_cast<size_t>(st.st_size)) +
                                   ", more than the " + Megabytes(left) + " left for pictures");
        std::vector<uint8_t> bytes;
        if (!ReadCountedFile(file.Get(), path, bytes, std::min(Raster::kMaxFileBytes, left), &why))
            return Fail(error, why);
        // The file's bytes are still held, so the decoder gets only what remains: 100 MB left and
        // a 10 MB file give it 90 MB.
        decoded = Raster::FromMemory(bytes, &why, left - bytes.size());
    }
    if (!decoded.IsValid())
        return Fail(error, path + ": " + why);
    // Counts only decodes that succeeded.
    ++s.decodes;
    if (decoded.BitsPerPixel() != 24) {
        // Laid on white while the decoded pixels are still held: both must fit.
        const uint64_t flat = Raster::PixelBytesFor(decoded.Width(), decoded.Height(), 24);
        // The decoded pixels and the 24-bit copy exist together until the assignment below, so
        // their sum is checked against what is left.
        if (decoded.PixelBytes() + flat > Left(s))
            return Fail(error, path + ": the picture needs more than the " + Megabytes(Left(s)) +
                                   " left for pictures");
        decoded = decoded.Flattened();
        if (!decoded.IsValid())
            return Fail(error, path + ": out of memory");
    }
    // Until Share runs, the decoded bytes are not in inUse.
    SharedRaster shared = Share(s, std::move(decoded), key);
    return shared ? shared : Fail(error, path + ": out of memory");
}

SharedRaster TurnSharedPicture(const SharedRaster &picture, int quarterTurns, std::string *error) {
    // Any count maps to 0..3: -1 gives ((-1 % 4) + 4) % 4 = 3, and 5 gives 1.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (!picture || turns == 0)
        return picture;
    Store &s = TheStore();
    std::lock_guard<std::recursive_mutex> guard(s.lock);

    // Only rasters made by Share are found here; any other picture is turned but neither stored
    // nor counted.
    const auto known = s.keyOf.find(picture.get());
    PictureKey key;
    if (known != s.keyOf.end()) {
        key = known->second;
        // Turns add modulo 4: a picture held at two turns and turned three more gives 1, the same
        // key as a single turn.
        key.turns = (key.turns + turns) % 4;
        if (const auto it = s.pictures.find(key); it != s.pictures.end())
            if (SharedRaster held = it->second.lock())
                return held;
    }
    // The source's byte count stands for the turned picture's size.
    if (picture->PixelBytes() > Left(s))
        return Fail(error,
                    "the turned picture needs more than the " + Megabytes(Left(s)) + " left for pictures");
    Raster turned = picture->RotatedClockwise(turns);
    if (!turned.IsValid())
        return Fail(error, "out of memory for the turned picture");
    SharedRaster shared;
    if (known != s.keyOf.end()) {
        shared = Share(s, std::move(turned), key);
    } else {
        try {
            // No Release deleter and no key, so these bytes stay outside the budget.
            shared = std::make_shared<const Raster>(std::move(turned));
        } catch (const std::bad_alloc &) {
        }
    }
    return shared ? shared : Fail(error, "out of memory for the turned picture");
}

void SetPictureBudget(size_t bytes) {
    Store &s = TheStore();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.budget = bytes;
}

size_t PictureBudget() {
    Store &s = TheStore();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.budget;
}

size_t PictureBytesInUse() {
    Store &s = TheStore();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.inUse;
}

size_t PictureBytesLeft() {
    Store &s = TheStore();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return Left(s);
}

int PictureDecodeCount() {
    Store &s = TheStore();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.decodes;
}

} // namespace platform
