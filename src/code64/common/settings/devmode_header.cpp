// The private header of the device mode: its writes and the three checks that decide
// whether a device mode is this driver's own. The checks compare with the compiled-in
// ModelRecord and fail at the first field that differs.
#include <cstring>

#include "settings/devmode_header.h"

#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "settings/item_access.h"

// Stamps and reads the private part of a device-mode buffer at fixed byte offsets, which these
// assertions tie to the layout constants. One call writes the signatures, size, version and
// section offsets, and another the ANSI texts, both from the context's model record or, without
// one, from the compiled-in template. The accessors derive part pointers from the context's
// current buffer and give null when there is none.
static_assert(kDevmodeSize == kPublicDevmodeSize + kPrivateDevmodeSize);
static_assert(kDevmodeBufferSize == kDevmodeSize + kSection2Size + kSection3Size);
static_assert(kSection2Offset == 1236 && kSection3Offset == 6500);
static_assert(kDmProductSignature == kPublicDevmodeSize);
static_assert(kDmPrivateSignature == kPublicDevmodeSize + 129);
static_assert(kDmSection3Offset + 2 < kDmMachineId);
// The 18 status bytes start at 1218 and end the private part at 1236, exactly where section 2
// begins.
static_assert(kDmDriverType < kDmStatusBytes && kDmStatusBytes + 18 == kDevmodeSize);

void CfgSetAreaOffsets(BYTE* devmode) {
    if (devmode == nullptr) return;
    LeWrite16(devmode + kDmSection1Offset, 0);
    LeWrite16(devmode + kDmSection2Offset, static_cast<WORD>(kSection2Offset));
    LeWrite16(devmode + kDmSection3Offset, static_cast<WORD>(kSection3Offset));
}

// Leaves the machine id and driver type bytes alone, although the header checks read both, so this
// call by itself does not make a blank buffer pass for every model.
void CfgWriteDevmodeHeader(BYTE* devmode, SettingsContext* ctx) {
    if (devmode == nullptr) return;
    const ModelRecord* record = (ctx && ctx->modelRecord) ? ctx->modelRecord : CfgGetModelRecordTemplate();
    std::memcpy(devmode + kDmProductSignature, "QSVL", 4);
    LeWrite32(devmode + kDmJobBinder, 0);
    LeWrite32(devmode + kDmPrivateSignature, static_cast<DWORD>(record->privateSignature));
    LeWrite32(devmode + kDmPrivateSize, kPrivateDevmodeSize);
    LeWrite32(devmode + kDmPrivateVersion, static_cast<DWORD>(record->privateVersion));
    CfgSetAreaOffsets(devmode);
}

namespace {

// Writes an ANSI header text of `bytes` bytes from a wide text, zero-padded.
void WriteHeaderText(BYTE* field, size_t bytes, LPCWSTR text) {
    std::memset(field, 0, bytes);
    if (text == nullptr) return;
    char buffer[64] = {};
    CfgWideToAnsi(buffer, text, static_cast<int>(sizeof buffer));
    size_t n = std::strlen(buffer);
    // A text that fills the field gets no terminator: 20 characters in a 16-byte field keep the
    // first 16, so readers must stop at the field's size.
    std::memcpy(field, buffer, n < bytes ? n : bytes);
}

}  // namespace

void CfgFillHeaderTexts(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    const ModelRecord* record = ctx->modelRecord ? ctx->modelRecord : CfgGetModelRecordTemplate();
    BYTE* dm = ctx->devmode;
    WriteHeaderText(dm + kDmIniFileName, 16, record->settingsIniName);
    WriteHeaderText(dm + kDmCdcVersion, 16, record->cdcVersionText);
    WriteHeaderText(dm + kDmQpjlVersion, 16, record->qpjlVersionText);
    // These four clears cover bytes 276 to 348 without a gap and stop just before the private
    // signature at 349, which must survive.
    std::memset(dm + kDmVcomMark, 0, 8);
    dm[kDmVcomVersion] = 0;
    std::memset(dm + kDmVcomMember, 0, 32);
    std::memset(dm + kDmVcomCaps, 0, 32);
}

namespace {

enum HeaderTests : unsigned { kTestSize = 1, kTestVersion = 2 };

// The signature, machine id and driver type are compared on each call; `tests` only adds size and
// version. Reads reach offset 811, so the caller must supply a buffer at least that long.
BOOL CheckHeader(const BYTE* dm, unsigned tests) {
    if (dm == nullptr) return FALSE;
    const ModelRecord* record = CfgGetModelRecordTemplate();
    if (LeRead32(dm + kDmPrivateSignature) != static_cast<DWORD>(record->privateSignature)) return FALSE;
    if ((tests & kTestSize) && LeRead32(dm + kDmPrivateSize) != kPrivateDevmodeSize) return FALSE;
    if ((tests & kTestVersion) && LeRead32(dm + kDmPrivateVersion) != static_cast<DWORD>(record->privateVersion))
        return FALSE;
    if (dm[kDmMachineId] != static_cast<DWORD>(record->machineId)) return FALSE;
    const BYTE type = dm[kDmDriverType];
    // Only record types 0 and 1 demand an equal byte; with any other record type the buffer's
    // driver type is not tested.
    if (record->driverType == 0 && type != 0) return FALSE;
    if (record->driverType == 1 && type != 1) return FALSE;
    return TRUE;
}

}  // namespace

BOOL CfgCheckDevmodeHeader(const BYTE* devmode) { return CheckHeader(devmode, kTestSize | kTestVersion); }
BOOL CfgCheckDevmodeHeaderAnyVersion(const BYTE* devmode) { return CheckHeader(devmode, kTestSize); }
BOOL CfgIsOwnModelDevmode(const BYTE* devmode) { return CheckHeader(devmode, 0); }

DWORD CfgGetApplyFlags(const SettingsContext* ctx) { return (ctx && ctx->work) ? ctx->work->applyFlags : 0; }

BYTE* CfgGetDevmode(const SettingsContext* ctx) { return ctx ? ctx->devmode : nullptr; }

BYTE* CfgGetPrivateDevmode(const SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return nullptr;
    // The kDm offsets count from the buffer start, not from this pointer: the machine id at 368 is
    // byte 148 here.
    return ctx->devmode + kPublicDevmodeSize;
}

// The section bases are our own layout's: the offsets stored in a buffer's header may
// have come from elsewhere and are never used to address it.
BYTE* CfgGetSection2(const SettingsContext* ctx) {
    return (ctx && ctx->devmode) ? ctx->devmode + kSection2Offset : nullptr;
}

BYTE* CfgGetSection3(const SettingsContext* ctx) {
    return (ctx && ctx->devmode) ? ctx->devmode + kSection3Offset : nullptr;
}
