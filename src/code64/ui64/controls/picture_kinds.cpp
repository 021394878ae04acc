// Value pictures and value icons. A value id is also the id of the value's picture. A
// single-choice node without a linked control shows its current value's picture; every
// other node shows all its selectable values, each composed over the ones before. Hidden
// values (Judge condition holds) are never drawn.
#include "controls/picture_kinds.h"

#include <algorithm>
#include <iterator>

#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"
#include "store/module_data.h"
#include "table_ids.h"

namespace {

constexpr DWORD kListSingleChoice = 1;
constexpr LONG kNeutralColor = 50;
constexpr DWORD kRecordColorSample = 1;
constexpr DWORD kRecordPreview = 8;
// The colour sample's record: the type word, two reserved words, six setting ids.
constexpr size_t kSampleFirstSetting = 3;
constexpr size_t kSampleSettings = 6;
constexpr DWORD kPreviewBackground = 0xFFFFFF;
// Drawing flags of the picture composer: a recoloured sample, and a picture composed over
// the ones before it.
constexpr DWORD kDrawRecolour = 2;
constexpr DWORD kDrawOver = 1;
constexpr DWORD kIntoWindow = 0;
constexpr DWORD kIntoCallerDC = 1;

// Pictures of whole pages and sheets over which the magnified view goes, with its margins.
constexpr WORD kLensPicturesA[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016, 6017, 6019, 6021,
                                   6023, 6025, 6027, 6029, 6031, 6033, 6037, 6040, 6043, 6046, 7414, 0};
constexpr WORD kLensPicturesB[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018, 6020, 6022, 6024, 6026,
                                   6028, 6030, 6032, 6034, 6035, 6036, 6038, 6039, 6041, 6042, 6044, 6045, 7415, 0};
constexpr LONG kLensMarginsA[2] = {50, 69};
constexpr LONG kLensMarginsB[2] = {68, 50};

bool InList(const WORD* list, DWORD id) {
    for (; *list != 0; ++list)
        if (*list == id) return true;
    return false;
}

// The one value to draw, or 0 for all of them.
DWORD SingleValue(SettingsContext* ctx, const ControlEntry* entry) {
    if (UiGetNodeListKind(entry->node) != kListSingleChoice || entry->link != 0 || entry->item == nullptr) return 0;
    return static_cast<DWORD>(CfgReadItemDecoded(ctx, entry->item));
}

const WORD* KindRecord(const ControlEntry* entry, DWORD type, size_t words) {
    const WORD* record = UiGetKindRecord(entry, type);
    return record != nullptr && entry->list->count >= words ? record : nullptr;
}

void ResetColors(UiFrameState& frame) { std::fill(std::begin(frame.colorParams), std::end(frame.colorParams), kNeutralColor); }

// A control with a colour-sample record shows its pictures recoloured by the six settings the
// record names (brightness, contrast, saturation, red, green, blue; each 0 neutral): sets the
// frame's colour parameters and answers the drawing flags, else 0.
DWORD SampleColours(SettingsContext* ctx, const ControlEntry* entry) {
    const WORD* sample = KindRecord(entry, kRecordColorSample, kSampleFirstSetting + kSampleSettings);
    if (sample == nullptr) return 0;
    UiFrameState& frame = ctx->work->frame;
    for (size_t i = 0; i < kSampleSettings; ++i)
        frame.colorParams[i] = static_cast<LONG>(CfgGetItemValue(ctx, sample[kSampleFirstSetting + i])) + kNeutralColor;
    return kDrawRecolour;
}

}  // namespace

std::vector<DWORD> UiListNodeValueIds(const ModelNode* node) {
    std::vector<DWORD> ids;
    if (node == nullptr) return ids;
    for (const BYTE* value = MdlNodeValueData(node); value != nullptr; value = CfgGetNextListValue(node, value)) {
        const DWORD id = UiGetNodeValueId(node, value, nullptr);
        if (id == 0) break;
        ids.push_back(id);
    }
    return ids;
}

DWORD UiGetNodeListKind(const ModelNode* node) { return node != nullptr ? MdlNodeTypeWord(node) & kTypeKindMask : 0; }

void UiDrawValuePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect) {
    if (ctx == nullptr || ctx->work == nullptr || entry == nullptr || entry->node == nullptr) return;
    const std::vector<DWORD> values = UiListNodeValueIds(entry->node);
    if (values.empty()) return;
    if (dc != nullptr && rect == nullptr) dc = nullptr;
    UiFrameState& frame = ctx->work->frame;
    const DWORD keptBackground = frame.pictureBackground;
    const DWORD single = SingleValue(ctx, entry);

    DWORD flags = SampleColours(ctx, entry);
    if (dc != nullptr)
        frame.paintDC = dc;
    else if (UiGetKindRecord(entry, kRecordPreview) != nullptr)
        frame.pictureBackground = kPreviewBackground;

    // The area the modules' events get: the control's client area, or the given rectangle
    // moved to the origin.
    RECT area{};
    if (dc != nullptr)
        area = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    else if (entry->window != nullptr)
        GetClientRect(entry->window, &area);

    UiBeginPictureBatch(ctx);
    bool lensSent = false;
    for (const DWORD value : values) {
        if (single != 0 && value != single) continue;
        UiPictureTintEvent tint{entry, value, kNoPictureTint};
        CfgDispatchEvent(ctx, kEventValuePictureTint, &tint);
        if (tint.answer != kNoPictureTint) {
            frame.colorParams[0] = static_cast<LONG>(tint.answer) + kNeutralColor;
            std::fill(std::begin(frame.colorParams) + 1, std::end(frame.colorParams), kNeutralColor);
            flags |= kDrawRecolour;
            frame.altComposer = 1;
        }
        if (MdlEvalNodeJudge(entry->node, static_cast<WORD>(value), ctx) != 0) continue;
        if (dc != nullptr)
            UiDrawSettingsPicture(ctx, page, entry, nullptr, rect, value, flags, kIntoCallerDC);
        else
            UiDrawSettingsPicture(ctx, page, entry, entry->window, nullptr, value, flags, kIntoWindow);
        if (!lensSent) {
            const LONG* margins = InList(kLensPicturesA, value)   ? kLensMarginsA
                                  : InList(kLensPicturesB, value) ? kLensMarginsB
                                                                  : nullptr;
            if (margins != nullptr) {
                const UiPictureRow* row = UiFindPictureRow(static_cast<WORD>(value));
                const LONG index = row != nullptr ? static_cast<LONG>(row - UiGetPictureTable()) : 0;
                UiPictureLensEvent lens{entry, margins[0], margins[1], dc, &area, index};
                CfgDispatchEvent(ctx, kEventPictureLens, &lens);
                lensSent = true;
            }
        }
        if (UiGetNodeListKind(entry->node) == kListSingleChoice) break;
        flags = kDrawOver;
    }
    if (entry->controlId == 0) {
        UiPictureAreaEvent areaEvent{entry, &area, 0};
        CfgDispatchEvent(ctx, kEventPictureArea, &areaEvent);
    }
    if (dc != nullptr) {
        UiFlushPictureBatch(ctx, nullptr, rect);
        frame.paintDC = nullptr;
    } else {
        UiFlushPictureBatch(ctx, entry->window, nullptr);
    }
    ResetColors(frame);
    frame.pictureBackground = keptBackground;
}

// Show slot of the value pictures: the window paints itself again.
int UiInvalidateControl(SettingsContext* /*ctx*/, PageEntry* /*page*/, ControlEntry* entry) {
    if (entry == nullptr || entry->window == nullptr) return 0;
    return InvalidateRect(entry->window, nullptr, FALSE) ? 1 : 0;
}

// Show slot of the value icons: the icon of each selectable value (of the current one for a
// single-choice node without linked control) drawn into the control's window.
int UiShowValueIcon(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* entry) {
    if (entry == nullptr || entry->node == nullptr) return 0;
    const DWORD single = SingleValue(ctx, entry);
    int drawn = 0;
    for (const DWORD value : UiListNodeValueIds(entry->node)) {
        if (single != 0 && value != single) continue;
        if (MdlEvalNodeJudge(entry->node, static_cast<WORD>(value), ctx) != 0) continue;
        UiDrawPictureToWindow(ctx, entry->window, value);
        drawn = 1;
        if (UiGetNodeListKind(entry->node) == kListSingleChoice) break;
    }
    return drawn;
}
