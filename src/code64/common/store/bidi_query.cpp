// The bidirectional option query. The query itself is to be completed with the
// bidirectional-communication component; until then it answers failure.
#include "store/bidi_query.h"

#include "settings/code_tables.h"

DWORD StoMapTrayValue(DWORD deviceTrayCode) {
    const CodeMapRow* rows = CfgGetDeviceCodeMap6();
    for (int i = 0; rows != nullptr && rows[i].key != 0; ++i)
        if (rows[i].code == deviceTrayCode) return rows[i].key;
    return 0;
}

BOOL StoQueryBidiOptions(SettingsContext*, void*, DWORD) { return FALSE; }

BOOL StoQueryBidiOptionsFromUi(SettingsContext* ctx, void* state) { return StoQueryBidiOptions(ctx, state, 1); }
