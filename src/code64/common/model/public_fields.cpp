// Public DEVMODEW fields: each is tested against the model's node of its ItemId and
// given the ModelRecord's default when the model rejects it; the public duplex, media
// type and resolution follow the private settings.
#include "model/public_fields.h"

#include <platform/spooler.h>
#include <platform/spooler_driver.h>
#include <platform/windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "model/quality_cap.h"
#include "model/validity.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "settings/code_tables.h"
#include "settings/devmode_header.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "qsvl/pjl_options.h"

namespace {

// The count includes the terminating zero, so the writers below store at most 31 characters.
constexpr DWORD kFormNameChars = 32;

// One public-field check at a time on the context's current device mode.
class PublicFields {
public:
    // Needs a non-null ctx with a device mode, which CfgCheckPublicFields tests first. Without a
    // record of its own the context is checked against the template record.
    explicit PublicFields(SettingsContext* ctx)
        : ctx_(ctx), dm_(ctx->devmode),
          record_(ctx->modelRecord ? ctx->modelRecord : CfgGetModelRecordTemplate()) {}

    // The order matters: a paper dimension looks at the other one as it stands at that moment, so
    // the length sees the incoming width, and YResolution copies a print quality that has already
    // been checked.
    void CheckAll() {
        Keep(Item::dmSpecVersion, kDmSpecVersion, record_->defaultSpecVersion);
        Keep(Item::dmDriverVersion, kDmDriverVersion, record_->defaultDriverVersion);
        Keep(Item::dmSize, kDmSize, kPublicDevmodeSize);
        Keep(Item::dmDriverExtra, kDmDriverExtra, kPrivateDevmodeSize);
        // Done before the field checks because they set and clear single bits in dmFields; a
        // default written later would wipe out their results. The field is 32 bits wide, so Keep,
        // which writes 16, cannot serve here.
        if (!HasNode(Item::dmFields)) LeWrite32(dm_ + kDmFields, static_cast<DWORD>(record_->defaultFields));
        Orientation();
        PaperSize();
        PaperDimension(Item::dmPaperLength, kDmPaperLength, kDmPaperWidth, DM_PAPERLENGTH, record_->defaultPaperLength);
        PaperDimension(Item::dmPaperWidth, kDmPaperWidth, kDmPaperLength, DM_PAPERWIDTH, record_->defaultPaperWidth);
        Scale();
        Copies();
        DefaultSource();
        PrintQuality();
        Color();
        Duplex();
        YResolution();
        TTOption();
        Collate();
        FormName();
        NonZeroPickOne(Item::dmICMMethod, kDmICMMethod, record_->defaultICMMethod, DM_ICMMETHOD);
        NonZeroPickOne(Item::dmICMIntent, kDmICMIntent, record_->defaultICMIntent, DM_ICMINTENT);
        NonZeroPickOne(Item::dmMediaType, kDmMediaType, record_->defaultMediaType, 0);
        NonZeroPickOne(Item::dmDitherType, kDmDitherType, record_->defaultDitherType, DM_DITHERTYPE);
    }

private:
    // The signed reading matters to the range tests: a stored 0xFFFC comes back as -4, and codes
    // from 0x8000 up count as negative.
    SHORT Get16(DWORD off) const { return static_cast<SHORT>(LeRead16(dm_ + off)); }
    void Set16(DWORD off, LONG_PTR v) { LeWrite16(dm_ + off, static_cast<WORD>(v)); }
    LONG Get32(DWORD off) const { return static_cast<LONG>(LeRead32(dm_ + off)); }
    void Set32(DWORD off, LONG_PTR v) { LeWrite32(dm_ + off, static_cast<DWORD>(v)); }
    void SetBits(DWORD bits) { LeWrite32(dm_ + kDmFields, LeRead32(dm_ + kDmFields) | bits); }
    void ClearBits(DWORD bits) { LeWrite32(dm_ + kDmFields, LeRead32(dm_ + kDmFields) & ~bits); }

    bool HasNode(WORD id) const { return MdlFindNode(id, ctx_) != nullptr; }
    WORD Type(WORD id) const { return MdlGetNodeType(id, ctx_); }
    // The value lies inside the Numeric node's range.
    bool InRange(WORD id, LONG v) const {
        const BYTE* data = MdlGetNodeValues(id, ctx_, nullptr);
        if (data == nullptr) return false;
        return v >= ImgI32(data, kNumericMin) && v <= ImgI32(data, kNumericMax);
    }
    // A pick-one node takes any positive value without a look at its list, while a numeric node
    // decides by its range alone, which may include zero or negative numbers.
    bool PickOrRange(WORD id, LONG v) const {
        const WORD t = Type(id);
        return (t == kTypePickOne && v > 0) || (t == kTypeNumeric && InRange(id, v));
    }

