// Twin controls: a page's upright list and the list that stands in its place when the page or
// the printed sheet is turned (the N-up order, binding edge, staple and punch position lists).
// The two lists of a pair share one place on the page, so the sheet never shows both: when
// the model would show both, the one that does not fit the current orientation gives way.
#pragma once

#include <platform/windows.h>

#include <span>

#include "qsvl/context.h"

// Which orientation chooses between the twins: the page's (the orientation setting) or the
// printed sheet's (which N-up may turn against the page).
enum class UiTwinTurn : BYTE { Page, Sheet };

struct UiControlTwin {
    WORD pageId;
    WORD upright;  // shown while the page (or sheet) stands upright
    WORD turned;   // shown while it is turned to landscape
    UiTwinTurn turn;
};

// The pairs, one row each.
std::span<const UiControlTwin> UiGetControlTwins();
// The pair the control belongs to on the page, or null.
const UiControlTwin* UiFindControlTwin(WORD pageId, WORD controlId);
// The control's partner in its pair, 0 when the control has none.
WORD UiControlTwinOf(WORD pageId, WORD controlId);
// True when the pair's orientation is now landscape.
BOOL UiTwinTurned(SettingsContext* ctx, const UiControlTwin& twin);
// True when the control (bound to node) must give way to its twin: the orientation is the
// twin's and the model shows the twin. A control whose twin the model hides or does not
// describe keeps its own state.
BOOL UiTwinGivesWay(SettingsContext* ctx, const ModelNode* node, DWORD controlId);
