// Offered values of a setting's job option: a value counts when the option table's row for
// the setting (any class) lists it, it is not marked as switching the function off, and the
// current settings and locks offer it.
#include "sheet/option_values.h"

#include "qsvl/pjl_options.h"

BOOL UiHasAllowedOptionValue(SettingsContext* ctx, WORD setting) {
    if (ctx == nullptr || setting == 0) return FALSE;
    const PjlOption* row = CfgFindPjlOption(ctx, setting, kPjlClassJob | kPjlClassOwnCondition | kPjlClassPrinter);
    if (row == nullptr || row->values == nullptr) return FALSE;
    for (ULONG_PTR i = 0; i < row->values->count; ++i) {
        const PjlOptionValue* value = &row->values->values[i];
        if ((value->flags & kPjlValueOff) != 0) continue;
        if (CfgIsPjlValueAllowed(ctx, row, value)) return TRUE;
    }
    return FALSE;
}
