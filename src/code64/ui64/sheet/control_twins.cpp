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
