// The evaluation stack of the condition machine, one per context.
#pragma once

#include "qsvl/context.h"

// The context's stack of the condition machine (256 entries): allocated at creation (0, or
// -1 without memory) and freed with the context.
LONG MdlAllocJudgeStack(SettingsContext* ctx);
void MdlFreeJudgeStack(SettingsContext* ctx);
