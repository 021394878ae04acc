/*
 * Refuses a request for the option rules with a null table.
 */
#include "modules/pending_summary.h"

const OptionRule* UiGetOptionRuleTable(DWORD) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}
