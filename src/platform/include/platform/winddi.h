// The graphics engine's driver interface as a printer graphics driver sees it: the records
// the driver fills for the engine (DRVENABLEDATA, DRVFN, GDIINFO, DEVINFO), the handles of
// devices and surfaces, the hook indexes, and the engine services the driver calls.
// Every record keeps its x64 Windows layout.
#pragma once

#include <platform/gdi.h>
#include <platform/spooler.h>
#include <platform/wintypes.h>

#ifndef ERROR_BAD_DRIVER_LEVEL
#define ERROR_BAD_DRIVER_LEVEL 119L
#endif

// ---- Handles and small records ------------------------------------------------------------

struct DHPDEV__;
using DHPDEV = DHPDEV__*;  // the driver's own device record
struct DHSURF__;
using DHSURF = DHSURF__*;  // the driver's own surface record
struct HDEV__;
using HDEV = HDEV__*;      // the engine's device
struct HSURF__;
using HSURF = HSURF__*;    // an engine surface
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

using FLONG = ULONG;
using ROP4 = ULONG;
using MIX = ULONG;
using HGLYPH = ULONG;
using PFN = LONG_PTR (*)();
using PUSHORT = USHORT*;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

typedef struct _RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECTL, *PRECTL;

static_assert(sizeof(SIZEL) == 8);
static_assert(sizeof(RECTL) == 16);

// Engine objects that hooks receive. Their contents are laid out where they are used.
struct _CLIPOBJ;
using CLIPOBJ = _CLIPOBJ;
struct _XLATEOBJ;
using XLATEOBJ = _XLATEOBJ;
struct _BRUSHOBJ;
using BRUSHOBJ = _BRUSHOBJ;
struct _PATHOBJ;
using PATHOBJ = _PATHOBJ;
struct _XFORMOBJ;
using XFORMOBJ = _XFORMOBJ;
struct _FONTOBJ;
using FONTOBJ = _FONTOBJ;
struct _STROBJ;
using STROBJ = _STROBJ;
struct _LINEATTRS;
using LINEATTRS = _LINEATTRS;
struct _GLYPHDATA;
using GLYPHDATA = _GLYPHDATA;
struct _IFIMETRICS;
using IFIMETRICS = _IFIMETRICS;
using PIFIMETRICS = IFIMETRICS*;
struct tagCOLORADJUSTMENT;
using COLORADJUSTMENT = tagCOLORADJUSTMENT;
struct tagLOGCOLORSPACEW;
using LOGCOLORSPACEW = tagLOGCOLORSPACEW;
using LPLOGCOLORSPACEW = LOGCOLORSPACEW*;

// A surface as the engine hands it to a hook; dhpdev leads back to the driver's device.
typedef struct _SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;
    PVOID pvBits;
    PVOID pvScan0;
    LONG lDelta;
    ULONG iUniq;
    ULONG iBitmapFormat;
    USHORT iType;
    USHORT fjBitmap;
} SURFOBJ;

static_assert(sizeof(SURFOBJ) == 80);
static_assert(offsetof(SURFOBJ, dhpdev) == 16);
static_assert(offsetof(SURFOBJ, sizlBitmap) == 32);
static_assert(offsetof(SURFOBJ, pvScan0) == 56);
static_assert(offsetof(SURFOBJ, iBitmapFormat) == 72);

// ---- Driver enabling -------------------------------------------------------------------

typedef struct _DRVFN {
    ULONG iFunc;
    PFN pfn;
} DRVFN, *PDRVFN;

typedef struct tagDRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;
    DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

static_assert(sizeof(DRVFN) == 16);
static_assert(offsetof(DRVFN, pfn) == 8);
static_assert(sizeof(DRVENABLEDATA) == 16);
static_assert(offsetof(DRVENABLEDATA, pdrvfn) == 8);

#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101

#define DRVQUERY_USERMODE 1

// Hook indexes (the engine's function numbers).
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvStretchBltROP 69L

// ---- Device capabilities ---------------------------------------------------------------

typedef struct _CIECHROMA {
    LONG x;
    LONG y;
    LONG Y;
} CIECHROMA;

typedef struct _COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LONG RedGamma;
    LONG GreenGamma;
    LONG BlueGamma;
    LONG MagentaInCyanDye;
    LONG YellowInCyanDye;
    LONG CyanInMagentaDye;
    LONG YellowInMagentaDye;
    LONG CyanInYellowDye;
    LONG MagentaInYellowDye;
} COLORINFO;

