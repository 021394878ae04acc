// The graphics driver's per-device record (PrinterDevice), the MemoryPool that owns it and
// all its buffers, and the validity test every hook performs first. The lowest layer of the
// driver's own code: it calls nothing above the command stream.
#pragma once

#include <platform/version.h>
#include <platform/winddi.h>
#include <platform/windows.h>

#include "stream_chunks.h"

struct SettingsContext;

// Both guard words hold this while the record is alive.
constexpr DWORD kPdevMagic = 0x19651013;

// Bits of PrinterDevice::flags.
constexpr DWORD kPdevDocOpen = 0x4;
constexpr DWORD kPdevWriteFailed = kDeviceFlagWriteFailed;
constexpr DWORD kPdevPageOpen = 0x8000;
constexpr DWORD kPdevResetContinued = 0x100000;

constexpr int kGlyphCacheBuckets = 1024;

// A singly linked list of global allocations: each block is a link word followed by the
// caller's bytes; the head word holds the newest block.
struct MemoryPool {
    void* head;
};

// An empty pool, or null when memory runs out.
MemoryPool* GrPoolCreate();
// Frees every block of the pool and the pool itself; a null pool is ignored.
void GrPoolDestroy(MemoryPool* pool);
// n bytes from the pool (freed with the pool or by GrPoolFree), or null.
void* GrPoolAlloc(MemoryPool* pool, SIZE_T n);
// Gives one block back before the pool goes; a pointer the pool did not hand out is ignored.
void GrPoolFree(MemoryPool* pool, void* p);

// Per-page drawing state caches, each opening with its 16-bit valid flag.
struct PdevStateCaches {
    SHORT lineValid;
    SHORT ropValid;
    SHORT modeValid;
    SHORT patternValid;
    SHORT colorValid;
    SHORT fontValid;
    BYTE ropValue;  // low byte of the last raster operation sent (before 0xF0 becomes 0xCC)
    BYTE modeValue;        // background mode of the last 0x32 record
    WORD patternKind;      // brush kind of the last 0x40 record
    // What the last colour record (0x30) carried; the colours as sent (byte-swapped).
    SHORT colorMode;
    SHORT colorThirdSwitch;
    DWORD colorSecond;
    DWORD colorFirst;
    DWORD colorThird;
    SHORT colorPurpose;
    DWORD colorHostMatched;
    // What the last line-state records (0x33-0x36) carried; valid while lineValid is 1.
    WORD lineWidth;
    DWORD lineDashMask;
    WORD lineUnit;
    BYTE linePhase;
    BYTE lineCap;
    BYTE lineJoin;
    DWORD lineMiterLimit;
    // The font of the last font record (0x50 or 0x56); valid while fontValid is 1.
    DWORD fontLastId;
    signed char fontLastCodeKind;
};

struct PrinterDevice {
    DWORD magic;
    SettingsContext* settings;
    MemoryPool* pool;
    HANDLE printer;
    HDEV hdev;
    HSURF surface;
    HPALETTE palette;
    DWORD flags;
    DWORD paperExtent[2];
    DWORD paperWidthDots;
    DWORD paperLengthDots;
    LONG printWidthDots;
    LONG printLengthDots;
    LONG printWidthTenthMm;
    LONG printLengthTenthMm;
    DWORD paperSize;
    LONG offsetX;
    LONG offsetY;
    LONG pageCount;
    LONG fontCount;
    HMODULE module;
    SHORT copies;
    SHORT banding;
    SHORT colorProcess;
    SHORT orientation;
    WORD resolution;
    SHORT languageId;
    SHORT rawMode;
    DWORD machineColor;
    DWORD emfSpool;
    DWORD color;
    SHORT extPrintArea;
    DWORD hiddenFunc4;
    DWORD eudcOption;
    DWORD noOutput;
    SHORT monoSurface;
    SHORT hookChoice;
    DWORD simplifyClip;
    char* docName;
    SHORT docNameLength;
    void* deviceFonts;
    void* clipCache;
    BYTE scratchBrush[24];
    CommandStream stream;
    PdevStateCaches stateCaches;
    DWORD bandX;
    DWORD bandY;
    LONG bandCount;
    LONG surfaceWidth;
    LONG surfaceHeight;
    LPCWSTR outputLibraryName;
    HANDLE colorTransform;
    HANDLE colorProfile;
    BYTE colorMatching;
    BYTE icmType;
    DWORD deviceFontMode;
    void* glyphCache[kGlyphCacheBuckets];
    WORD glyphGeneration;
    DWORD printMethod;
    BYTE* devmodeCopy;
    DWORD jobId;
    LONG pageStartedInBand;
    DWORD takeOver;
    DWORD apiUse;
    DWORD devmodeBlock;
    DWORD method7;
    OSVERSIONINFOW osVersion;
    DWORD directImage;
    LONG filterMode;
    void* pluginList;
    void* filterNames;
    LONG forceRaw;
    void* filterInterface;
    FARPROC filterGetInterface;
    FARPROC filterDisposeInterface;
    DWORD magicEnd;
};

// Non-null with both guard words intact.
BOOL GrIsValidPdev(const PrinterDevice* pdev);
// The record behind an engine handle, or null (with ERROR_INVALID_PARAMETER set) when the
// handle does not lead to a valid one. Every hook opens with one of these.
PrinterDevice* GrPdevFromHandle(DHPDEV dhpdev);
// The record behind a surface's dhpdev, checked as GrPdevFromHandle does.
PrinterDevice* GrPdevFromSurface(const SURFOBJ* surface);

// A monochrome page: colour processing 1 with colour 1.
inline bool GrIsMonochromePage(const PrinterDevice* pdev) { return pdev->colorProcess == 1 && pdev->color == 1; }

// Binds the record's command stream to the record: its flags, raw mode, page count and pool.
void GrLinkStream(PrinterDevice* pdev);
