// The condition machine: JudgePrograms in postfix records run on the context's stack
// of 256 values, and the disable, hide, message and action queries built on it.
#include "model/judge_eval.h"

#include <algorithm>
#include <initializer_list>

#include "model/condition_compiler.h"
#include "model/derived_values.h"
#include "model/judge_hooks.h"
#include "model/node_queries.h"
#include "qsvl/tables.h"
#include "settings/hook_dispatch.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/name_tables.h"
#include "settings/page_table.h"

namespace {

// Passing null through lets callers start a chain or fetch a program from a block or condition
// that was not found.
const BYTE* Ptr(const void* rec, size_t off) { return rec ? ImgPtr(rec, off) : nullptr; }
const JudgeProgram* Prog(const void* rec, size_t off) { return reinterpret_cast<const JudgeProgram*>(Ptr(rec, off)); }

// Settings of these kinds hold text, and a condition sees the length of the text instead of a
// value.
bool IsTextKind(DWORD kind) {
    return kind == 7 || kind == 8 || kind == 10 || kind == 11 || kind == 13 || kind == 14 || kind == 15;
}

// Value of a setting as a condition sees it.
bool ReadSetting(SettingsContext* ctx, WORD id, LONG* value) {
    // The ranges below are tested against the id of the descriptor found, which replaces the id
    // asked for. An unknown setting returns false and ends the judge run.
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return false;
    const WORD item = d->id;
    if (item >= kFirstDerivedItem && item <= kLastDerivedItem) {
        *value = MdlGetDerivedValue(ctx, item);
    } else if (item >= Item::wdmJudgeHookUcf00 && item <= Item::wdmJudgeHookUcf915) {
        *value = CfgEvalJudgeHookItem(ctx, item);
    } else if (item == Item::wdmJudgeHookCore00) {
        *value = MdlEvalJudgeHook(ctx, item);
    } else if (item >= Item::wdmJudgeHookCore01 && item <= Item::wdmJudgeHookCore031) {
        *value = 0;
    } else if (IsTextKind(ItemKind(d->typeWord))) {
        // For an ItemSize of 10, chars is 11 and the buffer holds 22 WCHARs, which is also where
        // the length scan stops. If the allocation fails, the length counts as 0.
        const size_t chars = ItemSize(d->typeWord) + 1;
        auto* buffer = static_cast<WCHAR*>(CfgAlloc(chars * 2 * sizeof(WCHAR)));
        LONG n = 0;
        if (buffer != nullptr) {
            CfgGetItemString(ctx, d, buffer);
            while (static_cast<size_t>(n) < 2 * chars && buffer[n] != 0) ++n;
            CfgFreeBuffer(buffer);
        }
        *value = n;
    } else {
        *value = static_cast<LONG>(CfgGetItemDecoded(ctx, item));
    }
    return true;
}

}  // namespace

size_t MdlProgramLength(const void* program, size_t maxBytes) {
    // The image holds no program longer than the compiler makes: the run reads that far.
    const size_t records = std::min(maxBytes / kJudgeRecordSize, kMdlMaxProgramRecords);
    // Programs lie at 4-byte steps from the image's start; anything else is not a program.
    if (reinterpret_cast<uintptr_t>(program) % alignof(JudgeOp) != 0) return 0;
    // Null passes the alignment test above and is caught here. Validation covers the records
    // within the bound, and only then is the end record searched for.
    if (program == nullptr || !MdlValidateProgram(static_cast<const JudgeOp*>(program), records)) return 0;
    // The length includes the end record: an end at index 2 gives 12 bytes. Anything behind it is
    // ignored.
    for (size_t i = 0; i < records; ++i)
        if (ImgU16(program, 4 * i) == kJudgeOpOperator && ImgU16(program, 4 * i + 2) == kJudgeEnd) return 4 * (i + 1);
    return 0;
}

