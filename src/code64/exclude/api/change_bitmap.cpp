// The command-state snapshot taken before a change and the change bitmap filled after it.
//
// A status id is marked changed when one of its related settings differs from the
// comparison copy saved before the change and the setting is usable now and was usable
// before (its node neither disabled nor hidden); the changed id itself is marked only for
// the model's own turns of the requested value (pairs below) and a few special cases.
#include <cstring>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "api/api_items.h"
#include "api/status_dispatch.h"
#include "model/judge_eval.h"
#include "qsvl/api_session.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "status/status_handlers_b.h"
#include "store/chapters.h"
#include "store/module_data.h"
#include "table_ids.h"

#include <platform/windows.h>

namespace {

// A related list ends at its first zero or after eight entries, and slot k of a snapshot row
// belongs to related[k], so both loops below must walk the list in the same order.
constexpr size_t kSnapshotEntries = 8;

// State of one related setting's node before the change, 1 or 0 in each field. A zeroed entry
// reads as enabled and visible.
struct CommandState {
    LONG disabled;
    LONG hidden;
};
// Eight entries of two 4-byte flags make 64 bytes, the stride SnapshotRow applies to the session's
// untyped commandStates block.
static_assert(sizeof(CommandState) * kSnapshotEntries == 64);

// Requested value -> value the model turns it into, that marks the item itself.
struct TurnPair {
    DWORD requested;
    DWORD result;
};
// For example, a request for 3 that leaves 1 stored marks id 14, while a request for 2 that stays
// 2 marks nothing.
constexpr TurnPair kNupTurns[] = {{3, 1}, {1, 3}, {2, 3}, {130, 129}, {129, 130}, {163, 161}, {161, 163}, {162, 163}};
constexpr TurnPair kDuplexTurns[] = {{17, 18}, {18, 17}, {19, 17}, {20, 21}, {21, 20}, {22, 20}};

// Texts that mark their item at once when they change.
constexpr WORD kDirectTexts[] = {Item::zdmUserID,       Item::zdmJOBPassword,   Item::zdmStoredPassword, Item::zdmOwnerName,
                                 Item::zdmDocumentName, Item::zdmMergeFileName, Item::wdmOvlPath};

// For these kinds the raw item value is the address of the text, so ApiSettingChanged compares
// characters instead of the two numbers.
bool IsTextKind(DWORD kind) { return kind == 7 || kind == 10 || kind == 11 || kind == 13 || kind == 14 || kind == 15; }
bool IsNarrowText(DWORD kind) { return kind == 7 || kind == 10; }

bool IsTurn(const TurnPair* pairs, size_t n, DWORD requested, DWORD result) {
    for (size_t i = 0; i < n; ++i)
        if (pairs[i].requested == requested && pairs[i].result == result) return true;
    return false;
}

// For these ids each related setting is also tried through the three mappings of
// ApiMapAdjustObjectItem.
bool ExpandsVariants(DWORD id) {
    return id == 39 || id == 40 || id == 41 || id == 42 || id == 43 || id == 46 || id == 267 || id == 269;
}

// Ids count from 1, so id 3 starts at entry 16, byte 128. Id 0, an id beyond the session's rows or
// a session without a snapshot block gives null, which callers must expect.
CommandState* SnapshotRow(DWORD session, DWORD id) {
    ApiSession* s = ApiSessionBlock(session);
    if (s == nullptr || s->commandStates == nullptr || id == 0 || id > ApiSessionSnapshotRows(session)) return nullptr;
    return static_cast<CommandState*>(s->commandStates) + static_cast<size_t>(id - 1) * kSnapshotEntries;
}

// Every status id of the current level, low range then high range.
template <typename Fn>
void ForEachLevelId(Fn fn) {
    // The limits are read once: n closes the low range, capped at kStatusLowCount, and m closes
    // the high range, which stays empty when m lies below kStatusHighFirst.
    const ApiLimitRow row = ApiStatusLimitsAt(ApiGetLevel());
    for (LONG id = 1; id <= row.n && id <= static_cast<LONG>(kStatusLowCount); ++id) fn(static_cast<DWORD>(id));
    for (LONG id = static_cast<LONG>(kStatusHighFirst); id <= row.m; ++id) fn(static_cast<DWORD>(id));
}

bool Usable(SettingsContext* ctx, const ModelNode* n) { return !ApiIsNodeDisabled(ctx, n) && !ApiIsNodeHidden(ctx, n); }

// The rules for the related setting s of status id i (not the changed one); 1 when it
// marks i.
bool MarksOther(SettingsContext* ctx, DWORD session, DWORD i, WORD s, const CommandState* before) {
    // The order matters: rules for particular ids come first and may answer by themselves, and
    // only what passes them reaches the general test of value, function switch and node state.
    const LONG level = ApiGetLevel();
    if ((s == Item::zdmExtOutput2SeparationSheet || s == Item::zdmSeparationSheetCycle) && level < 10) return false;
    // A custom size counts only when both dimensions are nonzero and both field bits are set. The
    // value alone then decides, without the node test at the end.
    if (i == 7 && (s == Item::dmPaperLength || s == Item::dmPaperWidth)) {
        const ULONG_PTR fields = CfgGetItemValue(ctx, Item::dmFields);
        const bool sized = CfgGetItemValue(ctx, Item::dmPaperLength) != 0 && CfgGetItemValue(ctx, Item::dmPaperWidth) != 0 &&
                           (fields & DM_PAPERLENGTH) != 0 && (fields & DM_PAPERWIDTH) != 0;
        return sized && ApiSettingChanged(ctx, s);
    }
    if (i == 11) {
        // With types 0 to 2 a changed zdmScaleV never marks id 11. With type 2 zdmScaleH is judged
        // by value alone, while with type 1 it goes on to the general rules.
        const ULONG_PTR type = CfgGetItemValue(ctx, Item::zdmScaleType);
        if (type <= 2 && s == Item::zdmScaleV) return false;
        if (type == 2 && s == Item::zdmScaleH) return ApiSettingChanged(ctx, s) != FALSE;
    }
    if (i == 34) {
        const LONG kind = ApiGetResolutionKind(ctx);
        if (kind == -1) return false;
        if (kind == 0 && s == Item::zdmDstResolutionBoth) return false;
        if (kind == 1 && s == Item::zdmDstResolutionW) return false;
    }
    // These two ids skip the switch and node tests, so a changed value marks them even when the
    // setting is disabled or hidden.
    if (i == 265 || i == 268) return ApiSettingChanged(ctx, s) != FALSE;
    if (!ApiSettingChanged(ctx, s)) return false;
    for (WORD t : kDirectTexts)
        if (t == s) return true;
    const ApiFunctionSwitchRow* sw = nullptr;
    const WORD switchSetting = ApiFindFunctionSwitch(static_cast<LONG>(i), &sw);
    // The switch setting itself is exempt, so turning a function off can still mark its id. Id 12
    // carries flags 3 and obeys both rules; id 13 carries 2 and obeys just the second.
    if (sw != nullptr && s != switchSetting) {
        if ((sw->flags & 1) != 0 && !ApiIsSettingUsable(ctx, switchSetting)) return false;
        if ((sw->flags & 2) != 0 && CfgGetItemValue(ctx, switchSetting) == 0 &&
            (s == Item::zdmCoverType || s == Item::zdmMarkPaperType))
            return false;
    }
    // Without a node or a snapshot entry the changed value is enough. Otherwise the setting must
    // be usable on both sides of the change: one that was hidden before and is visible now does
    // not mark the id.
    const ModelNode* n = ApiGetEffectiveNode(ctx, s);
    if (n == nullptr || before == nullptr) return true;
    return Usable(ctx, n) && before->disabled == 0 && before->hidden == 0;
}

bool MarksItself(SettingsContext* ctx, DWORD id, const BYTE* record) {
    const DWORD requested = LeRead32(record + 4);
    switch (id) {
    case 14:
        return IsTurn(kNupTurns, std::size(kNupTurns), requested, static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmNUPType)));
    case 15:
        return IsTurn(kDuplexTurns, std::size(kDuplexTurns), requested,
                      static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmDuplexType)));
    case 19: {
        // The capability answers -1 when it is unsupported and 0 when its option is absent; either
        // way the cycle at byte 12 of the record is not compared.
        const LONG answer = ApiCapsAnswer(ctx, 76);
        return answer != -1 && answer != 0 && CfgGetItemValue(ctx, Item::zdmExtOutput2SeparationSheet) != 0 &&
               LeRead32(record + 12) != CfgGetItemValue(ctx, Item::zdmSeparationSheetCycle);
    }
    case 67:
        return requested != CfgGetItemValue(ctx, Item::zdmFuncSelectChapter);
    case 28:
        return ApiGetLevel() >= 14 && ApiSettingChanged(ctx, Item::zdmRotationMode) &&
               (ApiSettingChanged(ctx, Item::zdmNupLayout) || ApiSettingChanged(ctx, Item::zdmBookLayout));
    default:
        return false;
    }
}

}  // namespace