static_assert(sizeof(CIECHROMA) == 12);
static_assert(sizeof(COLORINFO) == 120);

typedef struct _GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG ulShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

static_assert(sizeof(GDIINFO) == 320);
static_assert(offsetof(GDIINFO, xStyleStep) == 76);
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88);
static_assert(offsetof(GDIINFO, szlPhysSize) == 96);
static_assert(offsetof(GDIINFO, ulNumPalReg) == 104);
static_assert(offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228);
static_assert(offsetof(GDIINFO, ulHTPatternSize) == 236);
static_assert(offsetof(GDIINFO, flHTFlags) == 244);
static_assert(offsetof(GDIINFO, pHTPatA) == 280);
static_assert(offsetof(GDIINFO, ulPhysicalPixelGamma) == 312);

typedef struct tagDEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

static_assert(sizeof(DEVINFO) == 312);
static_assert(offsetof(DEVINFO, lfDefaultFont) == 4);
static_assert(offsetof(DEVINFO, lfAnsiVarFont) == 96);
static_assert(offsetof(DEVINFO, lfAnsiFixFont) == 188);
static_assert(offsetof(DEVINFO, cFonts) == 280);
static_assert(offsetof(DEVINFO, iDitherFormat) == 284);
static_assert(offsetof(DEVINFO, cxDither) == 288);
static_assert(offsetof(DEVINFO, hpalDefault) == 296);
static_assert(offsetof(DEVINFO, flGraphicsCaps2) == 304);

#define GDIINFO_VERSION_500 0x500
#define DT_RASPRINTER 2
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_24BPP 6

#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_ICM 0x02000000

#define BMF_1BPP 1L
#define BMF_4BPP 2L
#define BMF_8BPP 3L
#define BMF_16BPP 4L
#define BMF_24BPP 5L
#define BMF_32BPP 6L

// Palette modes of EngCreatePalette.
#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008

#define DDI_ERROR 0xFFFFFFFF

// SURFOBJ::iType.
#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// Flags of EngCreateBitmap and SURFOBJ::fjBitmap.
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008

// Drawing calls a driver hooks on its surface (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_STRETCHBLTROP 0x00002000

// The clip of a drawing call as the engine hands it to a hook.
struct _CLIPOBJ {
    ULONG iUniq;         // identifies a complex clip region; 0 when it is not cached
    RECTL rclBounds;     // bounds of the clip (the clip itself for DC_RECT)
    BYTE iDComplexity;   // DC_TRIVIAL, DC_RECT or DC_COMPLEX
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
};
static_assert(sizeof(CLIPOBJ) == 24);
static_assert(offsetof(CLIPOBJ, rclBounds) == 4);
static_assert(offsetof(CLIPOBJ, iDComplexity) == 20);
static_assert(offsetof(CLIPOBJ, fjOptions) == 23);

// CLIPOBJ::iDComplexity.
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3

// The colour translation of a transfer from a source palette into the device's.
struct _XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;    // entries of pulXlate (an indexed source)
    ULONG* pulXlate;   // device colour of each source index
};
static_assert(sizeof(XLATEOBJ) == 24);
static_assert(offsetof(XLATEOBJ, cEntries) == 12);
static_assert(offsetof(XLATEOBJ, pulXlate) == 16);

// XLATEOBJ::flXlate.
#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020

// DrvEndDoc's flag for a document that was not finished.
#ifndef ED_ABORTDOC
#define ED_ABORTDOC 1
#endif
// Number of the standard hatch patterns DrvEnablePDEV may fill.
#ifndef HS_DDI_MAX
#define HS_DDI_MAX 6
#endif

// ---- Engine services -----------------------------------------------------------------

extern "C" {

// A palette of the given mode: PAL_INDEXED takes cColors entries from pulColors (copied);
// PAL_BITFIELDS takes the three masks; PAL_RGB and PAL_BGR take nothing. Null when the
// arguments do not describe a palette or it cannot be made.
HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                   FLONG flBlue);
BOOL APIENTRY EngDeletePalette(HPALETTE hpal);
// The OEM and ANSI code pages of the machine; either pointer may be null.
void APIENTRY EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);

