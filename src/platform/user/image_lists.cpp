// Image lists: equally sized images kept as pixels with a transparency mask, added from GDI
// bitmaps (a strip of images as wide as several), drawn into any DC. The tree and list views
// draw their item images from them.
#include "view_common.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

struct _IMAGELIST {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    struct Image {
        std::vector<COLORREF> pixels;
        std::vector<bool> transparent;
    };
    std::vector<Image> images;
};

namespace {

std::mutex& ListsLock() {
    static std::mutex m;
    return m;
}
std::set<HIMAGELIST>& Lists() {
    static std::set<HIMAGELIST> lists;
    return lists;
}

// A live image list of the process, or null.
HIMAGELIST Live(HIMAGELIST himl) {
    std::lock_guard<std::mutex> guard(ListsLock());
    return Lists().count(himl) ? himl : nullptr;
}

// Reads a bitmap's pixels through a memory DC; empty when it is no bitmap.
bool ReadBitmap(HBITMAP bitmap, int& width, int& height, std::vector<COLORREF>& pixels) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return false;
    width = static_cast<int>(info.bmWidth);
    height = static_cast<int>(info.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return true;
}

// Cuts a strip into images: colour pixels and, where a mask or mask colour is given, the
// transparent ones (white in the mask; the mask colour in the image).
int AddStrip(HIMAGELIST himl, HBITMAP image, HBITMAP mask, bool byColour, COLORREF maskColour) {
    int w = 0, h = 0, mw = 0, mh = 0;
    std::vector<COLORREF> pixels, maskPixels;
    if (!ReadBitmap(image, w, h, pixels)) return -1;
    if (mask && !ReadBitmap(mask, mw, mh, maskPixels)) return -1;
    if (himl->cx <= 0 || w < himl->cx) return -1;
    const int count = w / himl->cx;
    const int first = static_cast<int>(himl->images.size());
    const bool masked = (himl->flags & ILC_MASK) != 0;
    for (int k = 0; k < count; ++k) {
        _IMAGELIST::Image img;
        img.pixels.assign(static_cast<size_t>(himl->cx * himl->cy), RGB(0, 0, 0));
        img.transparent.assign(img.pixels.size(), false);
        for (int y = 0; y < std::min(h, himl->cy); ++y) {
            for (int x = 0; x < himl->cx; ++x) {
                const int sx = k * himl->cx + x;
                const COLORREF c = pixels[static_cast<size_t>(y * w + sx)];
                const size_t at = static_cast<size_t>(y * himl->cx + x);
                img.pixels[at] = c;
                if (!masked) continue;
                if (byColour) img.transparent[at] = c == maskColour;
                else if (mask && sx < mw && y < mh) img.transparent[at] = maskPixels[static_cast<size_t>(y * mw + sx)] == RGB(255, 255, 255);
            }
        }
        himl->images.push_back(std::move(img));
    }
    return first;
}

COLORREF Blend(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

}  // namespace

extern "C" {

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
    if (cx <= 0 || cy <= 0 || cInitial < 0 || cGrow < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* himl = new _IMAGELIST();
    himl->cx = cx;
    himl->cy = cy;
    himl->flags = flags;
    himl->images.reserve(static_cast<size_t>(cInitial));
    std::lock_guard<std::mutex> guard(ListsLock());
    Lists().insert(himl);
    return himl;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
    {
        std::lock_guard<std::mutex> guard(ListsLock());
        if (!Lists().erase(himl)) return FALSE;
    }
    delete himl;
    return TRUE;
}

int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
    if (!Live(himl)) return -1;
    return AddStrip(himl, hbmImage, hbmMask, false, 0);
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
    if (!Live(himl)) return -1;
    return AddStrip(himl, hbmImage, nullptr, true, crMask);
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int, HICON) {
    // Icons carry no pixels in this window system: there is nothing to take an image from.
    if (Live(himl)) SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return -1;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
    return Live(himl) ? static_cast<int>(himl->images.size()) : 0;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    if (!Live(himl) || !cx || !cy) return FALSE;
    *cx = himl->cx;
    *cy = himl->cy;
    return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
    if (!Live(himl)) return CLR_NONE;
    const COLORREF old = himl->bk;
    himl->bk = clrBk;
    return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) { return Live(himl) ? himl->bk : CLR_NONE; }

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
    if (!Live(himl)) return FALSE;
    if (i == -1) {
        himl->images.clear();
        return TRUE;
    }
    if (i < 0 || i >= static_cast<int>(himl->images.size())) return FALSE;
    himl->images.erase(himl->images.begin() + i);
    return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
    if (!Live(himl) || i < 0 || i >= static_cast<int>(himl->images.size()) || !hdcDst) return FALSE;
    const _IMAGELIST::Image& img = himl->images[static_cast<size_t>(i)];
    const bool maskOnly = (fStyle & ILD_MASK) != 0;
    // Transparent pixels show the background colour unless the list has none or the call
    // asks for transparency.
    const bool transparentDraw = (fStyle & ILD_TRANSPARENT) || himl->bk == CLR_NONE;
    const bool blend = (fStyle & (ILD_BLEND25 | ILD_BLEND50)) != 0;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (int py = 0; py < himl->cy; ++py) {
        for (int px = 0; px < himl->cx; ++px) {
            const size_t at = static_cast<size_t>(py * himl->cx + px);
            const bool clear = img.transparent[at];
            COLORREF c;
            if (maskOnly) c = clear ? RGB(255, 255, 255) : RGB(0, 0, 0);
            else if (clear && transparentDraw) continue;
            else if (clear) c = himl->bk;
            else c = blend ? Blend(img.pixels[at], highlight) : img.pixels[at];
            SetPixel(hdcDst, x + px, y + py, c);
        }
    }
    return TRUE;
}

}  // extern "C"
