// The settings-file transfer: one section of one file to or from a SettingsContext.
// Reads take the whole file into memory once and look keys up in that image; writes
// build the section in a buffer and merge it into the file in one atomic replacement.
// The header keys ("VstVersion" ...) decide whether a section is taken at all; the item
// walk's filters decide which settings each kind of file holds.
//
// Secrets (passwords, network keys, user and log codes) are never written into a
// settings file or the export text: those files are plain text that other users of the
// machine can read. A file of an older version that holds one is still read.
#include "store/settings_files.h"

#include <platform/windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/validity.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "settings/change_flags.h"
#include "settings/code_tables.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/name_tables.h"
#include "settings/setting_rules.h"
#include "store/ini8_text.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/store_model.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kSectionChars = 261;
constexpr WORD kHeaderAbsent = 0xFFFF;
constexpr DWORD kHeaderOutOfRange = 0x10000;
constexpr WORD kPlainWalkRows = Item::wdmWorkFunc31;  // ItemIds 1-1248
constexpr DWORD kUnnamedKeyRows = 34;                  // rows stored under their decimal ItemId
constexpr DWORD kFreeSizeRows = 5;
constexpr DWORD kPresetNone = 255;

bool IsDrivePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

bool InRange(WORD id, WORD first, WORD last) { return id >= first && id <= last; }

bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }
bool IsTextKind(DWORD kind) { return kind == 7 || kind == 8 || kind == 10 || kind == 11; }

// The two-bit class marks of the state word.
bool InPresetClass(const ItemDescriptor* d) { return (d->stateWord & 0x0C) != 0; }
bool InQualityClass(const ItemDescriptor* d) { return (d->stateWord & 0x30) != 0; }
bool InStampClass(const ItemDescriptor* d) { return (d->stateWord & 0xC0) != 0; }

std::u16string Decimal(LONG value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A section buffer that grows up to kIni8SectionLimit bytes.
struct SectionBuffer {
    std::vector<char> bytes = std::vector<char>(kIni8SectionBuffer, 0);
    DWORD used = 0;
    bool refused = false;

    DWORD Capacity() const { return static_cast<DWORD>(bytes.size()); }
    // Room for `need` more bytes (and the terminator); false when the limit forbids it.
    bool Reserve(size_t need) {
        while (Capacity() - used < need + 1) {
            if (bytes.size() >= kIni8SectionLimit) {
                refused = true;
                return false;
            }
            bytes.resize(std::min<size_t>(bytes.size() * 2, kIni8SectionLimit), 0);
        }
        return true;
    }
};

// The room one item's key line can take: its key and value, 8-bit text of up to two
// bytes a character.
size_t LineRoom(const ItemDescriptor* d, LPCWSTR key) {
    const size_t text = IsTextKind(ItemKind(d->typeWord)) ? ItemSize(d->typeWord) : 16;
    return 2 * (sto::Length(key) + text) + 8;
}

// Sets the descriptor's section and key for one operation and puts them back after.
class DescriptorScope {
public:
    DescriptorScope(ItemDescriptor* d, LPCWSTR section, LPCWSTR key)
        : d_(d), section_(d->sectionOverride), key_(d->valueName) {
        d->sectionOverride = section;
        d->valueName = key;
    }
    ~DescriptorScope() {
        d_->sectionOverride = section_;
        d_->valueName = key_;
    }
    DescriptorScope(const DescriptorScope&) = delete;
    DescriptorScope& operator=(const DescriptorScope&) = delete;

private:
    ItemDescriptor* d_;
    LPCWSTR section_;
    LPCWSTR key_;
};

// A header key's number, kHeaderAbsent when the key is missing or empty. The header's
// numbers are 16-bit: one beyond that (or below 0) is answered as kHeaderOutOfRange, which
// no check accepts, rather than cut to its low 16 bits, which could name this very machine.
// From the file image a key is read to 10 characters, as every number of the image is.
DWORD ReadHeaderKey(LPCWSTR key, LPCWSTR path, LPCWSTR section, const char* cursor) {
    WCHAR text[32] = {};
    if (cursor != nullptr) {
        DWORD resume = 0;
        StoReadIni8String(key, u"", text, 11, cursor, &resume);
    } else {
        StoReadIniString(section, key, u"", text, 32, path);
    }
    // The profile functions' reading of a number: blanks, a sign, the leading digits.
    size_t i = 0;
    while (text[i] == u' ' || text[i] == u'\t') ++i;
    if (text[i] == 0) return kHeaderAbsent;
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
    DWORD value = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + static_cast<DWORD>(text[i] - u'0');
        if (value > 0xFFFF) return kHeaderOutOfRange;
    }
    // A key of more characters than the buffer holds is a number of more digits than any.
    if (std::char_traits<char16_t>::length(text) >= 31) return kHeaderOutOfRange;
    return negative && value != 0 ? kHeaderOutOfRange : value;
}

