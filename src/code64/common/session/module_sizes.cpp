// Feature module 3: custom-size input. To be completed with the inch text values of the
// custom-size dialogs (events 38-46, 51 and 55) and the size limits; only the event that
// puts the custom-size rows back into the slot settings is here.
#include "model/paper_geometry.h"
#include "qsvl/context.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "settings/custom_sizes.h"
#include "settings/units.h"

#include "table_ids.h"
namespace {

constexpr SHORT kCustomSizePage = Page::QXD_IDD_DIALOG_FREESIZE;
constexpr WORD kPaperSizeControl = Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE;
constexpr WORD kPrintSizeControls[2] = {Control::QXD_IDC_PRESET_CHOICE_PRINTSIZE, Control::QXD_IDC_BASIC_CHOICE_PRINTSIZE};
constexpr LONG kUserSlots = 10;

// Event 47: the custom-size dialog closed. While the user interface shows its pages, the
// edited rows become the slot settings, and the control that opened the dialog takes the
// paper change of its kind.
void ApplyEditedSizes(SettingsContext* ctx, const CfgPageControlEvent* e) {
    if (ctx == nullptr || ctx->work == nullptr || e == nullptr) return;
    if (e->page != nullptr && e->page->pageId == kCustomSizePage && ctx->work->customSizeFlag != 0)
        for (LONG n = 0; n < kUserSlots; ++n) StoApplyFreeSizeRow(ctx, n);
    if (e->control == nullptr) return;
    const WORD id = e->control->controlId;
    if (id == kPaperSizeControl)
        CfgApplyPaperChange(ctx, kPaperChangeSourceSlot);
    else if (id == kPrintSizeControls[0] || id == kPrintSizeControls[1])
        CfgApplyPaperChange(ctx, kPaperChangeOutputSlot);
}

}  // namespace

LONG StoSizeInputEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    if (event != kEventCustomSizesEdited) return 0;
    // The graphics driver has no custom-size dialog: the event is not its own.
    if (CfgIsGraphicsDriverContext(ctx)) return 0;
    ApplyEditedSizes(ctx, static_cast<const CfgPageControlEvent*>(param));
    return 1;
}
