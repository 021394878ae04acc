// Plug-in lists. (Being written.)
#include "plugin_lists.h"

PluginList* StoLoadPluginList(const char*, const char*) { return nullptr; }
void StoFreePluginList(PluginList*) {}
void StoFreeIdList(StoIdList*) {}
BOOL StoIsIdentPluginAssigned(SettingsContext*) { return FALSE; }
BOOL StoGetIdentPluginPath(SettingsContext*, char* out) {
    if (out != nullptr) out[0] = '\0';
    return FALSE;
}
void StoQueryUiControlPlugins(SettingsContext*) {}