// Runs the model's conversion steps when the file is of the same major version as the
// private part but an older minor one.
void ConvertFromFileVersion(SettingsContext* ctx, DWORD fileVersion) {
    const DWORD privateVersion = static_cast<DWORD>(ctx->modelRecord->privateVersion);
    if (fileVersion < 300 || privateVersion < 300) return;
    if (fileVersion / 100 != privateVersion / 100 || fileVersion % 100 >= privateVersion % 100) return;
    CfgConvertDevmodeSteps(fileVersion, privateVersion, ctx);
}

// Filters of the item walk (see StoTransferFileItems). True when the row's item stays out.
bool PassedOverBeforeEvent(SettingsContext* ctx, ItemDescriptor* d, DWORD flags) {
    const WORD id = d->id;
    if ((flags & SF_PRESET) && !InPresetClass(d) &&
        ((flags & SF_READ) || ((flags & SF_DRIVERSECTION) && (flags & SF_WRITE))))
        return true;
    if ((flags & SF_PRESET) && (flags & SF_LANGSECTION) && !InPresetClass(d)) return true;
    // Each object's colour correction goes with the quality set as every other value of
    // adjustment by object does: a quality transfer takes its three settings along, although
    // the compiled-in tables leave them out of the quality class as they leave out their names.
    const bool qualityJoin = CfgIsSettingBeyondTable(id);
    if ((flags & SF_QUALITY) && !InQualityClass(d) && !qualityJoin) return true;
    const bool stampJoin = InRange(id, Item::wdmWmLinePitch, Item::wdmWmSecretPattern);
    // The stamp list keeps with each stamp whether it prints on both sides of the sheet and
    // its print order as well: a stamp transfer joins them to the stamp class like 1022-1032,
    // and other transfers keep them as before.
    const bool stampKey = id == Item::wdmWMPrinterStamp2PlanePrint || id == Item::wdmWMFuncSelectOrder;
    if (flags & SF_STAMP) {
        if (stampJoin || stampKey) d->stateWord = (d->stateWord & ~0xC0u) | 0x40u;
        if (!InStampClass(d)) return true;
    } else if (stampJoin && (flags & SF_WRITE)) {
        return true;
    }
    if ((flags & SF_DEFAULTS) && (id == 0 || CfgIsInValueSet(kValueSetFileSkipItems, id))) return true;
    (void)ctx;
    return false;
}

