// Saved-settings files. To be completed with the settings files themselves.
#include "store/settings_files.h"

// To be completed with the settings-file loader.
BOOL StoLoadSettingsFile(HANDLE /*printer*/, LPCWSTR /*path*/, DWORD /*flags*/, SettingsContext* /*ctx*/) {
    return FALSE;
}
