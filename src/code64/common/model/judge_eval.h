// Running JudgePrograms on the context's 256-entry stack, and the disable, hide, alert
// and action queries built on them.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "qsvl/context.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"

// Byte length (end record included) of a program that passes MdlValidateProgram within
// maxBytes and kMdlMaxProgramRecords records (the compiler's bound), 0 for a program that does not.
size_t MdlProgramLength(const void* program, size_t maxBytes);

// Lookups in the context's image.
const ModelNode* MdlFindNodeByKey(WORD nameKey, const SettingsContext* ctx);
const ModelNode* MdlFindNodeByNameKey(WORD nameKey, const SettingsContext* ctx);
const NodeConditionBlock* MdlFindBlockByKey(WORD nameKey, const SettingsContext* ctx);
const BYTE* MdlFindValueCondition(const NodeConditionBlock* block, WORD value);
LONG MdlCountChain(const BYTE* first);

// Conditions.
LONG MdlEvalNodeJudge(const ModelNode* node, WORD value, SettingsContext* ctx);
LONG MdlEvalJudgeByKey(WORD nameKey, WORD value, SettingsContext* ctx);
LONG MdlEvalBlockJudge(const NodeConditionBlock* block, WORD value, SettingsContext* ctx);
LONG MdlEvalBlockValueJudge(const NodeConditionBlock* block, WORD value, SettingsContext* ctx);
LONG MdlEvalNodeItem(const ModelNode* node, WORD value, SettingsContext* ctx);
LONG MdlEvalItemByKey(WORD nameKey, WORD value, SettingsContext* ctx);
LONG MdlEvalBlockItem(const NodeConditionBlock* block, WORD value, SettingsContext* ctx);
LONG MdlEvalNodeChoice(const ModelNode* node, SettingsContext* ctx);
LONG MdlEvalAlertChain(const BYTE* firstAlert, SettingsContext* ctx);
const JudgeProgram* MdlGetCustomMediaBaseJudge(SettingsContext* ctx, const NodeConditionBlock* block, WORD baseItem);

// Actions.
LONG MdlApplyNodeActions(const ModelNode* node, SettingsContext* ctx);
LONG MdlApplyActionsByKey(WORD nameKey, LONG unused, SettingsContext* ctx);
LONG MdlRunActionBlocks(const BYTE* firstBlock, SettingsContext* ctx);
// MdlRunActionBlocks with a filter asked first for every setting action of a holding block;
// an action the filter answers true for is not written. A null filter writes every action.
using MdlActionFilter = bool (*)(SettingsContext* ctx, WORD setting, LONG value);
LONG MdlRunActionBlocksWith(const BYTE* firstBlock, SettingsContext* ctx, MdlActionFilter filter);
// The runner of the node-action entry points (MdlApplyNodeActions, MdlApplyActionsByKey). A
// driver library whose actions do more than write settings (the user interface runs the
// built-in function a pseudo-setting action names) gives its runner once, before its first
// context; each driver library holds its own copy of the settings library, so the others keep
// MdlRunActionBlocks. A null runner restores MdlRunActionBlocks.
using MdlActionBlockRunner = LONG (*)(const BYTE* firstBlock, SettingsContext* ctx);
void MdlUseActionBlockRunner(MdlActionBlockRunner runner);

