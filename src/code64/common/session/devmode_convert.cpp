// Copying an incoming device mode into a work copy, and converting an older private
// part step by step to the current version.
//
// An incoming device mode is outside input: its dmSize and dmDriverExtra say how large
// it claims to be, the caller's byte count says how large it is. Every copy here is
// bounded by both, and by the receiving side's own sizes, and the section offsets of
// the work copy always come from our constants, never from the incoming header.
#include <algorithm>
#include <cstring>

#include "model/judge_eval.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "session/devmode_merge.h"
#include "settings/devmode_header.h"
#include "settings/item_access.h"
#include "settings/name_tables.h"

namespace {

constexpr DWORD kOffSpecVersion = 64;
constexpr DWORD kOffDriverVersion = 66;
constexpr DWORD kOffSize = 68;
constexpr DWORD kOffDriverExtra = 70;
constexpr DWORD kOffFields = 72;
constexpr DWORD kPublicHeaderEnd = 76;     // the size words and dmFields must be readable
constexpr DWORD kPrivVersionAt = 137;      // private version, from the start of the private part

// The public fields that dmFields announces, with their offsets and sizes.
struct PublicField {
    DWORD bit;
    DWORD offset;
    DWORD size;
};
constexpr PublicField kPublicFields[] = {
    {0x1, 76, 2},        {0x2, 78, 2},        {0x4, 80, 2},        {0x8, 82, 2},       {0x10, 84, 2},
    {0x100, 86, 2},      {0x200, 88, 2},      {0x400, 90, 2},      {0x800, 92, 2},     {0x1000, 94, 2},
    {0x2000, 96, 2},     {0x4000, 98, 2},     {0x8000, 100, 2},    {0x10000, 102, 64}, {0x20000, 166, 2},
    {0x40000, 168, 4},   {0x80000, 172, 4},   {0x100000, 176, 4},  {0x200000, 180, 4}, {0x400000, 184, 4},
    {0x800000, 188, 4},  {0x1000000, 192, 4}, {0x2000000, 196, 4}, {0x4000000, 200, 4}, {0x8000000, 212, 4},
    {0x10000000, 216, 4},
};

DWORD RequiredVersion() {
    const ModelRecord* rec = CfgGetModelRecordTemplate();
    return rec ? static_cast<DWORD>(rec->privateVersion) : 0;
}

// The public size of the work copy as far as the work buffer can hold it.
DWORD WorkPublicSize(const BYTE* work) { return std::min<DWORD>(LeRead16(work + kOffSize), kPublicDevmodeSize); }
DWORD WorkPrivateSize(const BYTE* work) {
    return std::min<DWORD>(LeRead16(work + kOffDriverExtra), kDevmodeSize - WorkPublicSize(work));
}

// The caller's byte count, or the extent the device mode claims when the caller gave none.
SIZE_T IncomingExtent(const BYTE* incoming, SIZE_T bytes) {
    if (bytes != kUnknownDevmodeBytes) return bytes;
    return SIZE_T{LeRead16(incoming + kOffSize)} + LeRead16(incoming + kOffDriverExtra);
}

// Step 3 of a copy-in: the public part, then the work copy's own size words.
// dmFields keeps only the fields that were really copied.
void CopyPublicPart(const BYTE* incoming, SIZE_T extent, BYTE* work) {
    const DWORD inSize = LeRead16(incoming + kOffSize);
    const DWORD n = static_cast<DWORD>(std::min<SIZE_T>({SIZE_T{inSize}, extent, SIZE_T{WorkPublicSize(work)}}));
    const WORD ownDriverVersion = LeRead16(work + kOffDriverVersion);
    const WORD ownSize = LeRead16(work + kOffSize);
    const WORD ownExtra = LeRead16(work + kOffDriverExtra);
    std::memcpy(work, incoming, n);
    LeWrite16(work + kOffDriverVersion, ownDriverVersion);
    LeWrite16(work + kOffSize, ownSize);
    LeWrite16(work + kOffDriverExtra, ownExtra);
    LeWrite16(work + kOffSpecVersion, static_cast<WORD>(CfgGetDevmodeSpecVersion(work)));
    DWORD fields = LeRead32(work + kOffFields);
    for (const PublicField& f : kPublicFields)
        if (f.offset + f.size > n) fields &= ~f.bit;
    LeWrite32(work + kOffFields, fields);
}

// Step 5 of a copy-in: the private part, only when the caller's bytes hold all of it.
LONG CopyPrivatePart(const BYTE* incoming, SIZE_T extent, BYTE* work, DWORD publicCopied) {
    const DWORD inSize = LeRead16(incoming + kOffSize);
    const DWORD inExtra = LeRead16(incoming + kOffDriverExtra);
    const DWORD m = std::min(inExtra, WorkPrivateSize(work));
    if (extent < SIZE_T{inSize} + m) return -1;  // truncated: the work copy keeps the current part
    std::memcpy(work + WorkPublicSize(work), incoming + inSize, m);
    CfgSetAreaOffsets(work);  // the incoming header's offsets are never used
    return static_cast<LONG>(publicCopied + m);
}

LONG CopyChecked(const BYTE* incoming, SIZE_T bytes, BYTE* work, bool parts) {
    if (incoming == nullptr || work == nullptr) return -1;
    const SIZE_T extent = IncomingExtent(incoming, bytes);
    if (extent < kPublicHeaderEnd) return -1;
    const DWORD spec = CfgGetDevmodeSpecVersion(incoming);
    if (!parts && spec == 0x320) parts = true;
    const DWORD inSize = LeRead16(incoming + kOffSize);
    if (parts) {
        if (spec == 0 || CfgGetDevmodeSpecVersion(work) == 0) return -1;
        if (inSize != kPublicDevmodeSize && spec != 0x320) return -1;
    }
    CopyPublicPart(incoming, extent, work);
    const DWORD publicCopied =
        static_cast<DWORD>(std::min<SIZE_T>({SIZE_T{inSize}, extent, SIZE_T{WorkPublicSize(work)}}));
    if (!parts) {
        if (LeRead16(incoming + kOffDriverExtra) != kPrivateDevmodeSize) return -1;
        if (LeRead16(incoming + kOffDriverVersion) != LeRead16(work + kOffDriverVersion)) return -1;
    }
    return CopyPrivatePart(incoming, extent, work, publicCopied);
}

}  // namespace

