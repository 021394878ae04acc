// Insides of GDI: the object table, bitmaps as pixel stores, regions as rectangle lists,
// device contexts and the pixel combining every drawing call goes through. One lock guards
// all of it; every public entry takes it with GdiLock.
#pragma once

#include <platform/gdi.h>
#include <platform/kernel.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat::gdi {

std::recursive_mutex& Mutex();
using GdiLock = std::lock_guard<std::recursive_mutex>;

// ---- Regions (regions.cpp) ----------------------------------------------------------------

// A set of pixels as disjoint rectangles in canonical form: bands from top to bottom, spans
// left to right, neighbouring equal bands merged. Empty rectangles never appear.
struct Region {
    std::vector<RECT> rects;

    static Region Of(const RECT& r);
    bool Empty() const { return rects.empty(); }
    bool Contains(LONG x, LONG y) const;
    RECT Box() const;
    int Complexity() const { return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
    void Offset(LONG dx, LONG dy);
};
Region Combine(const Region& a, const Region& b, int mode);

// ---- Bitmaps (bitmaps.cpp) ----------------------------------------------------------------

// Zeroed storage of a bitmap's pixels. Large stores (a window's surface) are mapped from the
// system, which hands out zeroed memory, from a 2 MiB boundary and marked for huge pages: a surface
// is then not cleared twice, and its first drawing faults in a few large pages instead of one
// small page per 4 KiB (each fault is costly, most of all in a virtual machine). Small ones
// come from the heap.
class PixelStore {
public:
    PixelStore() = default;
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;
    ~PixelStore() { Release(); }
    // Replaces the store with size zeroed bytes (the only fill asked for); throws
    // std::bad_alloc when the memory is not there.
    void assign(size_t size, BYTE zero);
    BYTE* data() { return bytes_; }
    const BYTE* data() const { return bytes_; }
    size_t size() const { return size_; }

private:
    void Release();
    BYTE* bytes_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;  // bytes mapped from the system at bytes_, 0 for heap storage
};

// Pixels of 1, 4, 8, 24 or 32 bits, addressed top row first whatever the row order in memory
// (a bottom-up DIB section has a negative step). Colours come and go as 0x00RRGGBB.
struct Bitmap {
    LONG width = 1;
    LONG height = 1;
    WORD bitsPixel = 1;
    LONG widthBytes = 2;   // the row size GetObjectW reports
    LONG step = 0;         // bytes from one top-down row to the next
    BYTE* top = nullptr;   // the top row
    PixelStore own;  // storage unless a DIB section owns it
    std::vector<RGBQUAD> colours;  // colour table of 1/4/8-bit pixels
    bool dibSection = false;
    BITMAPINFOHEADER header{};  // a DIB section's header as created
    HDC selectedInto = nullptr;