bool PassedOverAfterEvent(SettingsContext* ctx, const ItemDescriptor* d, DWORD flags) {
    const WORD id = d->id;
    if ((flags & SF_WORKONLY) && ItemSection(d->typeWord) != 3) return true;
    if (flags & SF_STATE) {
        const bool stateBit = IsBitKind(ItemKind(d->typeWord)) &&
                              InRange(id, Item::zdmServerLogCode, Item::zdmLockDstResolutionBoth) &&
                              !CfgIsInValueSet(kValueSetFileSkipSection2, id);
        const bool customMedia = InRange(id, Item::wdmCustomMediaDataNum, Item::wdmMedia16NameCharSet) &&
                                 CfgTestFeatureBit(kFeatureBitCustomMedia) && CfgTestModelFeature(ctx, 1);
        if (!stateBit && !customMedia) return true;
    }
    if (flags == SF_READ) {
        if (CfgIsInValueSet(kValueSetFileSkipItems2, id) || InRange(id, Item::zdmIniFileName, 914) ||
            InRange(id, Item::wdmDriverVersion, Item::wdmMedia16NameCharSet) ||
            InRange(id, Item::zdmServerLogCode, Item::zdmLockDstResolutionBoth) || id == Item::zdmJOBPassword ||
            id == Item::zdmStoredPassword || InRange(id, Item::zdmPausePrintFileName, Item::zdmSavePrintPassword) ||
            id == Item::zdmPrintAndSavePassword || id == Item::zdmPrintAndSaveFileName ||
            id == Item::zdmSupportFunc2SelectJobComplete || id == Item::zdmSupportFunc2SelectJobErr)
            return true;
    }
    if ((flags & SF_VSDSECTION) && !InPresetClass(d)) return true;
    if (InRange(id, Item::wdmAuthenticationPassword, Item::wdmChkAuthenticationNetworkKey)) return true;
    if ((flags & SF_DEFAULTS) &&
        (id == Item::zdmFunc2SelectJobComplete || id == Item::zdmFunc2SelectJobErr ||
         id == Item::zdmSupportFunc2SelectJobComplete || id == Item::zdmSupportFunc2SelectJobErr))
        return true;
    if (InRange(id, Item::wdmLock000Info, Item::wdmLock015Info)) return true;
    if (flags == SF_WRITE &&
        (id == Item::zdmJOBPassword || id == Item::zdmStoredPassword ||
         InRange(id, Item::zdmPausePrintFileName, Item::zdmSavePrintPassword) ||
         InRange(id, Item::zdmDiskSpace, Item::zdmPrintAndSaveFileName)))
        return true;
    return false;
}

// Whether the walk that writes this kind of section (the same flags, writing instead of
// reading) leaves the item out: secrets, the stamp items outside a stamp section, the job
// files and passwords of a plain section.
bool LeftOutByWriter(SettingsContext* ctx, ItemDescriptor* d, DWORD flags) {
    if (!(flags & SF_READ)) return false;
    const DWORD writeFlags = (flags & ~SF_READ) | SF_WRITE;
    return StoIsSecretItem(d->id) || PassedOverBeforeEvent(ctx, d, writeFlags) ||
           PassedOverAfterEvent(ctx, d, writeFlags);
}

// The walk of one id range of the printer-data settings (export text, default section).
// With a buffer the keys are appended to it; without one they go through the profile
// functions, as every read does: a file that is not there is read as empty, not made.
BOOL TransferRange(LPCWSTR path, DWORD flags, SettingsContext* ctx, LPCWSTR section, WORD first, WORD last,
                   SectionBuffer* buffer) {
    if (ctx == nullptr || ctx->itemTable == nullptr || !IsDrivePath(path) || section == nullptr) return FALSE;
    const bool writing = (flags & SF_WRITE) != 0;
    WCHAR name[kSectionChars];
    StoNormalizeIniSection(name, section);

    // The font-list counts and references are process-local: they leave as 0 and what is
    // read into them is undone.
    struct Kept {
        ItemDescriptor* d;
        ULONG_PTR value;
    };
    std::vector<Kept> kept;
    for (WORD id = Item::zdmFontTableNum; id <= Item::zdmOptionFont; ++id)
        if (ItemDescriptor* d = CfgFindItem(ctx, id); d != nullptr && CfgGetItemAddress(ctx, d) != nullptr) {
            kept.push_back({d, CfgReadItemRaw(ctx, d)});
            if (writing) CfgWriteItemRaw(ctx, d, 0);
        }
    ItemDescriptor* lockInfo = CfgFindItem(ctx, Item::zdmLockInfoLockInfo);
    ULONG_PTR keptLockInfo = 0;
    const bool setLockInfo = writing && lockInfo != nullptr && CfgGetItemAddress(ctx, lockInfo) != nullptr;
    if (setLockInfo) {
        keptLockInfo = CfgReadItemRaw(ctx, lockInfo);
        CfgWriteItemRaw(ctx, lockInfo, CfgIsAnyLockSet(ctx) ? 1 : 0);
    }

    BOOL result = TRUE;
    for (SHORT row = 0; row < ctx->itemTable->count; ++row) {
        ItemDescriptor* d = &ctx->itemTable->rows[row];
        if (!InRange(d->id, first, last)) continue;
        if ((flags & SF_DEFAULTS) && InRange(d->id, Item::zdmServerLogCode, Item::zdmLogCode)) continue;
        LPCWSTR key = CfgGetItemFieldName(ctx, d->id);
        if (key == nullptr || key[0] == 0) continue;
        if (writing && StoIsSecretItem(d->id)) continue;
        DescriptorScope scope(d, name, key);
        if (writing) {
            if (buffer != nullptr) {
                if (!buffer->Reserve(LineRoom(d, key)) ||
                    !StoWriteItemToIni(nullptr, ctx, d, path, buffer->bytes.data(), &buffer->used, buffer->Capacity()))
                    result = FALSE;
            } else if (!StoWriteItemToIni(nullptr, ctx, d, path)) {
                result = FALSE;
            }
        } else if (!StoReadItemFromSettingsFile(ctx, d, path, nullptr, nullptr)) {
            result = FALSE;
        }
    }

    if (setLockInfo) CfgWriteItemRaw(ctx, lockInfo, keptLockInfo);
    for (const Kept& k : kept) CfgWriteItemRaw(ctx, k.d, k.value);
    return result;
}

}  // namespace