    // The value itself is not tested: the presence of a node is enough to keep the field.
    void Keep(WORD id, DWORD off, LONG_PTR def) {
        if (!HasNode(id)) Set16(off, def);
    }
    void Orientation() {
        const SHORT v = Get16(kDmOrientation);
        if (!(Type(Item::dmOrientation) == kTypePickOne && (v == 1 || v == 2))) Set16(kDmOrientation, record_->defaultOrientation);
        SetBits(DM_ORIENTATION);
    }
    void PaperSize() {
        const LONG v = Get16(kDmPaperSize);
        // 119 to 255 and codes that read as negative get the default. The field bit is set either
        // way, since the field then holds a paper to use.
        if (!(Type(Item::dmPaperSize) == kTypePickPage && ((v >= 1 && v <= 118) || v >= 256)))
            Set16(kDmPaperSize, record_->defaultPaperSize);
        SetBits(DM_PAPERSIZE);
    }
    // A dimension counts only together with the other one. Length 2970 with width 2100 sets the
    // length bit; with width 0 the length stays 2970 but its bit is cleared. A negative value or a
    // node that is not numeric brings the default and clears the bit.
    void PaperDimension(WORD id, DWORD off, DWORD otherOff, DWORD bit, LONG_PTR def) {
        const SHORT v = Get16(off);
        if (Type(id) == kTypeNumeric && v >= 0) {
            // Zero means that no dimension is given, so both the field and its bit stay as they
            // are.
            if (v == 0) return;
            if (Get16(otherOff) > 0)
                SetBits(bit);
            else
                ClearBits(bit);
            return;
        }
        Set16(off, def);
        ClearBits(bit);
    }
    void Scale() {
        if (!PickOrRange(Item::dmScale, Get16(kDmScale))) Set16(kDmScale, record_->defaultScale);
    }
    void Copies() {
        const SHORT v = Get16(kDmCopies);
        // The extra test for a positive value keeps zero copies out even when the node's range
        // starts at 0.
        if (!(Type(Item::dmCopies) == kTypeNumeric && InRange(Item::dmCopies, v) && v > 0))
            Set16(kDmCopies, record_->defaultCopies);
        SetBits(DM_COPIES);
    }
    void DefaultSource() {
        const LONG v = Get16(kDmDefaultSource);
        // Sources 1 to 15 are the system's own bins and those from 256 up are the driver's;
        // anything between them is replaced.
        if (!(Type(Item::dmDefaultSource) == kTypePickSlot && ((v >= 1 && v <= 15) || v >= 256)))
            Set16(kDmDefaultSource, record_->defaultDefaultSource);
        SetBits(DM_DEFAULTSOURCE);
    }
    bool QualityAccepted() const {
        const SHORT v = Get16(kDmPrintQuality);
        const WORD t = Type(Item::dmPrintQuality);
        // The values -4 to -1 are the device-independent DMRES quality codes, not dpi. PickOrRange
        // would refuse them on a pick-one node, so they are accepted first.
        if ((t == kTypePickOne || t == kTypeNumeric) && v >= -4 && v <= -1) return true;
        return PickOrRange(Item::dmPrintQuality, v);
    }
    void PrintQuality() {
        if (!QualityAccepted()) Set16(kDmPrintQuality, record_->defaultPrintQuality);
        SetBits(DM_PRINTQUALITY);
    }
    void Color() {
        // The bit is set only for an accepted value. When the default is written, DM_COLOR keeps
        // its earlier state.
        if (Type(Item::dmColor) == kTypePickOne && Get16(kDmColor) > 0)
            SetBits(DM_COLOR);
        else
            Set16(kDmColor, record_->defaultColor);
    }
    void Duplex() {
        const WORD t = Type(Item::dmDuplex);
        // A boolean node is accepted too, but the value must still be positive because the public
        // duplex codes start at 1 for one-sided printing.
        if (!((t == kTypePickOne || t == kTypeBoolean) && Get16(kDmDuplex) > 0)) Set16(kDmDuplex, record_->defaultDuplex);
        SetBits(DM_DUPLEX);
    }
    void YResolution() {
        if (PickOrRange(Item::dmYResolution, Get16(kDmYResolution))) {
            SetBits(DM_YRESOLUTION);
        } else if (HasNode(Item::dmPrintQuality)) {
            // Repeating the check gives the same quality as before, so this branch holds even when
            // it is not preceded by PrintQuality. The copied value can be a negative quality code,
            // and DM_YRESOLUTION is left alone.
            PrintQuality();
            Set16(kDmYResolution, Get16(kDmPrintQuality));
        } else {
            Set16(kDmYResolution, record_->defaultYResolution);
        }
    }
    void TTOption() {
        if (!(Type(Item::dmTTOption) == kTypePickOne && Get16(kDmTTOption) > 0)) Set16(kDmTTOption, record_->defaultTTOption);
        SetBits(DM_TTOPTION);
    }
    void Collate() {
        if (!CfgIsSortAvailable(ctx_)) {
            ClearBits(DM_COLLATE);
            Set16(kDmCollate, 0);
            return;
        }
        // With the bit already set the caller has made a choice, so dmCollate is kept and the
        // private sort setting is not consulted.
        if (LeRead32(dm_ + kDmFields) & DM_COLLATE) return;
        Set16(kDmCollate, CfgGetItemValue(ctx_, Item::zdmFuncSelectSort) != 0 ? 1 : 0);
        SetBits(DM_COLLATE);
    }
    void FormName() {
        // Only the first character is tested: any name that is not empty is kept, whether or not
        // the spooler knows such a form.
        if (HasNode(Item::dmFormName) && LeRead16(dm_ + kDmFormName) != 0) {
            SetBits(DM_FORMNAME);
            return;
        }
        if (LPCWSTR name = record_->defaultFormName) {
            DWORD i = 0;
            // Stopping at 31 characters leaves the last cell for the terminator, and the second
            // loop clears the rest so that nothing of a longer old name remains. A name of 40
            // characters is cut to 31.
            for (; i + 1 < kFormNameChars && name[i] != 0; ++i) LeWrite16(dm_ + kDmFormName + 2 * i, name[i]);
            for (; i < kFormNameChars; ++i) LeWrite16(dm_ + kDmFormName + 2 * i, 0);
        }
        // A default name fills the field without being announced as the caller's choice. If the
        // record has no name, the field stays as it was and only the bit goes.
        ClearBits(DM_FORMNAME);
    }
    // Serves the 32-bit fields. A bit of 0, as passed for dmMediaType, leaves dmFields untouched,
    // and writing the default never clears a bit.
    void NonZeroPickOne(WORD id, DWORD off, LONG_PTR def, DWORD bit) {
        if (Type(id) == kTypePickOne && Get32(off) != 0) {
            if (bit) SetBits(bit);
        } else {
            Set32(off, def);
        }
    }

