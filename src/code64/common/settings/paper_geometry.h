// Paper geometry of the device mode: source and output paper sizes and printable areas
// in dots for the current resolution.
#pragma once

#include "cfg_context.h"

// Geometry of the source (dmPaperSize) and output (zdmOutPaperSize) paper for a stored
// paper code that the given ItemId's value map decodes, on the given device mode, with
// width and length exchanged for landscape. Answer 1 when computed.
LONG CfgComputeSourceGeometryRotated(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode);
LONG CfgComputeOutputGeometryRotated(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode);
