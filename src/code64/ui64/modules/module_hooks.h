// The hooks by which the feature modules of the user interface take part in its contexts
// (the UI's FeatureModuleTable rows, sheet/item_hooks.cpp). Value (action) hooks get the
// change-action code, item hooks a UiItemMessage (sheet/item_hooks.h), event hooks the
// event's parameter record (settings/hook_dispatch.h). A hook answers non-zero when it
// handled the call; a module hands what it does not handle to the settings library's hook of
// its row (CfgGetLibraryFeatureModuleTable) where the library has one.
#pragma once

#include <algorithm>
#include <iterator>

#include "settings/hook_dispatch.h"

// Small tests the modules' hooks share: whether a page entry is the page of an id, and
// whether an id is one of a table's.
inline bool UiIsPage(const PageEntry* page, WORD pageId) {
    return page != nullptr && static_cast<WORD>(page->pageId) == pageId;
}
template <size_t N>
bool UiIsOneOf(const WORD (&ids)[N], DWORD id) {
    return std::find(std::begin(ids), std::end(ids), static_cast<WORD>(id)) != std::end(ids);
}

// Row 0: presets.
LONG UiPresetItemHook(SettingsContext* ctx, void* message, void* data);
LONG UiPresetEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
// Row 1: stamps, overlay and margin.
LONG UiStampModuleItemHook(SettingsContext* ctx, void* message, void* data);
LONG UiStampModuleEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
// Row 2: colour matching.
LONG UiColorModuleValueHook(SettingsContext* ctx, WORD code, void* data);
LONG UiColorModuleItemHook(SettingsContext* ctx, void* message, void* data);
// (Its events are the profile list's own: StoCmmEventHook.)
// Row 3: custom paper size and unit.
LONG UiPaperModuleValueHook(SettingsContext* ctx, WORD code, void* data);
LONG UiPaperModuleItemHook(SettingsContext* ctx, void* message, void* data);
// Row 4: covers, slip sheets and chapters.
LONG UiCoverChangeAction(SettingsContext* ctx, WORD code, void* data);
LONG UiCoverItemHook(SettingsContext* ctx, void* message, void* data);
LONG UiCoverEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
// Row 5: device options.
LONG UiOptionItemHook(SettingsContext* ctx, void* message, void* data);
// Row 6: TrueType font substitution.
LONG UiTrueTypeItemHook(SettingsContext* ctx, void* message, void* data);
// Row 7: settings summary.
LONG UiSummaryItemHook(SettingsContext* ctx, void* message, void* data);
// Row 8: restrictions and locks.
LONG UiLimitationActionHook(SettingsContext* ctx, WORD code, void* data);
LONG UiLimitationItemHook(SettingsContext* ctx, void* message, void* data);
LONG UiLimitationEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
// Row 9: advanced settings, job merge and authentication.
LONG UiAdvancedActionHook(SettingsContext* ctx, WORD code, void* data);
LONG UiAdvancedItemHook(SettingsContext* ctx, void* message, void* data);
LONG UiAdvancedEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