    SettingsContext* ctx_;
    // Taken once from the context and not owned, so an object must not be used after the context's
    // device mode has been switched.
    BYTE* dm_;
    const ModelRecord* record_;
};

}  // namespace

void CfgCheckPublicFields(LONG mode, SettingsContext* ctx) {
    (void)mode;  // both modes run the same checks
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    PublicFields(ctx).CheckAll();
}

void CfgDefaultPublicFields(BYTE* devmode, LONG mode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    // The check takes its buffer from the context rather than from a parameter, so devmode has to
    // be the current one while it runs.
    CfgDevmodeScope scope(ctx, devmode);
    CfgCheckPublicFields(mode, ctx);
}

void CfgSyncPublicMediaType(BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    CfgDevmodeScope scope(ctx, devmode);
    LeWrite32(devmode + kDmMediaType, static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmMediaType)));
}

namespace {

// Compares case-sensitively. A field filled to all 32 characters has no terminator, so the form's
// name must then end exactly there. The name is read only as far as it has matched, which keeps
// the loop from running past its end.
bool SameFormName(const BYTE* field, LPCWSTR name) {
    for (DWORD i = 0; i < kFormNameChars; ++i) {
        const WCHAR c = LeRead16(field + 2 * i);
        if (c != name[i]) return false;
        if (c == 0) return true;
    }
    return name[kFormNameChars] == 0;
}

// Names the form of the device mode's paper from the forms given (see CfgSyncPublicFormName).
void SyncFormName(BYTE* devmode, const FORM_INFO_1W* forms, DWORD count) {
    const auto paper = static_cast<SHORT>(LeRead16(devmode + kDmPaperSize));
    BYTE* field = devmode + kDmFormName;
    // Form n stands at index n - 1, so paper 9 takes the name of forms[8]. The test for 1 or more
    // keeps negative codes from becoming an index.
    if (paper >= 1 && static_cast<DWORD>(paper) <= count && forms[paper - 1].pName != nullptr) {
        LPCWSTR name = forms[paper - 1].pName;
        DWORD i = 0;
        for (; i + 1 < kFormNameChars && name[i] != 0; ++i) LeWrite16(field + 2 * i, name[i]);
        for (; i < kFormNameChars; ++i) LeWrite16(field + 2 * i, 0);
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (forms[i].pName == nullptr || !SameFormName(field, forms[i].pName)) continue;
        std::memset(field, 0, kFormNameChars * 2);
        LeWrite32(devmode + kDmFields, LeRead32(devmode + kDmFields) & ~static_cast<DWORD>(DM_FORMNAME));
        return;
    }
}

}  // namespace