bool StoIsSecretItem(WORD id) {
    switch (id) {
    case Item::zdmUserCode:
    case Item::zdmJOBPassword:
    case Item::zdmStoredPassword:
    case Item::zdmSavePrintPassword:
    case Item::zdmPrintAndSavePassword:
    case Item::zdmLogCode:
    case Item::zdmDllLogCode:
        return true;
    default:
        return InRange(id, Item::wdmAuthenticationPassword, Item::wdmChkAuthenticationNetworkKey);
    }
}

BOOL StoIsSameVersionFamily(WORD a, WORD b) { return a / 100 == b / 100 ? TRUE : FALSE; }

BOOL StoChooseTransferSection(SettingsContext* ctx, DWORD flags, WCHAR* out, DWORD capacity) {
    if (ctx == nullptr || out == nullptr || capacity < kSectionChars) return FALSE;
    LPCWSTR name;
    if ((flags & SF_LANGSECTION) && (flags & SF_READ))
        name = CfgGetLanguageCode(ctx);
    else if (flags & SF_LANGSECTION)
        name = CfgGetPrinterName(ctx);
    else if ((flags & SF_DEFAULTS) && (flags & SF_READ))
        name = CfgGetLanguageCode(ctx);
    else if (flags & SF_VSDSECTION)
        name = kVsdSectionName;
    else
        name = CfgGetPrinterName(ctx);
    if (name == nullptr) return FALSE;
    StoNormalizeIniSection(out, name);
    return TRUE;
}

BOOL StoWriteVstHeader(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, BOOL allKeys, char* buffer,
                       DWORD* used, DWORD capacity) {
    if (ctx == nullptr || ctx->modelRecord == nullptr || section == nullptr) return FALSE;
    struct Key {
        LPCWSTR name;
        LONG value;
    };
    const Key keys[] = {
        {u"VstVersion", static_cast<LONG>(ctx->modelRecord->settingsFileVersion)},
        {u"VstMachine", static_cast<LONG>(ctx->modelRecord->machineId)},
        {u"VstLanguage", static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmLanguageID))},
        {u"VstOSKind", static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmOSKind))},
    };
    const size_t count = allKeys ? 4 : 1;
    for (size_t i = 0; i < count; ++i) {
        const std::u16string value = Decimal(keys[i].value);
        const BOOL ok = buffer != nullptr ? StoAppendIni8Key(used, keys[i].name, value.c_str(), buffer, capacity)
                                          : StoWriteIniString(section, keys[i].name, value.c_str(), path);
        if (!ok) return FALSE;
    }
    return TRUE;
}

