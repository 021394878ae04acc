// The model variants this driver build serves.
#pragma once

#include "qsvl/context.h"
#include "qsvl/model_record.h"

// The first variant whose name equals `name` exactly (case-sensitive), or none.
const ModelVariant* StoFindModelVariant(const SettingsContext* ctx, LPCWSTR name);

// The two-letter language code of zdmLanguageID kept in the WorkRecord: the name of the
// language section of the settings INI.
LPCWSTR StoGetLangSection(SettingsContext* ctx);
// The language code text of zdmLanguageID ("us" when the language is not in the table).
LPCWSTR StoGetLangCode(const SettingsContext* ctx);