// Settings and constants are pushed, operators replace their operands by the result, and the end
// record pops the answer. With a setting of value 5, the records setting, constant 5, equal, end
// push 5 and 5, turn them into 1 and return 1. A null program, an unknown setting or a stack
// overflow gives 0.
LONG MdlRunJudge(const JudgeProgram* program, SettingsContext* ctx) {
    if (program == nullptr || ctx == nullptr || ctx->work == nullptr || ctx->work->judgeStack == nullptr) return 0;
    WorkRecord* w = ctx->work;
    LONG* stack = w->judgeStack;
    // The stack is shared by nested runs, so start is the floor of this one: pop refuses to go
    // below it and cannot take values of the outer run.
    const WORD start = w->judgeStackTop;
    WORD top = start;
    // The last setting read is remembered, so repeated tests of it, as in a chain of comparisons,
    // evaluate it once. Because both start at 0, setting id 0 read before any other pushes 0
    // without a lookup.
    WORD lastId = 0;
    LONG lastValue = 0;
    LONG result = 0;
    auto push = [&](LONG v) {
        if (top >= kJudgeStackEntries) return false;
        stack[top++] = v;
        return true;
    };
    auto pop = [&](LONG* v) {
        if (top <= start) return false;
        *v = stack[--top];
        return true;
    };
    // Programs in an image passed validation within kMdlMaxProgramRecords records, so they end
    // within the bound; it only guards against a program handed in by other means.
    for (size_t off = 0; off < kJudgeRecordSize * kMdlMaxProgramRecords; off += kJudgeRecordSize) {
        const WORD op = ImgU16(program, off);
        const WORD operand = ImgU16(program, off + 2);
        if (op == kJudgeOpSetting) {
            LONG v = lastValue;
            if (operand != lastId) {
                w->judgeStackTop = top;  // nested runs (derived values, hooks) stack above ours
                const bool known = ReadSetting(ctx, operand, &v);
                if (!known) break;
                lastId = operand;
                lastValue = v;
            }
            if (!push(v)) break;
        } else if (op == kJudgeOpConstant) {
            // A constant is an unsigned 16-bit number, so it ranges from 0 to 65535 and cannot be
            // negative.
            if (!push(operand)) break;
        } else if (op == kJudgeOpOperator) {
            if (operand == kJudgeEnd) {
                // If nothing was pushed, pop fails and the result stays 0.
                pop(&result);
                break;
            }
            LONG r = 0, l = 0;
            if (operand == kJudgeNot) {
                if (!pop(&r)) break;
                if (!push(r == 0)) break;
                continue;
            }
            // An operator that does not take two operands is passed over and leaves the stack as
            // it is.
            if (MdlJudgeOperands(operand) != 2) continue;
            // The right operand was pushed last and comes off first. Swapping the two would turn
            // around the ordering comparisons.
            if (!pop(&r) || !pop(&l)) break;
            // Ordering compares unsigned values: a setting of -1 becomes 4294967295 and is greater
            // than any constant. Equality gives the same answer either way.
            const DWORD ul = static_cast<DWORD>(l), ur = static_cast<DWORD>(r);
            LONG v = 0;
            switch (operand) {
                case kJudgeEqual: v = l == r; break;
                case kJudgeNotEqual: v = l != r; break;
                case kJudgeAnd: v = l != 0 && r != 0; break;
                case kJudgeOr: v = l != 0 || r != 0; break;
                case kJudgeGreater: v = ul > ur; break;
                case kJudgeLess: v = ul < ur; break;
                case kJudgeGreaterEqual: v = ul >= ur; break;
                case kJudgeLessEqual: v = ul <= ur; break;
            }
            push(v);
        }
    }
    // Whatever way the run ended, the stack is left as it was found.
    w->judgeStackTop = start;
    return result;
}

// ---------------------------------------------------------------------------
// Lookups.

const ModelNode* MdlFindNodeByKey(WORD nameKey, const SettingsContext* ctx) {
    // The first match in image order is returned. The serialiser puts sharing nodes ahead of plain
    // ones, so with a common key the match can be a sharing node.
    for (const ModelNode* n = MdlFirstNode(ctx ? ctx->modelImage : nullptr); n; n = MdlNodeNext(n))
        if (static_cast<WORD>(MdlNodeNameKey(n)) == nameKey) return n;
    return nullptr;
}

