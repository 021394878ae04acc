// The output-paper rewrites at the start of a document with their two save sets, and the
// device-mode merge and user-settings copy of a PDEV reset.
#include "device_paper.h"

#include <cstring>
#include <memory>
#include <new>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"

namespace {

constexpr DWORD kDmCollate = 0x8000;
constexpr DWORD kFrontFitStandard = 0x8;
constexpr DWORD kFrontFitListed = 0x20;
constexpr LONG kEventPaperRewritten = 37;

constexpr DWORD kScaleOn = 1;
constexpr DWORD kScaleTypeFitStandard = 2;
constexpr DWORD kScaleTypeFitListed = 1;

// Slots of a save set.
enum SetSlot { kSlotMark, kSlotOutPaper, kSlotScale, kSlotScaleType };

ULONG_PTR Get(SettingsContext* s, WORD id) { return CfgGetItemValue(s, id); }
void Set(SettingsContext* s, WORD id, ULONG_PTR v) { CfgSetItemValue(s, id, v); }

bool IsFitOutput(ULONG_PTR out) { return out >= kOutPaperSameAsSource && out <= kOutPaperFitLast; }

// Duplex on with a duplex type the fit cannot follow: the page is not rescaled then.
bool DuplexBlocksScale(SettingsContext* s) {
    if (Get(s, Item::zdmFuncSelectDuplex) == 0) return false;
    const ULONG_PTR type = Get(s, Item::zdmDuplexType);
    return type < 1 || type > 3;
}

DWORD* SetOf(SettingsContext* s, int which) {
    if (s == nullptr || s->work == nullptr) return nullptr;
    return which == 1 ? s->work->paperSet1 : s->work->paperSet2;
}

void SaveSet(SettingsContext* s, int which, BOOL save) {
    DWORD* set = SetOf(s, which);
    if (set == nullptr) return;
    if (!save) {
        set[kSlotMark] = 0;
        return;
    }
    set[kSlotOutPaper] = static_cast<DWORD>(Get(s, Item::zdmOutPaperSize));
    set[kSlotScale] = static_cast<DWORD>(Get(s, Item::zdmFuncSelectScale));
    set[kSlotScaleType] = static_cast<DWORD>(Get(s, Item::zdmScaleType));
    set[kSlotMark] = 1;
}

void RestoreSet(SettingsContext* s, int which) {
    const DWORD* set = SetOf(s, which);
    if (set == nullptr || set[kSlotMark] == 0) return;
    Set(s, Item::zdmOutPaperSize, set[kSlotOutPaper]);
    Set(s, Item::zdmFuncSelectScale, set[kSlotScale]);
    Set(s, Item::zdmScaleType, set[kSlotScaleType]);
}

DWORD MarkOf(SettingsContext* s, int which) {
    const DWORD* set = SetOf(s, which);
    return set != nullptr ? set[kSlotMark] : 0;
}

void MarkSet(SettingsContext* s, int which, DWORD mark) {
    if (DWORD* set = SetOf(s, which)) set[kSlotMark] = mark;
}

// The output paper becomes the standard fit paper, its geometry recomputed.
void RewriteOutputPaper(SettingsContext* s) {
    const DWORD paper = CfgGetStandardFitPaper(s);
    Set(s, Item::zdmOutPaperSize, paper);
    CfgComputeOutputGeometry(paper, Item::zdmOutPaperSize, s, s->devmode);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rewrites at the start of a document

void GrApplyPaperRewrites(SettingsContext* settings) {
    if (settings == nullptr || settings->devmode == nullptr) return;
    if ((Get(settings, Item::dmFields) & kDmCollate) == 0)
        Set(settings, Item::zdmFuncSelectSort, 0);
    else if (Get(settings, Item::dmCollate) == 1)
        Set(settings, Item::zdmFuncSelectSort, 1);
    const ULONG_PTR front = Get(settings, Item::zdmFrontFunc);
    if (front & kFrontFitStandard) GrFitStandardSize(settings);
    if (front & kFrontFitListed) GrFitListedPaper(settings);
    CfgDispatchEvent(settings, kEventPaperRewritten, nullptr);
}

void GrFitStandardSize(SettingsContext* settings) {
    if (settings == nullptr || settings->devmode == nullptr) return;
    if (!IsFitOutput(Get(settings, Item::zdmOutPaperSize))) return;
    if (!CfgNeedsStandardSizeFit(settings)) {
        GrMarkPaperSet1(settings, 0);
        return;
    }
    GrSavePaperSet1(settings, TRUE);
    RewriteOutputPaper(settings);
    if (Get(settings, Item::zdmFuncSelectNup) == 0 && !DuplexBlocksScale(settings)) {
        Set(settings, Item::zdmFuncSelectScale, kScaleOn);
        Set(settings, Item::zdmScaleType, kScaleTypeFitStandard);
    }
}

void GrFitListedPaper(SettingsContext* settings) {
    if (settings == nullptr || settings->devmode == nullptr) return;
    if (!IsFitOutput(Get(settings, Item::zdmOutPaperSize))) return;
    // The standard-size fit takes precedence; this bit then does nothing.
    if (CfgNeedsStandardSizeFit(settings)) {
        GrMarkPaperSet2(settings, 0);
        return;
    }
    GrSavePaperSet2(settings, TRUE);
    const DWORD paper = static_cast<DWORD>(static_cast<WORD>(Get(settings, Item::dmPaperSize)));
    if (!CfgIsStandardFitSource(settings, paper)) return;
    RewriteOutputPaper(settings);
    const bool otherScale = Get(settings, Item::zdmFuncSelectScale) != 0 &&
                            Get(settings, Item::zdmScaleType) != kScaleTypeFitStandard;
    if (Get(settings, Item::zdmFuncSelectNup) == 0 && !DuplexBlocksScale(settings) && !otherScale) {
        Set(settings, Item::zdmFuncSelectScale, kScaleOn);
        Set(settings, Item::zdmScaleType, kScaleTypeFitListed);
    }
}

// ---------------------------------------------------------------------------
// Save sets

void GrSavePaperSet1(SettingsContext* settings, BOOL save) { SaveSet(settings, 1, save); }
void GrRestorePaperSet1(SettingsContext* settings) { RestoreSet(settings, 1); }
DWORD GrIsPaperSet1Saved(SettingsContext* settings) { return MarkOf(settings, 1); }
void GrMarkPaperSet1(SettingsContext* settings, DWORD mark) { MarkSet(settings, 1, mark); }
void GrSavePaperSet2(SettingsContext* settings, BOOL save) { SaveSet(settings, 2, save); }
void GrRestorePaperSet2(SettingsContext* settings) { RestoreSet(settings, 2); }
DWORD GrIsPaperSet2Saved(SettingsContext* settings) { return MarkOf(settings, 2); }
void GrMarkPaperSet2(SettingsContext* settings, DWORD mark) { MarkSet(settings, 2, mark); }

// ---------------------------------------------------------------------------
// Device-mode merge on reset

namespace {

// How much of a setting the merge takes: the field by its kind, only its own bit, the byte
// that holds it, or the 16-bit word that holds it (a run of bit settings taken together).
enum class Span { Field, Bit, Byte, Word };

struct MergeField {
    WORD id;
    Span span;
};

// Taken from the new device mode whatever the old one holds.
constexpr MergeField kMergeAlways[] = {
    {173, Span::Field}, {7, Span::Field},   {8, Span::Field},   {12, Span::Field},  {89, Span::Field},
    {90, Span::Field},  {174, Span::Field}, {175, Span::Field}, {193, Span::Bit},   {130, Span::Field},
    {131, Span::Field}, {132, Span::Field}, {133, Span::Field}, {128, Span::Field}, {129, Span::Field},
    {134, Span::Field}, {135, Span::Byte},  {136, Span::Field}, {137, Span::Field}, {138, Span::Field},
    {139, Span::Field}, {140, Span::Field}, {141, Span::Field}, {142, Span::Field}, {143, Span::Field},
    {144, Span::Byte},  {152, Span::Field}, {153, Span::Word},  {176, Span::Byte},  {177, Span::Field},
    {178, Span::Field}, {179, Span::Field}, {180, Span::Field}, {181, Span::Field}, {182, Span::Field},
    {196, Span::Bit},   {199, Span::Field}, {68, Span::Bit},    {200, Span::Field}, {603, Span::Field},
    {604, Span::Field}, {605, Span::Field}, {606, Span::Field},
};
// Taken only when the old device mode's output paper is "same as the source" (1024): a
// fit output paper of the old one keeps its paper, tray and media.
constexpr MergeField kMergeSameOutput[] = {
    {46, Span::Field}, {13, Span::Field}, {29, Span::Field}, {54, Span::Field}, {53, Span::Field},
};

constexpr std::size_t kOffDmSize = 68;
constexpr std::size_t kOffDmDriverExtra = 70;
// The public fields the merge compares end with dmColor.
constexpr std::size_t kMinPublicSize = 94;

bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }

DWORD FieldBytes(const ItemDescriptor& d) {
    switch (ItemKind(d.typeWord)) {
    case 1:
    case 4: return 1;
    case 2:
    case 5: return 2;
    case 3:
    case 6: return 4;
    default: return ItemSize(d.typeWord);
    }
}

// A device mode as the merge sees it: its two size fields, and where a setting of the
// device-mode buffer layout lies in it (the private part follows the public one at dmSize).
struct DevmodeView {
    const BYTE* bytes;
    DWORD publicSize;
    DWORD extraSize;

    static DevmodeView Of(const BYTE* dm) {
        return {dm, LeRead16(dm + kOffDmSize), LeRead16(dm + kOffDmDriverExtra)};
    }
    DWORD Total() const { return publicSize + extraSize; }
    // Offset of `length` bytes at layout offset `layout`, or -1 when they are not all inside.
    long long Place(DWORD layout, DWORD length) const {
        if (layout < kPublicDevmodeSize) {
            if (layout + length > publicSize || layout + length > kPublicDevmodeSize) return -1;
            return layout;
        }
        const DWORD inPrivate = layout - kPublicDevmodeSize;
        if (static_cast<unsigned long long>(inPrivate) + length > extraSize) return -1;
        return static_cast<long long>(publicSize) + inPrivate;
    }
};

// The descriptor of a device-mode setting in the process-wide item table.
const ItemDescriptor* DevmodeItem(WORD id) {
    SettingsContext lookup{};
    lookup.itemTable = CfgGetTemplateItemTable();
    const ItemDescriptor* d = CfgFindItem(&lookup, id);
    return (d != nullptr && ItemSection(d->typeWord) == 1) ? d : nullptr;
}

// The byte range a merge entry covers (and, for a single bit, its mask).
struct Range {
    DWORD layout;
    DWORD length;
    BYTE mask;  // 0: every byte whole
};

bool RangeOf(const MergeField& f, Range& r) {
    const ItemDescriptor* d = DevmodeItem(f.id);
    if (d == nullptr) return false;
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD bit = IsBitKind(kind) ? kind - 16 : 0;
    switch (f.span) {
    case Span::Field:
        r = {d->offset, FieldBytes(*d), 0};
        break;
    case Span::Bit:
        if (!IsBitKind(kind)) return false;
        r = {d->offset + bit / 8, 1, static_cast<BYTE>(1u << (bit % 8))};
        break;
    case Span::Byte: r = {d->offset + bit / 8, 1, 0}; break;
    case Span::Word: r = {d->offset + (bit / 16) * 2, 2, 0}; break;
    }
    return r.length != 0;
}

// Reads a setting by its layout from a device mode; false when it lies outside.
bool ReadSetting(const DevmodeView& dm, WORD id, DWORD& value) {
    const ItemDescriptor* d = DevmodeItem(id);
    if (d == nullptr) return false;
    const DWORD kind = ItemKind(d->typeWord);
    if (IsBitKind(kind)) {
        const DWORD bit = kind - 16;
        const long long at = dm.Place(d->offset + bit / 8, 1);
        if (at < 0) return false;
        value = (dm.bytes[at] >> (bit % 8)) & 1u;
        return true;
    }
    const DWORD n = FieldBytes(*d);
    const long long at = dm.Place(d->offset, n);
    if (at < 0) return false;
    const BYTE* p = dm.bytes + at;
    value = n == 1 ? p[0] : n == 2 ? LeRead16(p) : n == 4 ? LeRead32(p) : 0;
    return true;
}

// Both device modes agree on a setting (both lack it counts as agreeing).
bool Agree(const DevmodeView& a, const DevmodeView& b, WORD id) {
    DWORD va = 0, vb = 0;
    const bool ha = ReadSetting(a, id, va);
    const bool hb = ReadSetting(b, id, vb);
    return ha == hb && va == vb;
}

void TakeField(BYTE* target, const DevmodeView& targetView, const BYTE* source, const MergeField& f) {
    Range r{};
    if (!RangeOf(f, r)) return;
    const long long at = targetView.Place(r.layout, r.length);
    if (at < 0) return;
    if (r.mask == 0) {
        std::memcpy(target + at, source + at, r.length);
    } else {
        target[at] = static_cast<BYTE>((target[at] & ~r.mask) | (source[at] & r.mask));
    }
}

}  // namespace

BOOL GrMergeResetDevmode(const BYTE* oldDevmode, BYTE* newDevmode) {
    if (oldDevmode == nullptr || newDevmode == nullptr) return FALSE;
    const DevmodeView oldView = DevmodeView::Of(oldDevmode);
    const DevmodeView newView = DevmodeView::Of(newDevmode);
    if (oldView.publicSize < kMinPublicSize || newView.publicSize < kMinPublicSize) return FALSE;

    const std::size_t workSize = oldView.Total() > kDevmodeSize ? oldView.Total() : kDevmodeSize;
    std::unique_ptr<BYTE[]> work(new (std::nothrow) BYTE[workSize]());
    if (!work) return FALSE;

    const bool same = oldView.publicSize == newView.publicSize && oldView.extraSize == newView.extraSize &&
                      Agree(oldView, newView, Item::dmPrintQuality) && Agree(oldView, newView, Item::dmColor) &&
                      Agree(oldView, newView, Item::zdmFuncSelectDuplex);
    if (!same) return FALSE;

    // The new device mode is kept aside, the old one laid over it, and the merge list taken
    // back from the kept copy. Both have the same sizes here, so every copy stays inside.
    const DWORD total = newView.Total();
    std::memcpy(work.get(), newDevmode, total);
    DWORD oldOut = 0;
    const bool sameOutput = ReadSetting(oldView, Item::zdmOutPaperSize, oldOut) && oldOut == kOutPaperSameAsSource;
    std::memcpy(newDevmode, oldDevmode, total);
    for (const MergeField& f : kMergeAlways) TakeField(newDevmode, newView, work.get(), f);
    if (sameOutput)
        for (const MergeField& f : kMergeSameOutput) TakeField(newDevmode, newView, work.get(), f);
    return TRUE;
}

// ---------------------------------------------------------------------------
// User settings carried into the new context on reset

namespace {

// In this order: user code, owner, job password, user id, document name, telephone number
// and line, stored-job password, authentication user, network key and password.
constexpr WORD kUserSettings[] = {Item::zdmUserCode, Item::zdmOwnerName, Item::zdmJOBPassword, Item::zdmUserID,
                                  Item::zdmDocumentName, Item::zdmTelNo, Item::zdmTelLine, Item::zdmStoredPassword,
                                  Item::wdmAuthenticationUserName, Item::wdmAuthenticationNetworkKey,
                                  Item::wdmAuthenticationPassword};

}  // namespace

void GrCopyUserSettings(SettingsContext* newSettings, SettingsContext* oldSettings) {
    if (newSettings == nullptr || oldSettings == nullptr) return;
    for (WORD id : kUserSettings) {
        ItemDescriptor* from = CfgFindItem(oldSettings, id);
        ItemDescriptor* to = CfgFindItem(newSettings, id);
        if (from == nullptr || to == nullptr || from->typeWord != to->typeWord) continue;
        // A setting without storage in the old context carries nothing (a text read as 0
        // would clear the new one).
        if (CfgGetItemAddress(oldSettings, from) == nullptr || CfgGetItemAddress(newSettings, to) == nullptr) continue;
        CfgWriteItemRaw(newSettings, to, CfgReadItemRaw(oldSettings, from));
    }
}
