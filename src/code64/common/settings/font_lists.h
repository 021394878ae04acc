// Font lists held by a device mode.
//
// The device mode keeps a list as a 32-bit reference. A reference is a number this
// process handed out; it is only ever resolved through this process's own table, so a
// reference that arrived in a device mode from elsewhere (another process, printer
// data, a file) never becomes an address.
#pragma once

#include <platform/wintypes.h>
#include "qsvl/settings.h"

#include "table_ids.h"

// Registers a block allocated with CfgAlloc; the table owns it from then on.
DWORD CfgRegisterFontList(void* block, SIZE_T size);
// The block behind a reference and its size, or none.
// Frees the block behind a reference; unknown references are ignored.
void CfgReleaseFontList(DWORD ref);

// The three list references of a device mode, in the order they are freed.
constexpr WORD kFontListItems[3] = {Item::zdmDeviceFont, Item::zdmOptionFont, Item::zdmFontTable};
