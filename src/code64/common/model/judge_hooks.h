// Judge hooks answered by the model compiler's own code rather than by a model program.
#pragma once

#include <platform/wintypes.h>

#include "cfg_context.h"

// The judge hook that gates the device-mode block of a job.

// The value of a judge hook setting: for wdmJudgeHookCore00, 1 when zdmFrontFunc has bit
// 0x100, zdmAPIUseFlag is 0, bit 0 of zdmJobBinder is clear and the low bytes of
// zdmPreviewPrint and zdmPLInstalled are both non-zero; 0 otherwise, and 0 for every other
// ItemId and without a context.
LONG MdlEvalJudgeHook(SettingsContext* ctx, WORD itemId);
