// The graphics driver's own pieces of the settings library: how it builds its
// SettingsContext, and the few readers that only the graphics driver has.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"
#include "qsvl/model.h"

// The SettingsContext of a PDEV: the printer handle twice, kind 0x10000.
SettingsContext* GrCreateSettingsContext(HANDLE printer);

// The current paper's two extents from the model's paper list, exchanged in landscape;
// 0 without an image, paper node or entry.
LONG GrGetPaperExtent(SettingsContext* ctx, MdlSize* out);

// The low 8 bits of the type word of the setting's node; 0 without a node.
WORD GrGetNodeLowType(WORD itemId, const SettingsContext* ctx);

// The first node of the image's node list whose name key is the first key and whose second
// key is the second key, or whose type word has 0x1000 (any second key); null at the end.
const ModelNode* GrFindNodeByTwoKeys(const SettingsContext* ctx, SHORT firstKey, SHORT secondKey);

// Sets the status byte zdmBiDirect (710): from bit 0 of the printer data value "BidiFlag"
// when the printer is on a server or the state INI holds no BidiFlag for it, otherwise from
// the state INI's BidiFlag (non-zero = set).
void StoRefreshBiDirect(SettingsContext* ctx);