// The local date and time, field by field (weekday 0 = Sunday).
struct ENG_TIME_FIELDS {
    USHORT usYear;
    USHORT usMonth;
    USHORT usDay;
    USHORT usHour;
    USHORT usMinute;
    USHORT usSecond;
    USHORT usMilliseconds;
    USHORT usWeekday;
};
using PENG_TIME_FIELDS = ENG_TIME_FIELDS*;
void APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf);

// Surfaces. A bitmap of sizl in iFormat whose rows are lWidth bytes apart (0: the format's
// row size rounded up to 4 bytes); with pvBits the caller's memory is used, otherwise the
// engine allocates the bits (zero-filled unless BMF_NOZEROINIT). BMF_TOPDOWN puts row 0 at
// pvBits, otherwise row 0 is the last row in memory and lDelta is negative.
HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// A surface the driver draws itself; dhsurf is the driver's handle for it.
HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Ties a surface to a device and records the drawing calls the driver hooks on it.
BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Marks a bitmap as the band bitmap of a banding driver.
BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf);
BOOL APIENTRY EngDeleteSurface(HSURF hsurf);
// The SURFOBJ of a surface, locked until EngUnlockSurface; null for a handle that is not one.
SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf);
void APIENTRY EngUnlockSurface(SURFOBJ* pso);
// Fills a rectangle of a bitmap surface (the whole surface without one) with a colour index
// of its format.
BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// Copies between bitmap surfaces, converting the format when they differ. A clip of one
// rectangle (DC_RECT) narrows the copy, a complex one is refused with ERROR_NOT_SUPPORTED; an
// XO_TABLE translation maps source indexes to destination values, otherwise each format is read
// through its default palette (1 bit black and white, 4 and 8 bit gray, 16 bit 5-5-5).
BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                          POINTL* pptlSrc);

// Text conversion with the machine's ANSI code page. BytesIn... counts input bytes (two per
// UTF-16 unit); at most MaxBytes... bytes are written and *BytesIn... (when given) gets the
// number written.
void APIENTRY EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                     PULONG BytesInMultiByteString, PWSTR UnicodeString, ULONG BytesInUnicodeString);
void APIENTRY EngMultiByteToUnicodeN(PWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                     PULONG BytesInUnicodeString, PCHAR MultiByteString, ULONG BytesInMultiByteString);

}  // extern "C"

// ---- Brushes, transforms and stretching ---------------------------------------------------

// A brush as the engine hands it to a drawing hook. iSolidColor is the device colour of a
// solid brush, 0xFFFFFFFF for a hatch or pattern brush, whose realisation the driver builds
// in memory from BRUSHOBJ_pvAllocRbrush and the engine keeps in pvRbrush.
struct _BRUSHOBJ {
    ULONG iSolidColor;
    PVOID pvRbrush;
    FLONG flColorType;
};
static_assert(sizeof(BRUSHOBJ) == 24);
static_assert(offsetof(BRUSHOBJ, pvRbrush) == 8);
static_assert(offsetof(BRUSHOBJ, flColorType) == 16);

// BRUSHOBJ::flColorType.
#define BR_DEVICE_ICM 0x01
#define BR_HOST_ICM 0x02
#define BR_CMYKCOLOR 0x04
#define BR_ORIGCOLOR 0x08

// Hatch styles (the iHatch of DrvRealizeBrush below HS_DDI_MAX).
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Answers of DrvDitherColor.
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

// A world-to-device transform; the driver reads it only through XFORMOBJ_iGetXform.
struct _XFORMOBJ {
    ULONG ulReserved;
};
static_assert(sizeof(XFORMOBJ) == 4);

using FLOATL = float;
typedef struct _XFORML {
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
} XFORML, *PXFORML;
static_assert(sizeof(XFORML) == 24);
static_assert(offsetof(XFORML, eM22) == 12);

// Complexity of a transform (XFORMOBJ_iGetXform).
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3

// Stretching modes of EngStretchBlt.
#ifndef COLORONCOLOR
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#endif

extern "C" {

// Memory of cj bytes for the brush's realisation, owned by the brush and freed with it (and
// by the next allocation for the same brush); null for an unknown brush or no memory.
PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The brush's realisation: pvRbrush when the brush has one, else the engine asks the driver
// of the target surface's device to realise it (DrvRealizeBrush) and answers what it built;
// null when there is no driver hook or the realisation fails.
PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// The brush's solid colour, 0xFFFFFFFF for a hatch or pattern brush or a null brush.
ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);
// Copies the transform into *pxform and answers its complexity (GX_...); DDI_ERROR for an
// unknown transform or a null output.
ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
// Stretches the source rectangle onto the destination rectangle of bitmap surfaces by
// nearest pixel, with the colour translation of EngCopyBits. The rectangles must be well
// ordered and the source one must lie inside the source; a clip of one rectangle narrows the
// result. Masks, complex clips and device surfaces are refused (ERROR_NOT_SUPPORTED).
BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                            POINTL* pptlMask, ULONG iMode);

}  // extern "C"

