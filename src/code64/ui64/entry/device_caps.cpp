// DrvDeviceCapabilities' worker. Fixed facts come from the ModelRecord, lists from a context
// of the printer with the caller's device mode merged in (parked in the capabilities cache
// afterwards), a few answers from the printer's data and stored device mode. Each list
// writes count elements of its documented size and nothing more; a null buffer asks the
// count.
#include "entry/device_caps.h"

#include <platform/winddiui.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "setup/system_ini.h"
#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "qsvl/capabilities.h"
#include "qsvl/model_record.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "model/public_fields.h"
#include "session/context.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "setup/setup.h"
#include "sheet/option_values.h"
#include "table_ids.h"

namespace {

constexpr DWORD kLastIndex = DC_NUP;
constexpr DWORD kApplyCapabilities = 0x1000008;
constexpr WORD kReleaseToCapsCache = 4;
constexpr char16_t kPersonality[] = u"QSVL";
constexpr DWORD kTrayCount = 32;
// Nup takes its locked branch when this bit is set and kNupLockAll is clear: lock bits 0x08
// restrict the list, 0x18 do not.
constexpr DWORD kNupLockOn = 0x08;
constexpr DWORD kNupLockAll = 0x10;
constexpr DWORD kDuplexLock = 0x20;

// The cast fits the parameter types of the core functions. The template serves answers that need
// no printer's settings, such as paper extents, landscape rotation and the duplex item's value
// name.
SettingsContext* Template() { return const_cast<SettingsContext*>(CfgGetContextTemplate()); }

const ModelRecord* Record() { return CfgGetModelRecordTemplate(); }

// Writes the whole answer text, zero-filled, into one element of the given characters.
void PutName(WCHAR* at, DWORD chars, const WCHAR* text) {
    std::memset(at, 0, chars * sizeof(WCHAR));
    // Stops one character short of the element, so the zero fill leaves a terminator: an element
    // of 32 characters takes at most 31 of text.
    for (DWORD i = 0; i + 1 < chars && text[i] != 0; ++i) at[i] = text[i];
}

// Answers 1 when the stored duplex option is non-zero or when the lock bit for duplex is set. A
// missing item or unreadable printer data ends in kCapsError before the lock is looked at.
DWORD Duplex(HANDLE printer) {
    const ItemDescriptor* d = CfgFindItem(Template(), Item::zdmSourceOptionTypeDuplex);
    if (d == nullptr || d->valueName == nullptr) return kCapsError;
    DWORD value = 0;
    DWORD type = 0;
    DWORD needed = 0;
    // Data longer than a DWORD makes the call fail and so gives kCapsError. Shorter data leaves
    // the upper bytes at the 0 set above.
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(d->valueName), &type, reinterpret_cast<BYTE*>(&value),
                        sizeof value, &needed) != ERROR_SUCCESS)
        return kCapsError;
    if (value != 0) return 1;
    BYTE lock = 0;
    if (CfgIsFeatureEnabled(nullptr, kFeatureSettingLock) && UiReadLockInfoBits(printer, &lock, Item::zdmLock000InfoBitDefault) &&
        (lock & kDuplexLock) != 0)
        return 1;
    return 0;
}

DWORD Nup(HANDLE printer, DWORD* output) {
    BYTE lock = 0;
    // The feature test comes first, so the printer's lock bits are read only for models that have
    // the setting lock.
    const bool locked = CfgIsFeatureEnabled(nullptr, kFeatureSettingLock) &&
                        UiReadLockInfoBits(printer, &lock, Item::zdmLock000InfoBitDefault) &&
                        (lock & kNupLockOn) != 0 && (lock & kNupLockAll) == 0;
    int rows = 0;
    const UiNupRow* table = UiGetNupTable(&rows);
    if (!locked) {
        if (output != nullptr)
            for (int i = 0; i < rows; ++i) output[i] = table[i].pagesPerSheet;
        return static_cast<DWORD>(rows);
    }
    // Locked: one page per sheet and the stored kind. A stored kind of 0 is row 0 itself, so
    // the second element repeats it rather than leaving the caller's element unwritten.
    if (output != nullptr) {
        // The stored device mode is needed only to fill the list; a count query answers 2 without
        // it. If it cannot be read, the answer is 0 and the caller's buffer stays untouched.
        std::vector<BYTE> stored(kDevmodeSize);
        if (!UiReadPrinterDevmode(printer, stored.data())) return 0;
        const BYTE kind = UiGetNupPostKind(stored.data());
        output[0] = table[0].pagesPerSheet;
        output[1] = table[0].pagesPerSheet;
        // Replaces the second element when a row has the stored kind. If that row holds 4 pages
        // per sheet, the list is row 0's value followed by 4.
        for (int i = 0; i < rows; ++i)
            if (table[i].nupKind == kind) output[1] = table[i].pagesPerSheet;
    }
    return 2;
}