const ModelNode* MdlFindNodeByNameKey(WORD nameKey, const SettingsContext* ctx) { return MdlFindNodeByKey(nameKey, ctx); }

const NodeConditionBlock* MdlFindBlockByKey(WORD nameKey, const SettingsContext* ctx) {
    if (ctx == nullptr || ctx->modelImage == nullptr) return nullptr;
    // If several blocks bear the key, the first one counts, which is also the one the serialiser
    // attaches to the nodes of that key.
    for (const BYTE* b = ImgPtr(ctx->modelImage, kImgFirstBlock); b; b = ImgPtr(b, kBlkNext))
        if (ImgU16(b, kBlkNameKey) == nameKey) return reinterpret_cast<const NodeConditionBlock*>(b);
    return nullptr;
}

const BYTE* MdlFindValueCondition(const NodeConditionBlock* block, WORD value) {
    for (const BYTE* v = Ptr(block, kBlkValues); v; v = ImgPtr(v, kVcNext))
        if (ImgU16(v, kVcValue) == value) return v;
    return nullptr;
}

LONG MdlCountChain(const BYTE* first) {
    LONG n = 0;
    // Follows the link at offset 0, so it suits only record types that keep their next reference
    // there.
    for (const BYTE* r = first; r; r = ImgPtr(r, 0)) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Conditions.

const JudgeProgram* MdlGetCustomMediaBaseJudge(SettingsContext* ctx, const NodeConditionBlock* block, WORD baseItem) {
    // Finds the disable program of the media that baseItem currently names. The path runs from the
    // block's key to its control, to the control's setting and node, then through the symbol rows
    // from stored value to model value. Null at any step means there is no base program.
    if (block == nullptr) return nullptr;
    const WORD key = ImgU16(block, kBlkNameKey);
    const ControlEntry* control = CfgFindControlByKey(ctx, nullptr, key);
    if (control == nullptr || control->descriptor == nullptr) return nullptr;
    const WORD itemId = control->descriptor->id;
    const ModelNode* node = MdlGetItemNode(itemId, ctx);
    if (node == nullptr || (MdlNodeTypeWord(node) & 3) == 0 || MdlNodeValueData(node) == nullptr) return nullptr;
    const LONG_PTR stored = static_cast<LONG_PTR>(CfgGetItemValue(ctx, baseItem));
    // The public value names the media value through the symbol rows of the control's setting.
    int media = -1;
    // The first matching row decides, and the resource name table is searched only if the symbol
    // table gave no match.
    for (const SymbolTable* table : {CfgGetSymbolTable(), CfgGetResourceNameTable()}) {
        for (int i = 0; table && media < 0 && i < table->count; ++i) {
            const SymbolRow& row = table->rows[i];
            if (static_cast<WORD>(row.settingId) == itemId && static_cast<WORD>(row.nameKey) == key &&
                row.storedValue == stored)
                media = row.modelValue;
        }
    }
    if (media < 0) return nullptr;
    bool hasChoice = false;
    // The media must be among the choices of this node, otherwise its condition is not used.
    for (const BYTE* e = MdlNodeValueData(node); e && !hasChoice; e = MdlValueNext(e))
        hasChoice = MdlValueCode(e) == media;
    const NodeConditionBlock* nodeBlock = MdlNodeBlock(node);
    if (!hasChoice || nodeBlock == nullptr) return nullptr;
    return Prog(MdlFindValueCondition(nodeBlock, static_cast<WORD>(media)), kVcDisable);
}

// Nonzero means disabled. Value 0 asks about the block as a whole, other values about one choice,
// and a choice without a condition is enabled unless it is a custom media row.
LONG MdlEvalBlockJudge(const NodeConditionBlock* block, WORD value, SettingsContext* ctx) {
    if (block == nullptr) return 0;
    if (value == 0) return MdlRunJudge(Prog(block, kBlkDisable), ctx);
    const bool customMedia =
        CfgIsFeatureEnabled(ctx, kFeatureCustomMedia) == 1 && CfgTestFeatureBit(kFeatureBitCustomMedia) == 1 && CfgTestModelFeature(ctx, 1) == 1;
    const CustomMediaRow* row = nullptr;
    // A row with index 0 ends the table. The search does not stop at a match, so the last row with
    // this stringId is used.
    for (const CustomMediaRow* r = CfgGetCustomMediaTable(); r->index != 0; ++r)
        if (r->stringId == value) row = r;
    const BYTE* condition = MdlFindValueCondition(block, value);
    if (condition != nullptr) {
        const JudgeProgram* p = Prog(condition, kVcDisable);
        // The base media matters only when the choice's own condition does not already disable it.
        if (customMedia && MdlRunJudge(p, ctx) == 0) {
            if (CfgIsFeatureEnabled(ctx, kFeatureSettingLock)) {
                if (row == nullptr || CfgGetItemValue(ctx, Item::zdmLock000InfoBitMedia) != 0) return MdlRunJudge(p, ctx);
            } else if (row == nullptr) {
                return MdlRunJudge(p, ctx);
            }
            // The row index is compared with the number of custom media: with 3 of them, row 4 is
            // disabled at once, while row 3 goes on to the base media's condition.
            if (static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmCustomMediaDataNum)) < row->index) return 1;
            if (const JudgeProgram* base = MdlGetCustomMediaBaseJudge(ctx, block, row->quotaItemId)) p = base;
        }
        return MdlRunJudge(p, ctx);
    }
    if (!customMedia || row == nullptr) return 0;
    if (static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmCustomMediaDataNum)) < row->index) return 1;
    // Without a base program the run gets null and returns 0, so the custom row stays enabled.
    return MdlRunJudge(MdlGetCustomMediaBaseJudge(ctx, block, row->quotaItemId), ctx);
}

