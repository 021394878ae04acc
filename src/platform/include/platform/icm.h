// Colour management of the platform stand-in: colour profiles handed over in memory and colour
// transforms built from a logical colour space and a destination profile. The records keep
// their x64 Windows layout.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

using HPROFILE = HANDLE;
using HTRANSFORM = HANDLE;
using FXPT2DOT30 = LONG;
using LCSCSTYPE = LONG;
using LCSGAMUTMATCH = LONG;

// PROFILE dwType
#define PROFILE_FILENAME 1
#define PROFILE_MEMBUFFER 2
// OpenColorProfileW dwDesiredAccess
#define PROFILE_READ 1
#define PROFILE_READWRITE 2
// CreateColorTransformW dwFlags: the quality in the low bits, options above
#define PROOF_MODE 0x00000001
#define NORMAL_MODE 0x00000002
#define BEST_MODE 0x00000003
#define ENABLE_GAMUT_CHECKING 0x00010000
#define USE_RELATIVE_COLORIMETRIC 0x00020000
#define FAST_TRANSLATE 0x00040000

// LOGCOLORSPACEW
#define LCS_SIGNATURE 0x50534F43L          // 'PSOC'
#define LCS_CALIBRATED_RGB 0x00000000L
#define LCS_sRGB 0x73524742L               // 'sRGB'
#define LCS_WINDOWS_COLOR_SPACE 0x57696E20L  // 'Win '
#define LCS_GM_BUSINESS 0x00000001L
#define LCS_GM_GRAPHICS 0x00000002L
#define LCS_GM_IMAGES 0x00000004L
#define LCS_GM_ABS_COLORIMETRIC 0x00000008L

#ifndef ERROR_INVALID_PROFILE
#define ERROR_INVALID_PROFILE 2011L
#endif
#ifndef ERROR_INVALID_COLORSPACE
#define ERROR_INVALID_COLORSPACE 2017L
#endif
#ifndef ERROR_INVALID_TRANSFORM
#define ERROR_INVALID_TRANSFORM 2020L
#endif

typedef struct tagPROFILE {
    DWORD dwType;
    PVOID pProfileData;
    DWORD cbDataSize;
} PROFILE, *PPROFILE, *LPPROFILE;

static_assert(sizeof(PROFILE) == 24);
static_assert(offsetof(PROFILE, pProfileData) == 8);
static_assert(offsetof(PROFILE, cbDataSize) == 16);

typedef struct tagCIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
} CIEXYZ;

typedef struct tagICEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE;

struct tagLOGCOLORSPACEW {
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LCSCSTYPE lcsCSType;
    LCSGAMUTMATCH lcsIntent;
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    WCHAR lcsFilename[MAX_PATH];
};
typedef tagLOGCOLORSPACEW LOGCOLORSPACEW;
typedef tagLOGCOLORSPACEW* LPLOGCOLORSPACEW;

static_assert(sizeof(CIEXYZTRIPLE) == 36);
static_assert(sizeof(LOGCOLORSPACEW) == 588);
static_assert(offsetof(LOGCOLORSPACEW, lcsCSType) == 12);
static_assert(offsetof(LOGCOLORSPACEW, lcsIntent) == 16);
static_assert(offsetof(LOGCOLORSPACEW, lcsEndpoints) == 20);
static_assert(offsetof(LOGCOLORSPACEW, lcsGammaRed) == 56);
static_assert(offsetof(LOGCOLORSPACEW, lcsFilename) == 68);

extern "C" {

// Opens a profile held in memory (PROFILE_MEMBUFFER); the bytes are copied, so the caller's
// buffer may go once the call returns. Null with ERROR_INVALID_PARAMETER for a bad record or
// access, ERROR_NOT_SUPPORTED for a profile named by file, ERROR_INVALID_PROFILE for bytes
// that are no profile (no "acsp" at offset 36, or a header size below 128 or above the buffer).
HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD dwCreationMode);
BOOL WINAPI CloseColorProfile(HPROFILE hProfile);

// A transform from the logical colour space to the destination profile (through the target
// profile when one is given). Null with ERROR_INVALID_PARAMETER for a missing colour space or
// an unknown quality, ERROR_INVALID_COLORSPACE for a record without the signature,
// ERROR_INVALID_PROFILE for a profile handle that is not open.
HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                       HPROFILE hTargetProfile, DWORD dwFlags);
BOOL WINAPI DeleteColorTransform(HTRANSFORM hColorTransform);

}  // extern "C"