// DC_MEDIAREADY: the distinct papers of the trays that are present, in tray order.
DWORD MediaReady(SettingsContext* ctx, WCHAR* output) {
    // The two lists run in parallel: codes finds duplicates, and trays keeps the item of the first
    // tray holding that paper, which is needed later to look up its name.
    std::vector<WORD> codes;
    std::vector<WORD> trays;
    for (DWORD n = 0; n < kTrayCount; ++n) {
        if (CfgGetItemValue(ctx, static_cast<WORD>(Item::zdmTrayField0 + n)) == 0) continue;
        const WORD paperItem = static_cast<WORD>(Item::zdmTray1Paper + n);
        const auto code = static_cast<WORD>(CfgGetItemValue(ctx, paperItem));
        // Code 0 counts as no paper. Present trays with codes 9, 9, 0 and 11 give two entries, 9
        // and 11.
        if (code == 0 || std::find(codes.begin(), codes.end(), code) != codes.end()) continue;
        codes.push_back(code);
        trays.push_back(paperItem);
    }
    // The count is final here, so a query without a buffer loads no names.
    if (output == nullptr) return static_cast<DWORD>(codes.size());
    bool sizesLoaded = false;
    for (size_t i = 0; i < codes.size(); ++i) {
        WCHAR* at = output + i * kCapsMediaNameChars;
        // Starts empty so that a free size without a row still yields a written, blank element,
        // and the elements written match the count returned.
        WCHAR name[kCapsMediaNameChars] = {};
        if (StoIsFreeSizePaper(codes[i])) {
            // The free sizes are loaded at the first free-size paper and at most once per call;
            // lists without such papers skip the load.
            if (!sizesLoaded) StoLoadAllFreeSizes(ctx);
            sizesLoaded = true;
            if (const FreeSizeRow* row = StoGetFreeSizeRow(ctx, StoFreeSizePaperToSlot(codes[i])))
                CfgAnsiToWide(name, row->caption, kCapsMediaNameChars);
        } else {
            // Decodes the tray's own item to get the string resource id, since the raw paper code
            // is not what names the text.
            const auto id = static_cast<UINT>(CfgGetItemDecoded(ctx, trays[i]));
            CfgLoadResourceText(ctx, id, name, kCapsMediaNameChars, TRUE);
        }
        PutName(at, kCapsMediaNameChars, name);
    }
    return static_cast<DWORD>(codes.size());
}

}  // namespace

// Bytes per list element, for turning a count into a buffer size. The 0 of the default case marks
// an index with no element size here. A change to what a list writes must be matched here.
DWORD UiCapabilityElementSize(DWORD index) {
    switch (index & 0xFFFF) {
    case DC_PAPERS:
    case DC_BINS: return sizeof(WORD);
    case DC_PAPERSIZE:
    case DC_ENUMRESOLUTIONS: return 2 * sizeof(LONG);
    case DC_BINNAMES: return kCapsBinNameChars * sizeof(WCHAR);
    case DC_PAPERNAMES: return kCapsPaperNameChars * sizeof(WCHAR);
    case DC_MEDIAREADY: return kCapsMediaNameChars * sizeof(WCHAR);
    case DC_PERSONALITY: return kCapsPersonalityChars * sizeof(WCHAR);
    case DC_NUP: return sizeof(DWORD);
    default: return 0;
    }
}