// Compares the live value with the copy in defaultDevmode, which ApiPrepareSet saves before the
// handler runs; a later save would make every setting look unchanged. An unknown item or one in
// section 0 counts as unchanged.
BOOL ApiSettingChanged(SettingsContext* ctx, WORD setting) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultDevmode == nullptr) return FALSE;
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || ItemSection(d->typeWord) == 0) return FALSE;
    const ULONG_PTR now = CfgReadItemRaw(ctx, d);
    const ULONG_PTR before = CfgReadDefaultItemRaw(ctx, d);
    const DWORD kind = ItemKind(d->typeWord);
    if (!IsTextKind(kind)) return now != before ? TRUE : FALSE;
    if (now == 0 || before == 0) return FALSE;
    const BYTE* a = reinterpret_cast<const BYTE*>(now);
    const BYTE* b = reinterpret_cast<const BYTE*>(before);
    const size_t size = ItemSize(d->typeWord);
    const size_t unit = IsNarrowText(kind) ? 1 : 2;
    // Stops after the first terminator the two texts share, so leftover bytes behind it do not
    // count as a change. The bound keeps a wide read inside the field even if its size is odd.
    for (size_t i = 0; i + unit <= size; i += unit) {
        if (std::memcmp(a + i, b + i, unit) != 0) return TRUE;
        bool end = true;
        for (size_t k = 0; k < unit; ++k) end = end && a[i + k] == 0;
        if (end) break;
    }
    return FALSE;
}

