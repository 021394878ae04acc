// The GDI object table: pens, brushes, fonts, bitmaps, regions and palettes behind opaque
// handles that are never reused, the stock objects, selection into DCs, GetObjectW and
// DeleteObject.
#include <algorithm>
#include <cstring>
#include <map>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {

// Keeps GDI objects in one process-wide map from handle to owned record, and serves the calls that
// make, select, query and delete them. Creation calls check and normalise the caller's record,
// then Add stores it under a fresh handle; later calls come back through Find, which also checks
// the type. Stock objects and system colour brushes are made on first request and live in the same
// map, flagged so that DeleteObject leaves them alone. The helpers in the plat::gdi namespace take
// no lock themselves, so their caller must hold GdiLock; DCs hold only handles, which is why
// deletion must first ask whether one is selected.
struct Table {
    // Sole owner of the objects: erasing an entry frees the object, and pointers got from Find die
    // with it.
    std::map<HGDIOBJ, std::unique_ptr<Object>> live;
    // Handles into live, not owners. Stock ids are the keys, and system colour brushes use 1000
    // plus their index.
    std::map<int, HGDIOBJ> stock;
    // Made on demand by DefaultBitmap; kept apart from stock because it has no stock id.
    HBITMAP defaultBitmap = nullptr;
};

Table& Objects() {
    static Table* t = new Table();  // lives to the end of the process: DCs may outlive statics
    return *t;
}

// The face name is cut to LF_FACESIZE - 1 characters, so the zero left by the initialiser still
// ends it. A positive height asks for a cell height, a negative one for a character height, as
// LOGFONTW defines them.
LOGFONTW StockFont(LONG height, LONG weight, BYTE pitchAndFamily, std::u16string_view face) {
    LOGFONTW f{};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfCharSet = ANSI_CHARSET;
    f.lfPitchAndFamily = pitchAndFamily;
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), f.lfFaceName);
    return f;
}

// Builds the object without storing it; Stock adds it to the table. The three lambdas set the type
// together with the record that belongs to it, so the two cannot disagree. An id without a case
// gives null.
std::unique_ptr<Object> MakeStock(int i) {
    auto o = std::make_unique<Object>();
    o->stock = true;
    auto brush = [&](UINT style, COLORREF c) {
        o->type = OBJ_BRUSH;
        o->brush = LOGBRUSH{style, c, 0};
    };
    auto pen = [&](UINT style, COLORREF c) {
        o->type = OBJ_PEN;
        o->pen = LOGPEN{style, POINT{0, 0}, c};
    };
    auto font = [&](const LOGFONTW& f) {
        o->type = OBJ_FONT;
        o->font = f;
    };
    switch (i) {
    case WHITE_BRUSH: brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: brush(BS_NULL, 0); break;
    case DC_BRUSH: brush(BS_SOLID, RGB(255, 255, 255)); break;
    case WHITE_PEN: pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: pen(PS_NULL, 0); break;
    case DC_PEN: pen(PS_SOLID, RGB(0, 0, 0)); break;
    case OEM_FIXED_FONT: font(StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Terminal")); break;
    case ANSI_FIXED_FONT: font(StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Courier")); break;
    case ANSI_VAR_FONT: font(StockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif")); break;
    case SYSTEM_FONT: font(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, u"System")); break;
    case DEVICE_DEFAULT_FONT: font(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, u"System")); break;
    case SYSTEM_FIXED_FONT: font(StockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Fixedsys")); break;
    case DEFAULT_GUI_FONT: font(StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, u"MS Shell Dlg")); break;
    case DEFAULT_PALETTE:
        o->type = OBJ_PAL;
        // Copies the entries, so the stock palette has its own list.
        o->palette = DefaultPaletteEntries();
        break;
    default: return nullptr;
    }
    return o;
}

// The last value handed out. The first handle is 0x10004, the next 0x10008. Plain and not atomic,
// so it relies on the lock.
ULONG_PTR g_next = 0x10000;

}  // namespace

// Allocated once and not destroyed, so code that runs while statics are torn down can still lock
// it. It is recursive because entries call one another with it held, as SelectObject does with
// SelectClipRgn.
std::recursive_mutex& Mutex() {
    static std::recursive_mutex* m = new std::recursive_mutex();
    return *m;
}

HGDIOBJ NextHandle() {
    g_next += 4;
    return reinterpret_cast<HGDIOBJ>(g_next);
}

