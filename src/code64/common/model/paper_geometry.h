// Paper geometry of the device mode: source and output paper sizes and printable areas
// in dots for the current resolution.
#pragma once

#include "qsvl/context.h"
#include "qsvl/model.h"

// Greatest custom-size side, in master units, that the public length and width can carry.
constexpr LONG kFreeSizePublicLimit = 154771;

// L * r / 1200 in exact integers; 0 when r is 0.
LONG CfgMasterToDots(LONG master, LONG resolution);

// Source geometry (items 40-45) from the public length and width, with the margins of the
// user-defined size.
void CfgSetSourceGeometryFromDims(BYTE* devmode, SettingsContext* ctx);

// Geometry of the source (dmPaperSize) and output (zdmOutPaperSize) paper for a stored
// paper code that the given ItemId's value map decodes, on the given device mode; the
// Rotated forms exchange width and length for landscape. Answer 1 when computed.
LONG CfgComputeSourceGeometry(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode);
LONG CfgComputeSourceGeometryRotated(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode);
LONG CfgComputeSourceGeometryEx(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode, BOOL swap);
LONG CfgComputeOutputGeometryRotated(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode);
LONG CfgComputeOutputGeometryEx(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode, BOOL swap);

// What follows a change of paper: kind 1 geometry and zoom, kind 3 the source's custom-size
// slot, kind 4 the output's. A zoom that cannot be computed (a paper dimension of 0) or
// does not fit the 16-bit zoom settings is refused: they keep their values.
void CfgApplyPaperChange(SettingsContext* ctx, int kind);
