// Boxes that a change greys while they are ticked: cleared, and the person told.
#include "sheet/greyed_boxes.h"

#include <string>

#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/page_proc.h"
#include "table_ids.h"

namespace {

constexpr DWORD kCheckBoxKind = 22;
constexpr int kTextChars = 1025;

// The watch of the change being made; the changes it makes itself watch nothing. A change
// runs on its sheet's thread from start to end, and a watch names its context, which the
// checks below compare.
UiGreyedBoxWatch* g_watch = nullptr;

bool Ticked(SettingsContext* ctx, ControlEntry* e) { return UiGetControlValue(ctx, e) != 0; }

// Greyed by the model's rules: the box's own disable condition holds while it is shown.
bool Greyed(SettingsContext* ctx, const ControlEntry* e) {
    return MdlEvalNodeJudge(e->node, 0, ctx) != 0 && UiGetControlHideState(ctx, e->node, e->controlId) == 0;
}

std::u16string Text(SettingsContext* ctx, UINT id) {
    WCHAR text[kTextChars] = {};
    CfgLoadResourceText(ctx, id, text, kTextChars, FALSE);
    return text;
}

}  // namespace

UiGreyedBoxWatch::UiGreyedBoxWatch(SettingsContext* ctx, PageEntry* page, const ControlEntry* changed)
    : ctx_(ctx), active_(false) {
    // Document settings only: the device sheet's boxes belong to the printer.
    if (g_watch != nullptr || ctx == nullptr || ctx->work == nullptr || page == nullptr ||
        (page->flags & kUiPageDevice) != 0 || ctx->pageTable == nullptr)
        return;
    const WORD changedItem = changed != nullptr && changed->item != nullptr ? changed->item->id : 0;
    // A preset chosen sets its boxes as it keeps them: only one it leaves grey and ticked is told.
    presetLoaded_ = changedItem == Item::zdmPresetNo;
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        PageEntry* candidatePage = &ctx->pageTable->pages[p];
        if ((candidatePage->flags & kUiPageDocument) == 0 || candidatePage->controls == nullptr) continue;
        for (SHORT c = 0; c < candidatePage->controlCount; ++c) {
            ControlEntry* e = &candidatePage->controls[c];
            if (e->controlKind != kCheckBoxKind || e->infoMessageId == 0 || e->node == nullptr || e->item == nullptr)
                continue;
            if (e->item->id == changedItem) continue;  // the person's own change
            bool seen = false;
            for (const Box& b : boxes_) seen = seen || b.entry->item->id == e->item->id;
            if (seen || !Ticked(ctx, e) || Greyed(ctx, e)) continue;
            boxes_.push_back({candidatePage, e, false});
        }
    }
    active_ = true;
    g_watch = this;
}

UiGreyedBoxWatch::~UiGreyedBoxWatch() {
    if (active_) g_watch = nullptr;
}

void UiGreyedBoxWatch::Settle(HWND owner) {
    if (!active_) return;
    std::u16string told;
    for (Box& b : boxes_) {
        if (!Greyed(ctx_, b.entry)) continue;
        if (Ticked(ctx_, b.entry)) {
            UiSetControlValue(ctx_, b.entry, 0);
        } else if (b.told || presetLoaded_) {
            continue;
        }
        std::u16string line = Text(ctx_, kUiMsgBoxTurnedOff);
        const size_t at = line.find(u"%s");
        const std::u16string why = Text(ctx_, b.entry->infoMessageId);
        if (at != std::u16string::npos) line.replace(at, 2, why);
        if (!told.empty()) told += u"\r\n\r\n";
        told += line;
    }
    // Cleared or not, the boxes are settled: the watch ends before the message, whose box
    // lets the page refresh.
    g_watch = nullptr;
    active_ = false;
    if (told.empty()) return;
    const WCHAR* caption = ctx_->work->printerName;
    MessageBoxW(owner, told.c_str(), caption, MB_OK | MB_ICONINFORMATION);
}

UiToldBoxes::UiToldBoxes(SettingsContext* ctx) : ctx_(ctx) {
    if (g_watch == nullptr || g_watch->ctx_ != ctx) return;
    for (const UiGreyedBoxWatch::Box& b : g_watch->boxes_) ticked_.push_back(Ticked(ctx, b.entry));
}

UiToldBoxes::~UiToldBoxes() {
    if (g_watch == nullptr || g_watch->ctx_ != ctx_ || ticked_.size() != g_watch->boxes_.size()) return;
    for (size_t i = 0; i < ticked_.size(); ++i) {
        UiGreyedBoxWatch::Box& b = g_watch->boxes_[i];
        if (ticked_[i] && !Ticked(ctx_, b.entry)) b.told = true;
    }
}