// ---- Paths, line attributes and clip regions -----------------------------------------------

using FIX = LONG;  // 28.4 fixed point: sixteenths of a device unit

typedef struct _POINTFIX {
    FIX x;
    FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
} RECTFX, *PRECTFX;

// A path as the engine hands it to a hook; its points are read only through PATHOBJ_bEnum.
struct _PATHOBJ {
    FLONG fl;        // PO_...
    ULONG cCurves;   // lines and Bezier curves of the whole path
};
static_assert(sizeof(PATHOBJ) == 8);
static_assert(offsetof(PATHOBJ, cCurves) == 4);

#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002

// One batch of points of PATHOBJ_bEnum.
typedef struct _PATHDATA {
    FLONG flags;      // PD_...
    ULONG count;      // points at pptfx
    POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;
static_assert(sizeof(PATHDATA) == 16);
static_assert(offsetof(PATHDATA, pptfx) == 8);

#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010

typedef union _FLOAT_LONG {
    FLOATL e;
    LONG l;
} FLOAT_LONG, *PFLOAT_LONG;
static_assert(sizeof(FLOAT_LONG) == 4);

// The pen of a stroke.
struct _LINEATTRS {
    FLONG fl;                 // LA_...
    ULONG iJoin;              // JOIN_...
    ULONG iEndCap;            // ENDCAP_...
    FLOAT_LONG elWidth;       // a float for geometric lines
    FLOATL eMiterLimit;
    ULONG cstyle;             // entries of pstyle
    PFLOAT_LONG pstyle;       // dash and gap lengths, alternately
    FLOAT_LONG elStyleState;
};
static_assert(sizeof(LINEATTRS) == 40);
static_assert(offsetof(LINEATTRS, elWidth) == 12);
static_assert(offsetof(LINEATTRS, cstyle) == 20);
static_assert(offsetof(LINEATTRS, pstyle) == 24);
static_assert(offsetof(LINEATTRS, elStyleState) == 32);

#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008

#define JOIN_ROUND 0L
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L
#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L

// Fill modes of DrvFillPath's options.
#define FP_ALTERNATEMODE 1L
#define FP_WINDINGMODE 2L

// Clip enumeration.
typedef struct _ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
} ENUMRECTS;
static_assert(sizeof(ENUMRECTS) == 20);

#define CT_RECTANGLES 0L
#define CD_RIGHTDOWN 0L
#define CD_LEFTDOWN 1L
#define CD_RIGHTUP 2L
#define CD_LEFTUP 3L
#define CD_ANY 4L

extern "C" {

// Restarts the enumeration of a path made by the engine.
void APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next batch of points (one subpath's run of lines or of Bezier points); TRUE while more
// batches follow. An unknown path answers FALSE with an empty batch.
BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds of every point of the path (zeros for an unknown or empty path).
void APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
// Frees a path the engine made for the driver (CLIPOBJ_ppoGetPath); others are ignored.
void APIENTRY EngDeletePath(PATHOBJ* ppo);

// Starts an enumeration of a clip's rectangles (only CT_RECTANGLES); the number of
// rectangles, or 0xFFFFFFFF for an unknown clip.
ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills the ENUMRECTS at pv (cj bytes) with as many rectangles as fit; TRUE while more follow.
BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pv);
// The clip region as a new path (one closed subpath per rectangle), to be freed with
// EngDeletePath; null for an unknown clip.
PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// The engine's own drawing of a path the driver gives back. The stand-in checks its objects
// and, on a bitmap surface, draws the straight segments (Bezier curves by their control
// polygon) one pixel wide in the brush's solid colour; fills outline the path the same way.
BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                            POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                          FLONG flOptions);
BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                   LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions);

}  // extern "C"

// ---- Bit-block transfers ------------------------------------------------------------------

// Colour adjustment of a halftoned stretch.
struct tagCOLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24);
static_assert(offsetof(COLORADJUSTMENT, caReferenceBlack) == 12);
static_assert(offsetof(COLORADJUSTMENT, caRedGreenTint) == 22);

