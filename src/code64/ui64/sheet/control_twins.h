// Twin controls: a page's upright list and the landscape list that shares its place on the page
// (the N-up order, binding edge, staple and punch position lists). The reference models list the
// values of both orientations in the upright list and keep the landscape one hidden; the
// landscape list draws its rows as its twin does.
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