BOOL StoCheckVstHeader(LPCWSTR path, LPCWSTR section, DWORD flags, SettingsContext* ctx, const char* cursor,
                       char* buffer, DWORD* used, DWORD capacity, LONG mode) {
    if (ctx == nullptr || ctx->modelRecord == nullptr) return FALSE;
    const bool reading = (flags & SF_READ) != 0;
    const bool writing = (flags & SF_WRITE) != 0;
    if (flags & (SF_STAMP | SF_FREESIZE | SF_FREESIZE2 | SF_DEFAULTS)) {
        if (!(flags & (SF_STAMP | SF_FREESIZE))) return TRUE;
        if ((flags & SF_LANGSECTION) || !reading) {
            if (writing) return StoWriteVstHeader(ctx, path, section, FALSE, buffer, used, capacity);
            return TRUE;
        }
        const DWORD version = ReadHeaderKey(u"VstVersion", path, section, cursor);
        if (version != kHeaderAbsent && version != kHeaderOutOfRange) ConvertFromFileVersion(ctx, version);
        return TRUE;
    }
    if ((flags & SF_LANGSECTION) || !reading) {
        if (writing) return StoWriteVstHeader(ctx, path, section, TRUE, buffer, used, capacity);
        return TRUE;
    }
    const DWORD version = ReadHeaderKey(u"VstVersion", path, section, cursor);
    const DWORD machine = ReadHeaderKey(u"VstMachine", path, section, cursor);
    const DWORD language = ReadHeaderKey(u"VstLanguage", path, section, cursor);
    if (version == kHeaderAbsent || machine == kHeaderAbsent || language == kHeaderAbsent) return FALSE;
    if (version == kHeaderOutOfRange || machine == kHeaderOutOfRange || language == kHeaderOutOfRange) return FALSE;
    if (machine != static_cast<WORD>(ctx->modelRecord->machineId)) return FALSE;
    if (language != static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmLanguageID))) return FALSE;
    const WORD expected = static_cast<WORD>(ctx->modelRecord->settingsFileVersion);
    const bool versionOk = mode == kVstExact ? version == expected
                                             : StoIsSameVersionFamily(static_cast<WORD>(version), expected) != FALSE;
    if (!versionOk) return FALSE;
    ConvertFromFileVersion(ctx, version);
    return TRUE;
}

BOOL StoTransferFileItems(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->itemTable == nullptr) return FALSE;
    CfgSetLastError(ctx, kSfErrorNone);
    if (!IsDrivePath(path)) return FALSE;
    flags &= ~SF_CALLER_MARK;
    const bool reading = (flags & SF_READ) != 0;
    const bool writing = !reading && (flags & SF_WRITE) != 0;

    WCHAR section[kSectionChars];
    if (!StoChooseTransferSection(ctx, flags, section, kSectionChars)) return FALSE;

    std::string image;
    const char* cursor = nullptr;
    if (reading) {
        if (!StoLoadIni8File(path, image, kIni8FileLimit)) {
            CfgSetLastError(ctx, kSfErrorUnreadable);
            return FALSE;
        }
        cursor = StoFindIni8Section(section, image.c_str());
    }
    // The section is read key by key: each is found through the index.
    const StoIni8SectionIndex index(cursor);
    SectionBuffer buffer;
    if (writing && !StoBeginIni8Section(&buffer.used, section, buffer.bytes.data(), buffer.Capacity())) return FALSE;

    // The header's four keys fit any buffer that the section line fitted.
    if (!StoCheckVstHeader(path, section, flags, ctx, cursor, writing ? buffer.bytes.data() : nullptr,
                           writing ? &buffer.used : nullptr, buffer.Capacity(), kVstFamily)) {
        CfgSetLastError(ctx, kSfErrorHeader);
        return TRUE;
    }
    if (flags == SF_READ && CfgIsAnyLockSet(ctx) && !StoCheckLockedSettings(ctx, path, section)) {
        CfgSetLastError(ctx, kSfErrorLocked);
        return FALSE;
    }

    const bool freeSize = (flags & (SF_FREESIZE | SF_FREESIZE2)) != 0;
    const WORD freeSizeFirst = (flags & SF_FREESIZE2) ? Item::wdmSrcFreeSizeName : Item::wdmFreeSizeName;
    const SHORT rows = (flags & SF_STATE) ? ctx->itemTable->count
                                          : static_cast<SHORT>(std::min<int>(ctx->itemTable->count, kPlainWalkRows));
    BOOL result = TRUE;
    DWORD resume = 0;
    for (SHORT row = 0; row < rows; ++row) {
        ItemDescriptor* d = &ctx->itemTable->rows[row];
        if (InRange(d->id, Item::zdmIniFileName, 914)) continue;
        if (PassedOverBeforeEvent(ctx, d, flags)) continue;
        if (freeSize) {
            if (static_cast<DWORD>(row) >= kFreeSizeRows) break;
            d = CfgFindItem(ctx, static_cast<WORD>(freeSizeFirst + row));
            if (d == nullptr) continue;
        }
        CfgFileItemEvent event{d, 0};
        CfgDispatchEvent(ctx, kEventSettingsFileItem, &event);
        if (event.skip == 1) continue;
        if (PassedOverAfterEvent(ctx, d, flags)) continue;

        // The key: the field name (a second custom size uses the keys of the first),
        // the decimal ItemId for the first rows, else the item is not stored.
        std::u16string key;
        const WORD keyId = (flags & SF_FREESIZE2) ? static_cast<WORD>(Item::wdmFreeSizeName + row) : d->id;
        if (LPCWSTR field = CfgGetItemFieldName(ctx, keyId); field != nullptr && field[0] != 0)
            key = field;
        else if (static_cast<DWORD>(row) < kUnnamedKeyRows)
            key = Decimal(d->id);
        else
            continue;

        DescriptorScope scope(d, section, key.c_str());
        if (reading) {
            if (!StoReadItemFromSettingsFile(ctx, d, path, cursor, &resume)) {
                // A key the writer of this kind of section leaves out (an older file may
                // still hold it) is no sign of a damaged file when it is absent.
                if (!LeftOutByWriter(ctx, d, flags)) result = FALSE;
                continue;
            }
            d->stateWord = (d->stateWord & ~3u) | 1u;
            if (ctx->work) ctx->work->dirty = 1;
            if (flags == SF_READ && d->id == Item::zdmPresetNo) CfgWriteItemRaw(ctx, d, kPresetNone);
        } else if (writing) {
            if (StoIsSecretItem(d->id)) continue;
            if (!buffer.Reserve(LineRoom(d, key.c_str()))) {
                result = FALSE;
                break;
            }
            if (!StoWriteItemToIni(printer, ctx, d, path, buffer.bytes.data(), &buffer.used, buffer.Capacity()))
                result = FALSE;
        }
    }

    if (flags == SF_WRITE) StoWriteAllSettingsText(ctx);
    if (writing) {
        if (buffer.refused) {
            // A section too large for the limit is not written at all: the file keeps
            // its old section rather than a cut one.
            CfgSetLastError(ctx, static_cast<LONG>(ERROR_BUFFER_OVERFLOW));
            return FALSE;
        }
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
        if (!StoMergeIni8Section(ctx, path, section, buffer.bytes.data(), buffer.used)) result = FALSE;
    }
    CfgFileTransferEvent done{flags, path};
    CfgDispatchEvent(ctx, kEventSettingsFileTransfer, &done);
    return result;
}