extern "C" {

// A transfer between bitmap surfaces with a quaternary raster operation: the low byte of rop4
// is the ternary operation (pattern, source, destination) where the mask bit is 1, bits 8-15
// the one where it is 0; the two must be equal without a mask (psoMask, 1 bit a pixel, read
// from pptlMask). The source is read from pptlSrc through the translation as in EngCopyBits;
// the pattern is the brush's solid colour or an engine pattern brush's bitmap repeated from
// pptlBrush. The target rectangle must be well ordered; it is cut to the target, the source,
// the mask and a clip of one rectangle. Complex clips, hatch brushes and device surfaces are
// refused (ERROR_NOT_SUPPORTED), a missing operand (ERROR_INVALID_PARAMETER).
BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                        RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                        ROP4 rop4);
// A stretch with a raster operation: the source rectangle (inside the source) is stretched by
// nearest pixel onto the destination rectangle, mirrored when the destination's edges are
// given in reverse; the mask is stretched with it from pptlMask (the mask point of the source
// rectangle's top left). Then as EngBitBlt, the brush origin being pptlHTOrg.
BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);

}  // extern "C"

// ---- Text: fonts, strings and glyphs --------------------------------------------------------

// A realised font as the engine hands it to a hook.
struct _FONTOBJ {
    ULONG iUniq;           // one realisation of a face at one size and transform
    ULONG iFace;           // device font index; 0 for an engine font
    ULONG cxMax;           // widest glyph in device units
    FLONG flFontType;      // FO_...
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZEL sizLogResPpi;
    ULONG ulStyleSize;
    PVOID pvConsumer;
    PVOID pvProducer;
};
static_assert(sizeof(FONTOBJ) == 64);
static_assert(offsetof(FONTOBJ, flFontType) == 12);
static_assert(offsetof(FONTOBJ, iTTUniq) == 16);
static_assert(offsetof(FONTOBJ, sizLogResPpi) == 32);
static_assert(offsetof(FONTOBJ, pvConsumer) == 48);

#define FO_TYPE_RASTER 0x00000001
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_GRAY16 0x00010000

// Modes of FONTOBJ_cGetGlyphs and answers of DrvGetGlyphMode.
#define FO_HGLYPHS 0L
#define FO_GLYPHBITS 1L
#define FO_PATHOBJ 2L

// A glyph bitmap: 1 bit a pixel, rows of (cx + 7) / 8 bytes, most significant bit leftmost.
typedef struct _GLYPHBITS {
    POINTL ptlOrigin;   // top-left pixel relative to the glyph's position
    SIZEL sizlBitmap;
    BYTE aj[1];
} GLYPHBITS;
static_assert(offsetof(GLYPHBITS, aj) == 16);

typedef union _GLYPHDEF {
    GLYPHBITS* pgb;
    PATHOBJ* ppo;
} GLYPHDEF;
static_assert(sizeof(GLYPHDEF) == 8);

typedef struct _GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF* pgdf;
    POINTL ptl;         // the glyph's position (its origin on the baseline) in device units
} GLYPHPOS, *PGLYPHPOS;
static_assert(sizeof(GLYPHPOS) == 24);
static_assert(offsetof(GLYPHPOS, pgdf) == 8);
static_assert(offsetof(GLYPHPOS, ptl) == 16);

typedef struct _POINTQF {
    LONGLONG x;
    LONGLONG y;
} POINTQF;

struct _GLYPHDATA {
    GLYPHDEF gdf;
    HGLYPH hg;
    FIX fxD;
    FIX fxA;
    FIX fxAB;
    FIX fxInkTop;
    FIX fxInkBottom;
    RECTL rclInk;
    POINTQF ptqD;
};
static_assert(sizeof(GLYPHDATA) == 64);
static_assert(offsetof(GLYPHDATA, hg) == 8);
static_assert(offsetof(GLYPHDATA, rclInk) == 32);
static_assert(offsetof(GLYPHDATA, ptqD) == 48);