FORM_INFO_1W* CfgEnumForms(HANDLE printer, DWORD* count) {
    if (count == nullptr) return nullptr;
    *count = 0;
    DWORD needed = 0;
    DWORD returned = 0;
    // The call without a buffer is meant to fail and report the size needed. Success here means
    // there is nothing to fetch, and any other error means the database cannot be read; both give
    // null.
    if (printer == nullptr || EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return nullptr;
    auto* block = static_cast<BYTE*>(CfgAlloc(needed));
    if (block == nullptr) return nullptr;
    // If the database has grown since the size was asked, this call fails and the caller gets null
    // with a count of 0, not a partial list.
    if (!EnumFormsW(printer, 1, block, needed, &needed, &returned)) {
        CfgFreeBuffer(block);
        return nullptr;
    }
    *count = returned;
    // The strings that pName points to lie in this same block behind the records, so a name is
    // valid only until the block is freed.
    return reinterpret_cast<FORM_INFO_1W*>(block);
}

void CfgSyncPublicFormName(BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    DWORD count = 0;
    FORM_INFO_1W* forms = CfgEnumForms(ctx->printer, &count);
    if (forms != nullptr && count != 0) SyncFormName(devmode, forms, count);
    CfgFreeBuffer(forms);
}

void CfgSyncResolutionFromQuality(BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    CfgDevmodeScope scope(ctx, devmode);
    const WORD q = LeRead16(devmode + kDmPrintQuality);
    LeWrite16(devmode + kDmYResolution, q);
    // The cast to SHORT keeps the sign, so a quality code such as -4 is passed on as -4 and not as
    // 65532.
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, static_cast<SHORT>(q));
    CfgSetItemValue(ctx, Item::zdmDstResolutionH, static_cast<SHORT>(q));
}

// The opposite direction to CfgSyncResolutionFromQuality: the private width decides, the private
// height is made equal to it, and the low 16 bits go to both public fields.
void CfgSyncResolutionFromDst(BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    CfgDevmodeScope scope(ctx, devmode);
    const ULONG_PTR r = CfgGetItemValue(ctx, Item::zdmDstResolutionW);
    CfgSetItemValue(ctx, Item::zdmDstResolutionH, r);
    LeWrite16(devmode + kDmPrintQuality, static_cast<WORD>(r));
    LeWrite16(devmode + kDmYResolution, static_cast<WORD>(r));
}

LONG CfgGetActiveWatermarkId(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return -1;
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectWaterMark) == 0) return -1;
    return static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmWmID));
}

LONG CfgGetActiveUserMacro(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return -1;
    // Only the value 1 counts as on. The decoded code is then turned into a number by subtracting
    // 135, so 136 gives 1; -1 stands for no active macro.
    if (CfgGetItemValue(ctx, Item::zdmUseUserMacro) != 1) return -1;
    return static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmUserPrintMacro)) - 135;
}

LONG CfgEvaluateAllNodes(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->itemTable == nullptr) return 0;
    ItemTable* table = ctx->itemTable;
    for (SHORT i = 0; i < table->count; ++i) {
        const WORD id = table->rows[i].id;
        if (id == 0) continue;
        if (const ModelNode* node = MdlGetItemNode(id, ctx)) MdlApplyNodeActions(node, ctx);
    }
    // This is the number of rows in the table, including those skipped for id 0 or for lack of a
    // node, not the number of actions applied.
    return table->count;
}

LONG CfgApplyItemNodeActions(SettingsContext* ctx, WORD itemId) {
    if (ctx == nullptr || CfgFindItem(ctx, itemId) == nullptr) return 0;
    const ModelNode* node = MdlGetItemNode(itemId, ctx);
    return node ? MdlApplyNodeActions(node, ctx) : 0;
}

void CfgNotifySettingsChanged(SettingsContext* ctx) {
    if (ctx) CfgDispatchEvent(ctx, kEventSettingsReset, nullptr);
}

void CfgNotifyEvent13(SettingsContext* ctx) {
    if (ctx) CfgDispatchEvent(ctx, kEventFieldsReconciled, nullptr);
}

LONG CfgGetFixedResolution(SettingsContext*) { return 0; }

