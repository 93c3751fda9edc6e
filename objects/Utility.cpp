/*
 * Helpers used by the label objects. SplitString cuts text at a separator. DrawRotatedText chooses
 * the anchor point for a quarter-turned line from the turn and the alignment. DrawImagePlaceholder
 * draws a crossed box with a caption. Folder checks and creation go through POSIX access and
 * mkdir. WideToAnsi and AnsiToWide hand back malloc'd blocks, which CoTaskMemFree releases.
 */
#include "objects/Utility.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DC.h"
#include "platform/Numbers.h"
#include "platform/Raster.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"

CRect GetImageRect(const platform::Raster &image) {
    return CRect(0, 0, image.Width(), image.Height());
}

void DrawImagePlaceholder(CDC *dc, const CRect &rect) {
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    // The caption is drawn between the two diagonals; a transparent background keeps it from
    // blanking the first line behind it. The old mode is put back afterwards.
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    CRect text = rect;
    // DrawText takes its rectangle by reference, so it is given a copy of rect.
    dc->DrawText(platform::ResourceString(platform::IDS_IMAGE_PLACEHOLDER), text, DT_CENTER | DT_VCENTER);
    dc->MoveTo(rect.right, rect.top);
    dc->LineTo(rect.left, rect.bottom);
    dc->SetBkMode(oldBkMode);
}

void SplitString(const CString &source, std::vector<CString> &out, CString separator) {
    out.clear();
    const std::wstring &s = source.str();
    const std::wstring &sep = separator.str();
    if (sep.empty()) {
        // Nothing to split at: the whole text is one piece.
        if (!s.empty())
            out.emplace_back(s);
        return;
    }
    size_t start = 0;
    size_t found = 0;
    // "a,b," with "," gives "a", "b" and "" (the last because the final find lands on the end).
    // ",a" gives "" and "a". An empty source never enters the loop, so it gives no pieces.
    while (found < s.size()) {
        found = s.find(sep, start);
        if (found == std::wstring::npos)
            found = s.size();
        out.emplace_back(s.substr(start, found - start));
        start = found + sep.size();
    }
}

void DrawRotatedText(CDC *dc, const CString &text, int left, int top, int right, int bottom, double angle,
                     int alignment) {
    // Only a whole 0, 90, 180 or 270 picks a case below; the fraction of the angle plays no part.
    const int turn = platform::SaturatingTrunc(angle);
    // The midpoint is summed in 64 bits so that left + right cannot overflow int.
    const int midX = static_cast<int>((static_cast<long long>(left) + right) / 2);
    const int midY = static_cast<int>((static_cast<long long>(top) + bottom) / 2);

    struct Anchor {
        bool draw;
        int x, y;
    };
    // With centre or right alignment, a turn that is not a quarter turn leaves draw false and
    // nothing is drawn. Left alignment falls back to the top-left corner for any turn.
    Anchor at{false, 0, 0};
    UINT flags;
    if (alignment == 1) {
        flags = TA_CENTER | TA_TOP;
        switch (turn) {
        case 0:
            // For each turn, the anchor is the corner or edge midpoint of the box where the turned
            // line's top start (left), top middle (centre) or top end (right) falls.
            at = {true, midX, top};
            break;
        case 90:
            at = {true, right, midY};
            break;
        case 180:
            at = {true, midX, bottom};
            break;
        case 270:
            at = {true, left, midY};
            break;
        default:
            break;
        }
    } else if (alignment == 2) {
        flags = TA_RIGHT | TA_TOP;
        switch (turn) {
        case 0:
            at = {true, right, top};
            break;
        case 90:
            at = {true, right, bottom};
            break;
        case 180:
            at = {true, left, bottom};
            break;
        case 270:
            at = {true, left, top};
            break;
        default:
            break;
        }
    } else {
        flags = TA_LEFT | TA_TOP;
        switch (turn) {
        case 90:
            at = {true, right, top};
            break;
        case 180:
            at = {true, right, bottom};
            break;
        case 270:
            at = {true, left, bottom};
            break;
        default:
            at = {true, left, top};
            break;
        }
    }

    // Only the text alignment is put back at the end; the background mode stays transparent for
    // the caller.
    const UINT previous = dc->SetTextAlign(flags);
    dc->SetBkMode(TRANSPARENT);
    if (at.draw) {
        // The clip cuts off any part of the text that runs past the box. PushClip and PopClip must
        // stay paired.
        dc->PushClip(CRect(left, top, right, bottom));
        dc->TextOut(at.x, at.y, text);
        dc->PopClip();
    }
    dc->SetTextAlign(previous);
}

BOOL IsFileWritable(CString path) {
    // A path that does not exist also answers FALSE, because access fails for it.
    return ::access(path.ToUtf8().c_str(), W_OK) == 0;
}

BOOL CreateFolderPath(const wchar_t *path) {
    if (!path)
        return FALSE;
    const std::string full = CString(path).ToUtf8();
    // Every prefix up to a separator and the whole path; the root always exists.
    for (size_t i = 1; i <= full.size(); ++i) {
        // Starting at 1 skips the empty prefix before a leading '/'. "/a/b" tries "/a" and then
        // "/a/b"; a trailing slash only repeats the last folder, which then already exists.
        if (i < full.size() && full[i] != '/')
            continue;
        const std::string prefix = full.substr(0, i);
        if (::access(prefix.c_str(), F_OK) == 0)
            continue;
        // EEXIST is accepted in case the folder appeared between the access check and mkdir.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return FALSE;
    }
    return TRUE;
}

int WideToAnsi(const wchar_t *text, char **out, int *length) {
    if (!out)
        return static_cast<int>(0x80070057); // E_INVALIDARG
    *out = nullptr;
    // Null text succeeds with *out left null and length untouched, so callers must check *out.
    if (!text)
        return 0;
    const std::string bytes = platform::WideToCp949(text);
    char *block = static_cast<char *>(std::malloc(bytes.size() + 1));
    if (!block)
        return static_cast<int>(0x8007000e); // E_OUTOFMEMORY
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = '\0';
    *out = block;
    // The length stops at the first zero byte, as a C string would.
    if (length)
        *length = static_cast<int>(std::strlen(block));
    return 0;
}

int AnsiToWide(const char *text, wchar_t **out) {
    if (!out)
        return static_cast<int>(0x80070057);
    *out = nullptr;
    if (!text)
        return 0;
    const std::wstring wide = platform::Cp949ToWide(text);
    // One extra wide character is allocated for the terminator, which wmemcpy copies from c_str
    // along with the text.
    auto *block = static_cast<wchar_t *>(std::malloc((wide.size() + 1) * sizeof(wchar_t)));
    if (!block)
        return static_cast<int>(0x8007000e);
    std::wmemcpy(block, wide.c_str(), wide.size() + 1);
    *out = block;
    return 0;
}

// Both converters allocate with malloc, so their blocks are released with free.
void CoTaskMemFree(void *block) {
    std::free(block);
}