// A string as the engine hands it to DrvTextOut.
struct _STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;       // SO_...
    ULONG ulCharInc;     // the fixed advance with SO_FLAG_DEFAULT_PLACEMENT, else 0
    RECTL rclBkGround;
    GLYPHPOS* pgp;       // every glyph at once, or null: then STROBJ_bEnum hands out batches
    LPWSTR pwszOrg;      // the codes (glyph indices with SO_GLYPHINDEX_TEXTOUT)
};
static_assert(sizeof(STROBJ) == 48);
static_assert(offsetof(STROBJ, rclBkGround) == 12);
static_assert(offsetof(STROBJ, pgp) == 32);
static_assert(offsetof(STROBJ, pwszOrg) == 40);

#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100

using FWORD = SHORT;
using PTRDIFF = LONG_PTR;

typedef struct _PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE;
static_assert(sizeof(PANOSE) == 10);

// A face's metrics in notional units; the names follow the record at the given byte offsets
// from its start, as zero-terminated UTF-16.
struct _IFIMETRICS {
    ULONG cjThis;
    ULONG cjIfiExtra;
    PTRDIFF dpwszFamilyName;
    PTRDIFF dpwszStyleName;
    PTRDIFF dpwszFaceName;
    PTRDIFF dpwszUniqueName;
    PTRDIFF dpFontSim;
    LONG lEmbedId;
    LONG lItalicAngle;
    LONG lCharBias;
    PTRDIFF dpCharSets;
    BYTE jWinCharSet;
    BYTE jWinPitchAndFamily;
    USHORT usWinWeight;
    ULONG flInfo;
    USHORT fsSelection;
    USHORT fsType;
    FWORD fwdUnitsPerEm;
    FWORD fwdLowestPPEm;
    FWORD fwdWinAscender;
    FWORD fwdWinDescender;
    FWORD fwdMacAscender;
    FWORD fwdMacDescender;
    FWORD fwdMacLineGap;
    FWORD fwdTypoAscender;
    FWORD fwdTypoDescender;
    FWORD fwdTypoLineGap;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    FWORD fwdCapHeight;
    FWORD fwdXHeight;
    FWORD fwdSubscriptXSize;
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition;
    BYTE chFirstChar;
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    WCHAR wcFirstChar;
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;
    POINTL ptlAspect;
    POINTL ptlCaret;
    RECTL rclFontBox;
    BYTE achVendId[4];
    ULONG cKerningPairs;
    ULONG ulPanoseCulture;
    PANOSE panose;
    PVOID Align;
};
static_assert(sizeof(IFIMETRICS) == 224);
static_assert(offsetof(IFIMETRICS, dpCharSets) == 64);
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 72);
static_assert(offsetof(IFIMETRICS, usWinWeight) == 74);
static_assert(offsetof(IFIMETRICS, fsType) == 82);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 84);
static_assert(offsetof(IFIMETRICS, fwdWinAscender) == 88);
static_assert(offsetof(IFIMETRICS, fwdAveCharWidth) == 104);
static_assert(offsetof(IFIMETRICS, wcDefaultChar) == 144);
static_assert(offsetof(IFIMETRICS, rclFontBox) == 172);
static_assert(offsetof(IFIMETRICS, panose) == 200);

// fsType bits (embedding rights of the font file).
#define FM_TYPE_LICENSED 0x0002
#define FM_READONLY_EMBED 0x0004
#define FM_EDITABLE_EMBED 0x0008

extern "C" {

// The face's metrics, or null for an unknown font.
PIFIMETRICS APIENTRY FONTOBJ_pifi(FONTOBJ* pfo);
// The font's notional-to-device transform, or null for an unknown font.
XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// cGlyph glyphs (only 1 is served) in the form iMode asks (FO_GLYPHBITS, FO_PATHOBJ): *ppvGlyph
// receives a GLYPHDATA whose gdf holds the bitmap or the outline, valid until the next call
// for the same font. The number of glyphs answered; 0 for an unknown font, glyph or mode.
ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// Restarts the batches of a string.
void APIENTRY STROBJ_vEnumStart(STROBJ* pstro);
// The next batch of glyph positions; TRUE while more batches follow. An unknown string
// answers FALSE with an empty batch.
BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);
// The code page of the string's codes (the machine's ANSI code page).
DWORD APIENTRY STROBJ_dwGetCodePage(STROBJ* pstro);
// The engine's own drawing of a string on a bitmap surface: the opaque rectangle in the
// opaque brush's colour, each glyph's bitmap in the foreground colour, then the extra
// rectangles; clipped to a clip of one or more rectangles. Device surfaces and pattern
// foreground brushes are refused (ERROR_NOT_SUPPORTED).
BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                         RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

}  // extern "C"
