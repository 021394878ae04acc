// The evaluation stack of the condition machine, one per context.
#pragma once

#include "settings/cfg_context.h"

LONG MdlAllocJudgeStack(SettingsContext* ctx);
void MdlFreeJudgeStack(SettingsContext* ctx);