HGDIOBJ Add(std::unique_ptr<Object> object) {
    HGDIOBJ h = NextHandle();
    Objects().live.emplace(h, std::move(object));
    return h;
}

// The pointer stays good while other objects are added or removed, since the map owns each object
// through its own allocation; it ends when this handle is erased. Callers should keep the lock for
// as long as they use it.
Object* Find(HGDIOBJ h, DWORD type) {
    Table& t = Objects();
    const auto it = t.live.find(h);
    if (it == t.live.end() || (type != 0 && it->second->type != type)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

size_t LiveObjectCount() {
    // A pattern brush counts once: its private bitmap copy carries the stock flag and is skipped.
    size_t n = 0;
    for (const auto& [h, o] : Objects().live) n += o->stock ? 0 : 1;
    return n;
}

Bitmap* FindBitmap(HGDIOBJ h) {
    Object* o = Find(h, OBJ_BITMAP);
    return o != nullptr ? o->bitmap.get() : nullptr;
}

HBITMAP DefaultBitmap() {
    Table& t = Objects();
    if (t.defaultBitmap == nullptr) {
        auto o = std::make_unique<Object>();
        o->type = OBJ_BITMAP;
        // Makes DeleteObject answer TRUE without removing it, since many DCs may share this one
        // bitmap.
        o->stock = true;
        o->bitmap = NewBitmap(1, 1, 1);
        t.defaultBitmap = static_cast<HBITMAP>(Add(std::move(o)));
    }
    return t.defaultBitmap;
}

HGDIOBJ Stock(int i) {
    Table& t = Objects();
    const auto it = t.stock.find(i);
    if (it != t.stock.end()) return it->second;
    auto o = MakeStock(i);
    // An unknown id is not remembered and sets no error here.
    if (o == nullptr) return nullptr;
    HGDIOBJ h = Add(std::move(o));
    t.stock.emplace(i, h);
    return h;
}

// System colour brushes are kept with the stock objects, under keys past the stock ids.
HGDIOBJ SysColorBrush(int index, COLORREF colour) {
    Table& t = Objects();
    // The offset keeps the two key ranges apart: index 5 is stored under 1005, clear of stock id
    // 5.
    const int key = 1000 + index;
    const auto it = t.stock.find(key);
    if (it != t.stock.end()) return it->second;
    auto o = std::make_unique<Object>();
    o->type = OBJ_BRUSH;
    o->stock = true;
    o->brush = LOGBRUSH{BS_SOLID, colour, 0};
    HGDIOBJ h = Add(std::move(o));
    t.stock.emplace(key, h);
    return h;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// For callers that fill in their object before taking the lock; only the insertion needs it.
HGDIOBJ Create(std::unique_ptr<Object> o) {
    GdiLock lock(Mutex());
    return Add(std::move(o));
}

// Gives GetObjectW its result: the full size when there is no buffer, else the number of bytes
// copied, at most c. A 2-byte record with c = 10 copies 2; with c = 1 it copies 1.
int Answer(LPVOID pv, int c, const void* record, int size) {
    if (pv == nullptr) return size;
    const int n = std::min(c, size);
    if (n <= 0) return 0;
    std::memcpy(pv, record, size_t(n));
    return n;
}

}  // namespace

extern "C" {

HGDIOBJ WINAPI GetStockObject(int i) {
    GdiLock lock(Mutex());
    return Stock(i);
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    GdiLock lock(Mutex());
    // DCs are looked up first because they are not in the object table, though their handles come
    // from the same sequence and so cannot clash with an object's.
    if (Dc* dc = FindDc(static_cast<HDC>(h)); dc != nullptr) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    Object* o = Find(h);
    return o != nullptr ? o->type : 0;
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
    // lopnStyle is unsigned, so a negative style passed to CreatePen arrives as a huge value and
    // is refused here too.
    if (plpen == nullptr || plpen->lopnStyle > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_unique<Object>();
    o->type = OBJ_PEN;
    o->pen = *plpen;
    // Only x carries a pen's width; y is cleared so GetObjectW reports a settled value. Below, a
    // width of 3 with PS_DOT becomes PS_SOLID, while PS_NULL and PS_INSIDEFRAME lie outside the
    // tested range and keep their style.
    o->pen.lopnWidth.y = 0;
    if (o->pen.lopnWidth.x < 0) o->pen.lopnWidth.x = 0;
    // Styled pens wider than one pixel draw solid.
    if (o->pen.lopnWidth.x > 1 && o->pen.lopnStyle >= PS_DASH && o->pen.lopnStyle <= PS_DASHDOTDOT)
        o->pen.lopnStyle = PS_SOLID;
    return static_cast<HPEN>(Create(std::move(o)));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    const LOGPEN pen{static_cast<UINT>(iStyle), POINT{cWidth, 0}, color};
    return CreatePenIndirect(&pen);
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    // Pattern brushes are refused here; they are made by CreatePatternBrush, which needs a bitmap
    // to copy. A negative hatch from CreateHatchBrush becomes a huge unsigned value and fails the
    // HS_DIAGCROSS test.
    if (plbrush == nullptr || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL &&
                               plbrush->lbStyle != BS_HATCHED) ||
        (plbrush->lbStyle == BS_HATCHED && plbrush->lbHatch > HS_DIAGCROSS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_unique<Object>();
    o->type = OBJ_BRUSH;
    o->brush = *plbrush;
    // lbHatch means nothing for solid and null brushes, so whatever the caller left there is
    // dropped.
    if (o->brush.lbStyle != BS_HATCHED) o->brush.lbHatch = 0;
    return static_cast<HBRUSH>(Create(std::move(o)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    const LOGBRUSH b{BS_SOLID, color, 0};
    return CreateBrushIndirect(&b);
}

HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
    const LOGBRUSH b{BS_HATCHED, color, static_cast<ULONG_PTR>(iHatch)};
    return CreateBrushIndirect(&b);
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
    // Taken before the lookup and held to the end, so the source bitmap cannot be deleted during
    // the copy.
    GdiLock lock(Mutex());
    Bitmap* source = FindBitmap(hbm);
    if (source == nullptr) return nullptr;
    // The brush keeps a copy: the caller may delete its bitmap once the brush exists.
    auto copy = NewBitmap(source->width, source->height, source->bitsPixel == 1 ? 1 : 32);
    // Goes through Get and Set, which speak 0x00RRGGBB, so source and copy may differ in depth: a
    // source of 4, 8 or 24 bits lands in a 32-bit copy that needs no colour table.
    for (LONG y = 0; y < source->height; ++y)
        for (LONG x = 0; x < source->width; ++x) copy->Set(x, y, source->Get(x, y));
    auto bitmapObject = std::make_unique<Object>();
    bitmapObject->type = OBJ_BITMAP;
    bitmapObject->stock = true;  // internal: never handed out
    bitmapObject->bitmap = std::move(copy);
    auto o = std::make_unique<Object>();
    o->type = OBJ_BRUSH;
    // lbHatch holds the caller's handle only as a value for GetObjectW to report; the pixels
    // belong to o->pattern, which outlives that bitmap.
    o->brush = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(hbm)};
    o->pattern = static_cast<HBITMAP>(Add(std::move(bitmapObject)));
    return static_cast<HBRUSH>(Add(std::move(o)));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_unique<Object>();
    o->type = OBJ_FONT;
    o->font = *lplf;
    // A caller may fill all LF_FACESIZE characters without a terminator; this cuts the name so
    // later readers stop in time.
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Create(std::move(o)));
}

HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    LOGFONTW f{};
    f.lfHeight = cHeight;
    f.lfWidth = cWidth;
    f.lfEscapement = cEscapement;
    f.lfOrientation = cOrientation;
    f.lfWeight = cWeight;
    // Compared with zero before narrowing: a plain cast would turn a true value such as 256 into
    // 0.
    f.lfItalic = static_cast<BYTE>(bItalic != 0);
    f.lfUnderline = static_cast<BYTE>(bUnderline != 0);
    f.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
    f.lfCharSet = static_cast<BYTE>(iCharSet);
    f.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    f.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    f.lfQuality = static_cast<BYTE>(iQuality);
    f.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // Stops one short of the array, leaving the zero from the initialiser as the terminator. A
    // null name leaves the face name empty.
    for (size_t i = 0; pszFaceName != nullptr && pszFaceName[i] != 0 && i + 1 < LF_FACESIZE; ++i)
        f.lfFaceName[i] = pszFaceName[i];
    return CreateFontIndirectW(&f);
}

// Stores the handle in the DC's state by the object's type and returns the one it replaces, so
// that the caller can put it back. Nothing is copied: the object must stay in the table while
// selected, which DeleteObject sees to.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return nullptr;
    Object* o = Find(h);
    if (o == nullptr) return nullptr;
    DcState& s = dc->state;
    HGDIOBJ previous = nullptr;
    switch (o->type) {
    case OBJ_PEN:
        previous = s.pen;
        s.pen = static_cast<HPEN>(h);
        return previous;
    case OBJ_BRUSH:
        previous = s.brush;
        s.brush = static_cast<HBRUSH>(h);
        return previous;
    case OBJ_FONT:
        previous = s.font;
        s.font = static_cast<HFONT>(h);
        return previous;
    case OBJ_REGION:
        // A region has no previous handle to return; the result is SelectClipRgn's integer widened
        // to a handle.
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    case OBJ_BITMAP: {
        // Only a memory DC takes a bitmap, and a bitmap sits in one DC at a time.
        if (dc->kind != DcKind::Memory || (o->bitmap->selectedInto != nullptr && o->bitmap->selectedInto != hdc &&
                                           h != DefaultBitmap())) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        previous = s.bitmap;
        // The old bitmap is released before the new one is marked. Selecting the same bitmap again
        // therefore ends with it still marked for this DC; the other order would clear the mark.
        // The default bitmap is never marked, since memory DCs share it.
        if (Bitmap* old = FindBitmap(previous); old != nullptr && previous != DefaultBitmap()) old->selectedInto = nullptr;
        if (h != DefaultBitmap()) o->bitmap->selectedInto = hdc;
        s.bitmap = static_cast<HBITMAP>(h);
        // The clip does not survive a change of surface.
        s.clip.reset();
        // Saved states are cleared as well, or restoring one would bring back a clip meant for the
        // old surface.
        for (DcState& saved : dc->saved) saved.clip.reset();
        return previous;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    GdiLock lock(Mutex());
    Object* o = Find(ho);
    if (o == nullptr) return FALSE;
    if (o->stock) return TRUE;  // stock objects stay
    // A selected object is refused and stays, because a DC's state would otherwise hold a dead
    // handle.
    if (SelectedAnywhere(ho)) return FALSE;
    auto& live = Objects().live;
    // Read before the erase, which frees o.
    HGDIOBJ pattern = o->pattern;
    live.erase(ho);
    // Erased straight from the map: the copy's stock flag would make DeleteObject keep it, and it
    // has no use without its brush.
    if (pattern != nullptr) live.erase(pattern);
    return TRUE;
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
    GdiLock lock(Mutex());
    Object* o = Find(h);
    if (o == nullptr) return 0;
    if (pv != nullptr && c <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    switch (o->type) {
    case OBJ_PEN: return Answer(pv, c, &o->pen, sizeof(LOGPEN));
    case OBJ_BRUSH: return Answer(pv, c, &o->brush, sizeof(LOGBRUSH));
    case OBJ_FONT: return Answer(pv, c, &o->font, sizeof(LOGFONTW));
    case OBJ_PAL: {
        // A palette answers with its number of entries, not the entries themselves.
        const WORD entries = static_cast<WORD>(o->palette.size());
        return Answer(pv, c, &entries, sizeof entries);
    }
    case OBJ_BITMAP: {
        const Bitmap& b = *o->bitmap;
        // dsBm is filled for both kinds of bitmap; the other members matter only for a DIB
        // section.
        DIBSECTION ds{};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = b.width;
        ds.dsBm.bmHeight = b.height;
        ds.dsBm.bmWidthBytes = b.widthBytes;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = b.bitsPixel;
        if (b.dibSection) {
            ds.dsBm.bmBits = const_cast<BYTE*>(b.own.data());
            ds.dsBmih = b.header;
            // The whole DIBSECTION only when the buffer holds it; else the BITMAP part.
            if (pv == nullptr) return sizeof(DIBSECTION);
            if (c >= static_cast<int>(sizeof(DIBSECTION))) return Answer(pv, c, &ds, sizeof(DIBSECTION));
        }
        // Unlike pens, brushes and fonts, a bitmap is not cut to a short buffer: less than a whole
        // BITMAP is an error. A DIB section with a buffer between the two sizes gets just its
        // BITMAP part.
        if (pv != nullptr && c < static_cast<int>(sizeof(BITMAP))) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return Answer(pv, c, &ds.dsBm, sizeof(BITMAP));
    }
    default:
        // Regions end up here, as they have no record to report.
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

}  // extern "C"
