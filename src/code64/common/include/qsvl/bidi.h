// The bidirectional option state of a printer as hosts see it: whether the printer has
// bidirectional communication, where a query is on record, and the query itself as the
// user interface asks for it.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/context.h"

// The component the option query loads from the driver directory.
inline constexpr WCHAR kBidiComponentFile[] = u"qxbidi64.dll";

struct BidiState {
    BOOL printerBidi;    // the printer has bidirectional communication enabled
    BOOL inPrinterData;  // printer data "BidiFlag" says a query was made
    LONG inStateIni;     // the state INI's "BidiFlag": -1 no entry, else 0 or 1
    BYTE biDirect;       // zdmBiDirect
    BYTE functionFlags;  // zdmBidiFunc
};

// The state of the context's printer; 0 without a context.
BOOL StoGetBidiState(SettingsContext* ctx, BidiState* out);
// Makes sure the options are known: a query on record sets zdmBiDirect; without one a
// query runs only when allowed. 1/0.
BOOL StoEnsureBidiOptions(SettingsContext* ctx, BOOL mayQuery);
// Runs the option query as the user interface asks for it: 1 success, 0 failure.
BOOL StoQueryBidiOptionsFromUi(SettingsContext* ctx, void* state);