LONG MdlEvalNodeJudge(const ModelNode* node, WORD value, SettingsContext* ctx) {
    return node ? MdlEvalBlockJudge(MdlNodeBlock(node), value, ctx) : 0;
}

LONG MdlEvalJudgeByKey(WORD nameKey, WORD value, SettingsContext* ctx) {
    const NodeConditionBlock* b = MdlFindBlockByKey(nameKey, ctx);
    // -1 tells a key without a block apart from 0, a condition that does not hold.
    return b ? MdlEvalBlockJudge(b, value, ctx) : -1;
}

LONG MdlEvalBlockValueJudge(const NodeConditionBlock* block, WORD value, SettingsContext* ctx) {
    // A missing block or condition gives 1 here, the opposite of MdlEvalBlockJudge, and custom
    // media rows get no special treatment. The two cannot be exchanged.
    if (block == nullptr) return 1;
    if (value == 0) return MdlRunJudge(Prog(block, kBlkDisable), ctx);
    const BYTE* condition = MdlFindValueCondition(block, value);
    return condition ? MdlRunJudge(Prog(condition, kVcDisable), ctx) : 1;
}

LONG MdlEvalBlockItem(const NodeConditionBlock* block, WORD value, SettingsContext* ctx) {
    if (block == nullptr) return 0;
    if (value == 0) return MdlRunJudge(Prog(block, kBlkHide), ctx);
    const BYTE* condition = MdlFindValueCondition(block, value);
    return condition ? MdlRunJudge(Prog(condition, kVcHide), ctx) : 0;
}

LONG MdlEvalNodeItem(const ModelNode* node, WORD value, SettingsContext* ctx) {
    return node ? MdlEvalBlockItem(MdlNodeBlock(node), value, ctx) : 0;
}

LONG MdlEvalItemByKey(WORD nameKey, WORD value, SettingsContext* ctx) {
    const NodeConditionBlock* b = MdlFindBlockByKey(nameKey, ctx);
    return b ? MdlEvalBlockItem(b, value, ctx) : -1;
}

