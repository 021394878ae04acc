// Twin controls: an upright list and its landscape stand-in share one place on a page.
#include "sheet/control_twins.h"

#include <platform/spooler.h>

#include "settings/derived_inputs.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/change_cycle.h"
#include "table_ids.h"

namespace {

// N-up order and binding edge follow the page's orientation; staple and punch positions sit
// on the printed sheet, which N-up turns against the page.
constexpr UiControlTwin kTwins[] = {
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE, Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND,
     UiTwinTurn::Page},
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND,
     UiTwinTurn::Page},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND,
     UiTwinTurn::Sheet},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND,
     UiTwinTurn::Sheet},
};

}  // namespace

std::span<const UiControlTwin> UiGetControlTwins() { return kTwins; }

const UiControlTwin* UiFindControlTwin(WORD pageId, WORD controlId) {
    for (const UiControlTwin& t : kTwins)
        if (t.pageId == pageId && (t.upright == controlId || t.turned == controlId)) return &t;
    return nullptr;
}

WORD UiControlTwinOf(WORD pageId, WORD controlId) {
    const UiControlTwin* t = UiFindControlTwin(pageId, controlId);
    if (t == nullptr) return 0;
    return t->upright == controlId ? t->turned : t->upright;
}

BOOL UiTwinTurned(SettingsContext* ctx, const UiControlTwin& twin) {
    if (twin.turn == UiTwinTurn::Sheet) return MdlIsSheetLandscape(ctx) == 1 ? TRUE : FALSE;
    return CfgGetItemValue(ctx, Item::dmOrientation) == DMORIENT_LANDSCAPE ? TRUE : FALSE;
}

BOOL UiTwinGivesWay(SettingsContext* ctx, const ModelNode* node, DWORD controlId) {
    if (ctx == nullptr || node == nullptr || controlId > 0xFFFF) return FALSE;
    for (const UiControlTwin& t : kTwins) {
        if (t.upright != controlId && t.turned != controlId) continue;
        const PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(t.pageId));
        if (page == nullptr) return FALSE;
        // Only the control itself: a list value of another node may carry the same number.
        const ControlEntry* self = CfgFindControlByCtrlId(ctx, page, static_cast<WORD>(controlId));
        if (self == nullptr || self->node != node) return FALSE;
        const bool ownTurn = (UiTwinTurned(ctx, t) != FALSE) == (t.turned == controlId);
        if (ownTurn) return FALSE;
        const ControlEntry* twin = CfgFindControlByCtrlId(ctx, page, t.upright == controlId ? t.turned : t.upright);
        if (twin == nullptr || twin->node == nullptr) return FALSE;
        return UiGetModelHideState(ctx, twin->node, twin->controlId) == 0 ? TRUE : FALSE;
    }
    return FALSE;
}