DWORD UiDeviceCapabilitiesWork(HANDLE printer, LPWSTR deviceName, DWORD index, void* output, DEVMODEW* devmode) {
    // Only the low 16 bits select the capability, as in UiCapabilityElementSize: 0x10002 is
    // treated as 2.
    const DWORD cap = index & 0xFFFF;
    if (cap == 0 || cap > kLastIndex) return kCapsError;
    switch (cap) {
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
        WORD pair[2] = {};
        // The extent is the return value; pair merely receives the function's second output and is
        // dropped.
        return CfgGetPaperExtent(Template(), pair, cap == DC_MINEXTENT ? kPaperExtentMinimum : kPaperExtentMaximum);
    }
    case DC_DUPLEX: return Duplex(printer);
    case DC_SIZE: return kPublicDevmodeSize;
    case DC_EXTRA: return kPrivateDevmodeSize;
    // Version and driver numbers come from the model record without reading the printer, whereas
    // UiCapabilityFromPrinterDevmode prefers those of the stored device mode.
    case DC_VERSION: return static_cast<DWORD>(Record()->defaultSpecVersion);
    case DC_DRIVER: return static_cast<DWORD>(Record()->defaultDriverVersion);
    case DC_FILEDEPENDENCIES: return 0;
    case DC_ORIENTATION: return static_cast<DWORD>(CfgGetLandscapeRotation(Template()));
    case DC_COPIES: return static_cast<DWORD>(Record()->maxCopies);
    case DC_MANUFACTURER:
    case DC_MODEL:
    case DC_PRINTERMEM: return kCapsError;
    case DC_PERSONALITY:
        if (output != nullptr) PutName(static_cast<WCHAR*>(output), kCapsPersonalityChars, kPersonality);
        return 1;
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM: return UiReadPrintRate(printer);
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    // Colour is judged from the printer's stored device mode, so the caller's own device mode has
    // no influence on this answer.
    case DC_COLORDEVICE: return UiCapabilityFromPrinterDevmode(printer, deviceName, cap);
    case DC_NUP: return Nup(printer, static_cast<DWORD*>(output));
    default: return UiCapabilityFromContext(printer, deviceName, cap, output, devmode);
    }
}

DWORD UiCapabilityFromContext(HANDLE printer, LPWSTR, DWORD index, void* output, DEVMODEW* devmode) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    struct InfoFree {
        void operator()(PRINTER_INFO_2W* p) const { CfgFreeBuffer(p); }
    };
    // Frees the printer information on each return path. It goes out of scope after the context
    // has been released, so the block outlives the context's use in this function.
    std::unique_ptr<PRINTER_INFO_2W, InfoFree> held(info);
    if (UiCheckSetupCurrent(printer, 0, info) != 1) return kCapsError;
    SettingsContext* ctx = UiCreateContextWithInfo(printer, printer, nullptr, kKindCapabilities, info);
    if (ctx == nullptr) return kCapsError;
    LONG answer = -1;
    // These two indexes skip the merge, so the caller's device mode cannot affect or fail them.
    // For the others a failed merge leaves the answer at -1.
    const bool merge = index != DC_TRUETYPE && index != DC_DATATYPE_PRODUCED;
    if (!merge || CfgApplyDevmode(ctx, reinterpret_cast<const BYTE*>(devmode), kApplyCapabilities) != 0) {
        switch (index) {
        // Read after the merge, so the flags are those of the context's resulting device mode and
        // not the caller's raw dmFields.
        case DC_FIELDS: answer = static_cast<LONG>(reinterpret_cast<const DEVMODEW*>(ctx->devmode)->dmFields); break;
        case DC_PAPERS: answer = CfgListItemValueIds(ctx, static_cast<WORD*>(output), Item::dmPaperSize); break;
        case DC_PAPERSIZE: answer = CfgListPaperDimensions(ctx, static_cast<CfgPaperDimension*>(output)); break;
        case DC_BINS: answer = CfgListBinIds(ctx, static_cast<WORD*>(output)); break;
        case DC_BINNAMES: answer = CfgListBinNames(ctx, static_cast<WCHAR*>(output), kCapsBinNameChars); break;
        case DC_ENUMRESOLUTIONS:
            answer = CfgListResolutions(ctx, static_cast<DWORD*>(output), kResolutionPairs);
            break;
        case DC_TRUETYPE:
            // Bit 0 of zdmFrontFunc adds font substitution to the bitmap answer: a value of 3
            // gives both flags, a value of 2 gives DCTT_BITMAP alone.
            answer = (CfgGetItemValue(ctx, Item::zdmFrontFunc) & 1) != 0 ? DCTT_BITMAP | DCTT_SUBDEV : DCTT_BITMAP;
            break;
        case DC_PAPERNAMES:
            answer = CfgListItemValueNames(ctx, static_cast<WCHAR*>(output), kCapsPaperNameChars, Item::dmPaperSize);
            break;
        case DC_COLLATE: answer = CfgModelOffersSort(ctx) ? 1 : 0; break;
        case DC_MEDIAREADY: answer = static_cast<LONG>(MediaReady(ctx, static_cast<WCHAR*>(output))); break;
        case DC_STAPLE: answer = UiHasAllowedOptionValue(ctx, Item::zdmStapleType) ? 1 : 0; break;
        default: answer = -1; break;  // DC_BINADJUST, DC_EMF_COMPLIANT, DC_DATATYPE_PRODUCED
        }
    }
    // Also reached after a failed merge, so a context that was created is handed back on every
    // path. Do not use ctx after this call.
    UiReleaseContextMode(ctx, kReleaseToCapsCache);
    return static_cast<DWORD>(answer);
}