LONG MdlEvalAlertChain(const BYTE* firstAlert, SettingsContext* ctx) {
    for (const BYTE* a = firstAlert; a; a = ImgPtr(a, kAlNext)) {
        const JudgeProgram* p = Prog(a, kAlJudge);
        // The first alert that holds decides, so the order of the chain is its priority. An alert
        // without a program never fires.
        if (p != nullptr && MdlRunJudge(p, ctx) != 0) return ImgU16(a, kAlMessage);
    }
    return 0;
}

LONG MdlEvalNodeChoice(const ModelNode* node, SettingsContext* ctx) {
    const NodeConditionBlock* b = node ? MdlNodeBlock(node) : nullptr;
    return b ? MdlEvalAlertChain(Ptr(b, kBlkAlerts), ctx) : 0;
}

// ---------------------------------------------------------------------------
// Actions.

LONG MdlRunActionBlocks(const BYTE* firstBlock, SettingsContext* ctx) {
    return MdlRunActionBlocksWith(firstBlock, ctx, nullptr);
}

LONG MdlRunActionBlocksWith(const BYTE* firstBlock, SettingsContext* ctx, MdlActionFilter filter) {
    const JudgeProgram* previous = nullptr;
    LONG previousResult = 1;
    for (const BYTE* t = firstBlock; t; t = ImgPtr(t, kTrNext)) {
        const JudgeProgram* p = Prog(t, kTrJudge);
        bool applies = true;
        if (p != nullptr) {
            // Neighbouring blocks often share one program. If it failed, nothing was set in
            // between and the answer is reused. If it held, its actions may have changed the
            // settings it reads, so it is run again.
            if (p == previous && previousResult == 0) {
                applies = false;
            } else {
                previousResult = MdlRunJudge(p, ctx);
                applies = previousResult != 0;
            }
        } else {
            // A block without a program applies unconditionally.
            previousResult = 1;
        }
        previous = p;
        if (!applies) continue;
        for (const BYTE* a = ImgPtr(t, kTrActions); a; a = ImgPtr(a, kActNext)) {
            const WORD target = ImgU16(a, kActTarget);
            // Target kind 1 ends the whole run and returns its target to the caller. Actions
            // already carried out stay in force, and later ones are not reached.
            if (ImgI16(a, kActTargetKind) == 1) return target;
            const LONG value = ImgI32(a, kActValue);
            // A filter that returns true suppresses this one action, and the loop goes on with the
            // next.
            if (filter != nullptr && filter(ctx, target, value)) continue;
            // The value is widened with its sign, so -1 stays -1 in a 64-bit ULONG_PTR.
            CfgSetItemValueOrText(ctx, target, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
        }
    }
    return 0;
}

namespace {
// Shared by all contexts. While it is null, node actions run through MdlRunActionBlocks, and
// passing null to MdlUseActionBlockRunner restores that.
MdlActionBlockRunner g_actionBlockRunner = nullptr;

LONG RunNodeBlocks(const BYTE* firstBlock, SettingsContext* ctx) {
    return g_actionBlockRunner != nullptr ? g_actionBlockRunner(firstBlock, ctx) : MdlRunActionBlocks(firstBlock, ctx);
}
}  // namespace

void MdlUseActionBlockRunner(MdlActionBlockRunner runner) { g_actionBlockRunner = runner; }

LONG MdlApplyNodeActions(const ModelNode* node, SettingsContext* ctx) {
    const NodeConditionBlock* b = node ? MdlNodeBlock(node) : nullptr;
    return b ? RunNodeBlocks(Ptr(b, kBlkTransact), ctx) : 0;
}

LONG MdlApplyActionsByKey(WORD nameKey, LONG unused, SettingsContext* ctx) {
    (void)unused;
    const NodeConditionBlock* b = MdlFindBlockByKey(nameKey, ctx);
    // A key without a block gives 0 here, not the -1 of the judge and item queries, so it looks
    // the same as a run that ended normally.
    return b ? RunNodeBlocks(Ptr(b, kBlkTransact), ctx) : 0;
}
