// Refusals of the feature-module services that are not built yet (see module_services.h).
#include "modules/module_services.h"

void UiLoadSheetExtension(SettingsContext* ctx) {
    (void)ctx;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

void UiUnloadSheetExtension(SettingsContext* ctx) { (void)ctx; }