BOOL CfgModelOffersSort(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    DWORD count = 0;
    // The call with no room is expected to answer "too small" and deliver the count. Any other
    // answer, or a count that is not positive, means no sorting.
    if (CfgListOptionValues(ctx, Item::zdmSortType, 0, nullptr, &count) != kPjlListTooSmall ||
        static_cast<LONG>(count) <= 0)
        return FALSE;
    std::vector<DWORD> values;
    try {
        values.resize(count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (CfgListOptionValues(ctx, Item::zdmSortType, count, values.data(), &count) != kPjlListDone) return FALSE;
    // The list {0} gives FALSE, while {0, 1} or the single value 2 gives TRUE.
    return (count == 1 && values[0] == 0) ? FALSE : TRUE;
}

LONG CfgApplyPjlOptionDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return 0;
    BYTE* dm = ctx->devmode;
    // Working out the forced quality already refreshes resolution and geometry, but at the quality
    // before the cap. Once 600 is written, the dot sizes have to be computed again, which the
    // steps below do. An answer of 0 keeps the present quality.
    if (const WORD forced = MdlGetForcedPrintQuality(ctx, FALSE)) LeWrite16(dm + kDmPrintQuality, forced);
    LeWrite32(dm + kDmFields, LeRead32(dm + kDmFields) | DM_PRINTQUALITY);
    CfgSyncResolutionFromQuality(dm, ctx);
    CfgComputeSourceGeometry(static_cast<DWORD>(CfgGetItemValue(ctx, Item::dmPaperSize)), Item::dmPaperSize, ctx, dm);
    CfgComputeOutputGeometry(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmOutPaperSize)), Item::zdmOutPaperSize,
                             ctx, dm);
    // Comes last so that the node actions work on the final resolution and geometry.
    CfgEvaluateAllNodes(ctx);
    return 0;
}

BOOL CfgIsSortAvailable(SettingsContext* ctx) { return ctx ? CfgModelOffersSort(ctx) : FALSE; }

// Tries the value on the live device mode: writes it with its dependents, lets the model's rules
// run, sees whether every written setting kept its value, and then puts the old bytes back.
BOOL CfgTryPjlValue(SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value) {
    if (ctx == nullptr || ctx->devmode == nullptr || row == nullptr || value == nullptr) return FALSE;
    struct Written {
        DWORD setting, value;
    };
    std::vector<BYTE> keep;
    std::vector<Written> written;
    try {
        // The device mode must span kDevmodeBufferSize bytes. All lists are built before the first
        // write, so running out of memory leaves the settings untouched.
        keep.assign(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
        // A value flagged as off does not write the row's own setting, but its dependents and the
        // row's are still written. If two entries name one setting with different values, the
        // later write wins and the comparison below fails for the earlier one.
        if ((value->flags & kPjlValueOff) == 0) written.push_back({static_cast<DWORD>(row->setting), value->storedValue});
        for (const PjlListNode* d = row->dependents; d != nullptr; d = d->next) written.push_back({d->item, d->value});
        for (const PjlListNode* d = value->dependents; d != nullptr; d = d->next) written.push_back({d->item, d->value});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    // Settings outside this range do not live in the device mode, so they are neither written nor
    // compared.
    auto inDevmode = [](DWORD setting) { return setting >= 1 && setting <= kPjlLastDevmodeSetting; };
    for (const Written& w : written)
        if (inDevmode(w.setting)) CfgSetItemValue(ctx, static_cast<WORD>(w.setting), w.value);
    CfgApplyPjlOptionDefaults(ctx);
    BOOL kept = TRUE;
    for (const Written& w : written)
        if (inDevmode(w.setting) && CfgGetItemValue(ctx, static_cast<WORD>(w.setting)) != w.value) kept = FALSE;
    std::copy(keep.begin(), keep.end(), ctx->devmode);
    return kept;
}

BOOL CfgIsPjlValueAllowed(SettingsContext* ctx, const PjlOption* row, const PjlOptionValue* value) {
    if (row == nullptr || value == nullptr) return FALSE;
    // The force-feed kind is excluded by comparing the whole kind, so it goes to the direct test
    // even if it carries the trial bit.
    const bool trial = (row->kind & kPjlKindTrial) != 0 && row->kind != kPjlKindForceFeed;
    if (!trial) return CfgTestOptionValue(ctx, row, value);
    // The N-up lock is asked only after the trial has succeeded and the device mode has been
    // restored.
    return CfgTryPjlValue(ctx, row, value) && CfgPassesPjlNupLock(ctx, row, value) ? TRUE : FALSE;
}