    DWORD Get(LONG x, LONG y) const;
    void Set(LONG x, LONG y, DWORD rgb);
    bool Inside(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
// A bitmap with zeroed pixels in its own storage (1 bit: black and white table).
std::unique_ptr<Bitmap> NewBitmap(LONG width, LONG height, WORD bitsPixel);
HBITMAP AddBitmap(std::unique_ptr<Bitmap> bitmap);
// A 32-bit bitmap of 0x00RRGGBB pixels given top row first (the resource loader's bitmaps).
HBITMAP NewBitmapFromPixels(LONG width, LONG height, const std::vector<DWORD>& pixels, bool dibSection);

// ---- Device-independent bitmaps (dibs.cpp) ------------------------------------------------

// A DIB read into memory: for 1, 4 and 8 bits the colour index of each pixel and the colour
// table, else 0x00RRGGBB pixels; top row first.
struct DibImage {
    LONG width = 0;
    LONG height = 0;
    WORD bitsPixel = 0;
    std::vector<DWORD> values;
    std::vector<RGBQUAD> table;
    DWORD Rgb(LONG x, LONG y) const;  // an index past the table is black
};
// Reads a DIB whose header and colour table take infoSize bytes at info and whose bits take
// bitsSize bytes: 1, 4, 8, 24 or 32 bits per pixel, BI_RGB, BI_RLE8 or BI_RLE4. False, with a
// reason for a person, when it is malformed or does not fit in those sizes.
bool ReadDib(const BITMAPINFO* info, size_t infoSize, const void* bits, size_t bitsSize, DibImage& out,
             std::string* why);
// The sizes a caller's DIB claims: header plus colour table, and the bits (biSizeImage for
// run-length encoded bits); 0 when the header is unusable.
size_t DibInfoSize(const BITMAPINFO* info);
size_t DibBitsSize(const BITMAPINFO* info);

// ---- Fonts (fonts.cpp) --------------------------------------------------------------------

struct Face;  // a FreeType face at a pixel size, kept by fonts.cpp
struct GlyphRun {
    std::vector<LONG> advances;  // pixels, one per character
    LONG width = 0;
};
// The face that realises a logical font, found and sized once and kept.
Face* Realise(const LOGFONTW& font);
void Metrics(Face* face, TEXTMETRICW& tm);
// The face name a font of the logical font `asked`, realised as `face`, is told by: the listed
// face it names, else the listed face drawn with the same installed family.
std::u16string FaceName(const LOGFONTW& asked, Face* face);
GlyphRun Measure(Face* face, std::u16string_view text);
// A character's space before its ink, the ink's width and the space after it, in pixels.
ABC CharWidths(Face* face, char16_t c);
// Calls paint(x, y, coverage) for every pixel a glyph covers (coverage 1..255), for text
// whose baseline starts at (x, y); advances (when given) place each character.
void Render(Face* face, std::u16string_view text, LONG x, LONG y, const std::vector<LONG>* advances,
            const std::function<void(LONG, LONG, BYTE)>& paint);

// ---- Objects (objects.cpp) ----------------------------------------------------------------

struct Object {
    DWORD type = 0;  // OBJ_*
    bool stock = false;
    LOGPEN pen{};
    LOGBRUSH brush{};
    HBITMAP pattern = nullptr;  // a pattern brush's own copy of its bitmap
    LOGFONTW font{};
    std::unique_ptr<Bitmap> bitmap;
    Region region;
    std::vector<PALETTEENTRY> palette;  // a logical palette's entries
};
// The live object of a handle, of the given type (0: any), or null with ERROR_INVALID_HANDLE.
Object* Find(HGDIOBJ h, DWORD type = 0);
HGDIOBJ Add(std::unique_ptr<Object> object);
// A fresh handle value: objects and DCs share one sequence, and none is ever reused.
HGDIOBJ NextHandle();
HGDIOBJ Stock(int i);
HGDIOBJ SysColorBrush(int index, COLORREF colour);
Bitmap* FindBitmap(HGDIOBJ h);
// The 1x1 monochrome bitmap every memory DC starts with.
HBITMAP DefaultBitmap();
bool SelectedAnywhere(HGDIOBJ h);
size_t LiveObjectCount();  // not counting stock objects

// ---- Device contexts (dc.cpp) -------------------------------------------------------------

struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{};
    POINT viewportOrg{};
    std::optional<Region> clip;  // device coordinates; none: the whole surface
};

enum class DcKind { Memory, Screen, Window };

struct Dc {
    DcKind kind = DcKind::Memory;
    DcState state;
    std::vector<DcState> saved;
    HWND hwnd = nullptr;   // a window DC: the top-level window whose surface it draws into
    HWND window = nullptr; // a window DC: the window it was given for (hwnd or a descendant)
    // A window DC draws into its window's surface: the device point (0,0) lands at origin,
    // and nothing lands outside bounds (surface coordinates).
    POINT origin{};
    RECT bounds{};
    HPALETTE palette = nullptr;  // the selected logical palette; none: the default palette
    bool realized = false;       // RealizePalette ran since the palette was selected
};

Dc* FindDc(HDC hdc);
HDC AddDc(std::unique_ptr<Dc> dc);
void RemoveDc(HDC hdc);
// Forgets the escape handler of a DC that goes away (gdi/escapes.cpp).
void ForgetEscapeHandler(HDC hdc);
size_t LiveDcCount();
// The window DCs given for a window or drawing into its surface, and their removal when the
// window is gone.
size_t LiveWindowDcCount();
void RemoveWindowDcs(HWND hwnd);
// The bitmap a DC draws into (its selected bitmap, the screen, or its window's surface).
Bitmap* Target(Dc& dc);
// Pixels a DC may touch, in surface coordinates: the surface within the window's bounds
// (Base), and that within the clip region (Drawable).
Region Base(Dc& dc);
Region Drawable(Dc& dc);
// A window's surface (window_dc.cpp): the top-level window's bitmap that the window and
// its children draw into; null when hwnd is no window.
Bitmap* WindowSurface(HWND hwnd);
// The screen's surface (GetDC(NULL)).
Bitmap& ScreenSurface();

// ---- Palettes (palettes.cpp) -------------------------------------------------------------

// The twenty static colours of the default palette.
const std::vector<PALETTEENTRY>& DefaultPaletteEntries();
// True while the display is a palette device (8 bits per pixel), false for true colour.
bool PaletteDisplay();

// ---- Painting (draw.cpp) ------------------------------------------------------------------

// result = the raster operation rop3 of pattern P, source S and destination D, bit by bit.
DWORD Rop3(BYTE rop3, DWORD p, DWORD s, DWORD d);
// The rop3 byte that a binary raster operation (R2_*) is.
BYTE Rop2AsRop3(int rop2);
// The brush's colour at surface pixel (x, y), or none where a hatch leaves the pixel alone.
std::optional<DWORD> BrushColour(Dc& dc, HBRUSH brush, LONG x, LONG y);
// A brush looked up once for a whole fill: a solid brush (or a missing one) paints one colour
// (or nothing) everywhere; a hatch or pattern brush is asked per pixel.
struct BrushPaint {
    Dc* dc = nullptr;
    HBRUSH brush = nullptr;
    bool uniform = true;
    std::optional<DWORD> colour;
    std::optional<DWORD> At(LONG x, LONG y) const;
};
BrushPaint ResolveBrush(Dc& dc, HBRUSH brush);
// Fills the device rectangle with a brush through a raster operation.
void FillDeviceRect(Dc& dc, const Region& allowed, RECT r, HBRUSH brush, BYTE rop3);
// Logical to surface coordinates.
inline POINT ToSurface(const Dc& dc, LONG x, LONG y) {
    return POINT{x + dc.state.viewportOrg.x + dc.origin.x, y + dc.state.viewportOrg.y + dc.origin.y};
}
inline DWORD ToRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColorref(DWORD rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
// A brush given as a system colour index plus one (FillRect's convention) or a handle.
HBRUSH BrushArgument(HBRUSH hbr);

}  // namespace plat::gdi