LONG CfgCopyIncomingDevmode(const BYTE* incoming, BYTE* work) {
    return CfgCopyIncomingDevmodeBounded(incoming, kUnknownDevmodeBytes, work);
}

LONG CfgCopyIncomingDevmodeBounded(const BYTE* incoming, SIZE_T incomingBytes, BYTE* work) {
    return CopyChecked(incoming, incomingBytes, work, false);
}

LONG CfgCopyDevmodeParts(const BYTE* incoming, BYTE* work) {
    return CfgCopyDevmodePartsBounded(incoming, kUnknownDevmodeBytes, work);
}

LONG CfgCopyDevmodePartsBounded(const BYTE* incoming, SIZE_T incomingBytes, BYTE* work) {
    return CopyChecked(incoming, incomingBytes, work, true);
}

DWORD CfgGetDevmodeSpecVersion(const BYTE* devmode) {
    if (devmode == nullptr) return 0;
    switch (LeRead16(devmode + kOffSize)) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return LeRead16(devmode + kOffSpecVersion);
    }
}

LONG CfgCompareVersions(DWORD stored, DWORD required) {
    const DWORD sMajor = stored / 100, sMinor = stored % 100;
    const DWORD rMajor = required / 100, rMinor = required % 100;
    if (sMajor < 3 && rMajor < 3) return kVersionIncompatible;
    if (sMajor == rMajor) return sMinor < rMinor ? kVersionConvert : kVersionCurrent;
    if (sMajor > rMajor) return kVersionCurrent;
    return kVersionIncompatible;
}

DWORD CfgGetPrivateVersionOf(const BYTE* devmode) {
    if (devmode == nullptr) return 0;
    // A device mode whose private part cannot hold the version word has none.
    if (LeRead16(devmode + kOffDriverExtra) < kPrivVersionAt + 4) return 0;
    return LeRead32(devmode + LeRead16(devmode + kOffSize) + kPrivVersionAt);
}

LONG CfgCheckDevmodeVersion(const BYTE* devmode) {
    if (devmode == nullptr) return -1;
    return CfgCompareVersions(CfgGetPrivateVersionOf(devmode), RequiredVersion());
}

LONG CfgConvertDevmodeSteps(DWORD fromVersion, DWORD toVersion, SettingsContext* ctx) {
    const ValueNameRow* rule = CfgFindValueNameByName("QXD_ConvertDevmode");
    if (rule == nullptr || rule->key == 0 || ctx == nullptr) return 0;
    for (DWORD v = fromVersion + 1; v <= toVersion; ++v) {
        CfgSetItemValue(ctx, Item::wdmConvertVersion, v);
        MdlApplyActionsByKey(static_cast<WORD>(rule->key), 0, ctx);
        // A rule may end the conversion early; it cannot make the loop skip a version.
        if (static_cast<DWORD>(CfgGetItemValue(ctx, Item::wdmConvertVersion)) >= toVersion) break;
    }
    return 1;
}

LONG CfgUpgradeDevmode(const BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || CfgCheckDevmodeVersion(devmode) != kVersionConvert) return 0;
    const DWORD required = RequiredVersion();
    const LONG result = CfgConvertDevmodeSteps(CfgGetPrivateVersionOf(devmode), required, ctx);
    if (ctx->devmode != nullptr) LeWrite32(ctx->devmode + kPublicDevmodeSize + kPrivVersionAt, required);
    return result;
}
