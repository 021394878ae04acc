// Colour management of the platform stand-in. A profile is a copy of the caller's bytes whose
// ICC header has been checked (size field and "acsp" signature); a transform keeps a copy of
// the logical colour space and the header facts of its profiles. Neither converts colours:
// the driver only creates and releases them. Handles are numbers never given out twice, so a
// stale handle never reaches a newer object.
#include "plat_internal.h"

#include <platform/icm.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// Profile handles come from OpenColorProfileW, which checks and copies a memory buffer, and
// CreateColorTransformW uses them to look up the destination and optional target. A transform
// takes values out of the destination record and holds no reference to it, so a profile may be
// closed while transforms made from it live on. Both tables and the handle counter are guarded by
// g_icmLock. Failures set the last error and return null or FALSE, leaving the tables unchanged.
constexpr std::size_t kIccHeaderSize = 128;
constexpr std::size_t kIccSignatureOffset = 36;
constexpr std::size_t kIccClassOffset = 12;
constexpr std::size_t kIccSpaceOffset = 16;

struct Profile {
    std::vector<BYTE> bytes;
    DWORD deviceClass = 0;
    DWORD colorSpace = 0;
};

struct Transform {
    LOGCOLORSPACEW source{};
    DWORD destClass = 0;
    DWORD destSpace = 0;
    bool withTarget = false;
    DWORD flags = 0;
};

std::mutex g_icmLock;
// The maps own their objects, so erasing an entry is what frees a profile or transform.
std::map<std::uintptr_t, std::unique_ptr<Profile>> g_profiles;
std::map<std::uintptr_t, std::unique_ptr<Transform>> g_transforms;
std::uintptr_t g_nextHandle = 0x1C0000;

// Builds the value byte by byte because ICC numbers are stored most significant byte first,
// whatever the host order: 00 00 02 0C gives 0x20C, or 524.
DWORD BigEndian32(const BYTE* p) {
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
           static_cast<DWORD>(p[3]);
}

// Called with g_icmLock held.
HANDLE NextHandle() {
    // Profiles and transforms draw from this one counter, so a handle of one kind is not a key in
    // the other's table. The first is 0x1C0000, the next 0x1C0004.
    const std::uintptr_t h = g_nextHandle;
    g_nextHandle += 4;
    return reinterpret_cast<HANDLE>(h);
}

std::uintptr_t Key(HANDLE h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                                  DWORD dwCreationMode) {
    if (pProfile == nullptr || (dwDesiredAccess != PROFILE_READ && dwDesiredAccess != PROFILE_READWRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // File names are tested before the general type check so that they report ERROR_NOT_SUPPORTED
    // and not ERROR_INVALID_PARAMETER.
    if (pProfile->dwType == PROFILE_FILENAME) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (pProfile->dwType != PROFILE_MEMBUFFER || pProfile->pProfileData == nullptr ||
        (dwCreationMode != OPEN_EXISTING && dwCreationMode != OPEN_ALWAYS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto* data = static_cast<const BYTE*>(pProfile->pProfileData);
    const std::size_t size = pProfile->cbDataSize;
    // Must come before the header reads below, which reach up to byte 39 of the buffer.
    if (size < kIccHeaderSize) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    const DWORD declared = BigEndian32(data);
    // The buffer may be longer than the profile, but not shorter: with 600 bytes given, a declared
    // 524 passes and 601 fails. Only the declared bytes are copied, so trailing ones are dropped.
    if (declared < kIccHeaderSize || declared > size || std::memcmp(data + kIccSignatureOffset, "acsp", 4) != 0) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    auto profile = std::make_unique<Profile>();
    profile->bytes.assign(data, data + declared);
    profile->deviceClass = BigEndian32(data + kIccClassOffset);
    profile->colorSpace = BigEndian32(data + kIccSpaceOffset);
    std::lock_guard<std::mutex> guard(g_icmLock);
    HANDLE h = NextHandle();
    g_profiles[Key(h)] = std::move(profile);
    return h;
}

BOOL WINAPI CloseColorProfile(HPROFILE hProfile) {
    std::lock_guard<std::mutex> guard(g_icmLock);
    if (g_profiles.erase(Key(hProfile)) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                       HPROFILE hTargetProfile, DWORD dwFlags) {
    // The low 16 bits hold a quality number and the higher bits hold option flags. For example
    // 0x00010003 splits into quality 3 and the flag 0x00010000; an unknown high bit fails the
    // check below.
    const DWORD quality = dwFlags & 0xFFFF;
    const DWORD options = ENABLE_GAMUT_CHECKING | USE_RELATIVE_COLORIMETRIC | FAST_TRANSLATE;
    if (pLogColorSpace == nullptr || quality > BEST_MODE || (dwFlags & ~(0xFFFFu | options)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (pLogColorSpace->lcsSignature != static_cast<DWORD>(LCS_SIGNATURE)) {
        SetLastError(ERROR_INVALID_COLORSPACE);
        return nullptr;
    }
    // Held from the lookup to the insertion, because dest points into g_profiles and a concurrent
    // CloseColorProfile could otherwise free the record while it is read.
    std::lock_guard<std::mutex> guard(g_icmLock);
    auto dest = g_profiles.find(Key(hDestProfile));
    // The target is optional, so null is accepted there; a null destination is simply not found
    // and fails.
    if (dest == g_profiles.end() ||
        (hTargetProfile != nullptr && g_profiles.find(Key(hTargetProfile)) == g_profiles.end())) {
        SetLastError(ERROR_INVALID_PROFILE);
        return nullptr;
    }
    auto transform = std::make_unique<Transform>();
    std::memcpy(&transform->source, pLogColorSpace, sizeof(LOGCOLORSPACEW));
    transform->destClass = dest->second->deviceClass;
    transform->destSpace = dest->second->colorSpace;
    transform->withTarget = hTargetProfile != nullptr;
    transform->flags = dwFlags;
    HANDLE h = NextHandle();
    g_transforms[Key(h)] = std::move(transform);
    return h;
}

BOOL WINAPI DeleteColorTransform(HTRANSFORM hColorTransform) {
    std::lock_guard<std::mutex> guard(g_icmLock);
    if (g_transforms.erase(Key(hColorTransform)) == 0) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
