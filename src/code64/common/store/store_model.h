// The model variants this driver build serves.
#pragma once

#include "cfg_context.h"
#include "model_record.h"

// The first variant whose name equals `name` exactly (case-sensitive), or none.
const ModelVariant* StoFindModelVariant(const SettingsContext* ctx, LPCWSTR name);