BOOL StoTransferItemRange(LPCWSTR path, DWORD flags, SettingsContext* ctx, LPCWSTR section, WORD firstId,
                          WORD lastId) {
    return TransferRange(path, flags, ctx, section, firstId, lastId, nullptr);
}

BOOL StoTransferPrinterItems(LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || !IsDrivePath(path)) return FALSE;
    if (!(flags & SF_WRITE)) {
        // A default-settings file keeps its printer items in its language section.
        LPCWSTR section = kExportSectionName;
        if (flags & SF_DEFAULTS) {
            section = StoGetLangSection(ctx);
            if (section == nullptr || section[0] == 0) return FALSE;
        }
        const BOOL a = TransferRange(path, flags, ctx, section, Item::zdmLogCode + 1, Item::zdmLockDstResolutionBoth,
                                     nullptr);
        const BOOL b = TransferRange(path, flags, ctx, section, Item::wdmPrintPostTray1Name,
                                     Item::wdmMedia16NameCharSet, nullptr);
        return a && b;
    }
    // Each key is written through the profile functions on its own; keys of the section
    // that these ranges do not write stay as they are.
    BOOL result = TransferRange(path, flags, ctx, kExportSectionName, Item::zdmLogCode + 1,
                                Item::zdmLockDstResolutionBoth, nullptr);
    if (!TransferRange(path, flags, ctx, kExportSectionName, Item::wdmPrintPostTray1Name,
                       Item::wdmMedia16NameCharSet, nullptr))
        result = FALSE;
    return result;
}

BOOL StoWriteAllSettingsText(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    WCHAR path[MAX_PATH];
    if (StoBuildCommonFolderPath(path, MAX_PATH, kExportFileName, ctx) == nullptr || path[0] == 0) return FALSE;
    return StoTransferPrinterItems(path, SF_WRITE, ctx);
}