DWORD UiCapabilityFromPrinterDevmode(HANDLE printer, LPWSTR, DWORD index) {
    std::vector<BYTE> stored(kDevmodeSize);
    // Without a usable stored device mode the buffer stays zeroed, so each case must test have:
    // the version cases fall back to the model record, colour reports an error.
    const bool have = UiReadPrinterDevmode(printer, stored.data()) != FALSE;
    const auto* dm = reinterpret_cast<const DEVMODEW*>(stored.data());
    switch (index) {
    case DC_VERSION: return have ? dm->dmSpecVersion : static_cast<DWORD>(Record()->defaultSpecVersion);
    case DC_DRIVER: return have ? dm->dmDriverVersion : static_cast<DWORD>(Record()->defaultDriverVersion);
    case DC_COLORDEVICE: {
        if (!have) return kCapsError;
        BYTE lock = 0;
        // The result is not tested; lock starts at 0, which UiIsColorDevice takes as no colour
        // lock.
        UiReadLockInfoBits(printer, &lock, Item::zdmLock001InfoBitColor);
        return UiIsColorDevice(lock, stored.data());
    }
    default: return kCapsError;
    }
}

// The buffer must hold kDevmodeSize bytes. It is written only on success, so after FALSE it still
// has the caller's contents.
BOOL UiReadPrinterDevmode(HANDLE printer, BYTE* buffer) {
    if (buffer == nullptr) return FALSE;
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return FALSE;
    BOOL copied = FALSE;
    // Only a device mode of this driver's sizes fills the buffer.
    if (const DEVMODEW* dm = info->pDevMode;
        dm != nullptr && dm->dmSize == kPublicDevmodeSize && dm->dmDriverExtra == kPrivateDevmodeSize) {
        // Must come before the free below, because the device mode belongs to the printer
        // information block.
        std::memcpy(buffer, dm, kDevmodeSize);
        copied = TRUE;
    }
    CfgFreeBuffer(info);
    return copied;
}

// The range test runs first and keeps the shift within the low byte: value 0x20 with bit 5 is
// TRUE, and bit 8 or higher is FALSE for every value.
BOOL UiTestBit(DWORD value, DWORD bit) { return bit < 8 && ((value & 0xFF) >> bit & 1) != 0; }

BOOL UiIsColorDevice(BYTE colorLockBits, const BYTE* devmode) {
    if (devmode == nullptr || !UiTestBit(UiGetMachineTypeBits(devmode), 0)) return FALSE;
    // A colour machine is reported as monochrome only when the lock feature is on, the lock bit is
    // set and the stored setting is monochrome; a lock held on colour still answers TRUE.
    if (CfgIsFeatureEnabled(nullptr, kFeatureSettingLock) && UiTestBit(colorLockBits, 0) &&
        UiGetColorField(devmode) == DMCOLOR_MONOCHROME)
        return FALSE;
    return TRUE;
}

DWORD UiReadPrintRate(HANDLE printer) {
    WCHAR driver[MAX_PATH] = {};
    WCHAR ini[MAX_PATH] = {};
    UiGetDriverNameFor(printer, driver);
    UiGetModelIniPath(printer, ini);
    // An empty driver name or path gives 0, the same answer as an ini file without the PPM key.
    // The driver name is the ini section that is read.
    if (driver[0] == 0 || ini[0] == 0) return 0;
    return GetPrivateProfileIntW(driver, u"PPM", 0, ini);
}
