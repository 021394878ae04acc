// Refusing stand-ins of other modules' services (see pending_limits.h).
#include "modules/pending_limits.h"

void UiPaintSettingsSummary(SettingsContext*, PageEntry*, ControlEntry*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