// Has to run before the handler alters anything, since MarksOther uses these flags as the earlier
// state. Each row is cleared first, so settings without a node and unused slots read as usable.
void ApiSnapshotCommandStates(DWORD session) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return;
    ForEachLevelId([&](DWORD id) {
        CommandState* states = SnapshotRow(session, id);
        if (states == nullptr) return;
        std::memset(states, 0, sizeof(CommandState) * kSnapshotEntries);
        const StatusItemEntry* row = ApiFindStatusItem(id);
        if (row == nullptr || row->supported == 0) return;
        for (size_t k = 0; k < kSnapshotEntries && row->related[k] != 0; ++k) {
            const ModelNode* n = ApiGetEffectiveNode(ctx, row->related[k]);
            if (n == nullptr) continue;
            states[k].disabled = ApiIsNodeDisabled(ctx, n) ? 1 : 0;
            states[k].hidden = ApiIsNodeHidden(ctx, n) ? 1 : 0;
        }
    });
}

// Runs after the handler and needs the comparison copy and command states taken before it. The
// changed id is judged by MarksItself and the chapter list, every other supported id by its
// related settings.
void ApiFillChangeBitmap(DWORD session, DWORD id, const BYTE* record, const ChapterEntry* chaptersBefore, size_t count,
                         BYTE* changeBitmap, size_t bitmapBytes) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || changeBitmap == nullptr) return;
    std::memset(changeBitmap, 0, bitmapBytes);
    ForEachLevelId([&](DWORD i) {
        const StatusItemEntry* row = ApiFindStatusItem(i);
        if (row == nullptr || row->supported == 0) return;
        if (i == id) {
            if (MarksItself(ctx, id, record)) ApiBitSet(changeBitmap, bitmapBytes, id);
            if (id == 66 && ApiSettingChanged(ctx, Item::zdmExtOutput2ReverseCoverOutside)) {
                if (ApiIsSettingUsable(ctx, Item::zdmFuncSelectBack))
                    ApiBitSet(changeBitmap, bitmapBytes, 64);
                else if (ApiIsSettingUsable(ctx, Item::zdmFuncSelectReverseCover))
                    ApiBitSet(changeBitmap, bitmapBytes, 65);
            }
            // The chapter list against the one the change itself left.
            WorkRecord* w = ctx->work;
            bool differ = false;
            // Lists are compared only if both exist and the current one has room for the count
            // entries that were copied.
            if (chaptersBefore != nullptr && w->chapterEntries != nullptr && count <= w->chapterCapacity)
                differ = StoChapterEntriesDiffer(ctx, chaptersBefore, w->chapterEntries) != 0;
            if (differ) ApiBitSet(changeBitmap, bitmapBytes, 67);
            if (differ || id == 67) CfgSaveWorkItems(ctx);
            // Ends the work for this id only; the walk goes on with the next one.
            return;
        }
        if (i == 18 && !ApiSettingChanged(ctx, Item::zdmFuncSelectMargin)) return;
        const CommandState* states = SnapshotRow(session, i);
        for (size_t k = 0; k < kSnapshotEntries && row->related[k] != 0; ++k) {
            const WORD base = row->related[k];
            // Mapped variants have no snapshot slot of their own and are judged against the
            // earlier state of their base setting.
            const CommandState* before = states != nullptr ? &states[k] : nullptr;
            const int variants = ExpandsVariants(i) ? 4 : 1;
            for (int v = 0; v < variants; ++v) {
                const WORD s = v == 0 ? base : ApiMapAdjustObjectItem(base, v - 1);
                // A mapping that returns the base setting adds nothing, because pass 0 has already
                // tested it.
                if (v > 0 && s == base) continue;
                // For id 18 the margin switch is only a precondition, checked above; another
                // related setting must have changed as well to mark it.
                if (i == 18 && s == Item::zdmFuncSelectMargin) continue;
                if (MarksOther(ctx, session, i, s, before)) {
                    ApiBitSet(changeBitmap, bitmapBytes, i);
                    return;
                }
            }
        }
    });
}
