// Getters of the settings the derived finishing values read. Each getter finds its
// setting's descriptor once per context and keeps it, so that the many reads of one
// derived evaluation skip the lookup by ItemId.
#include <array>

#include "settings/derived_inputs.h"

#include "settings/item_access.h"

namespace {

using DI = DerivedInput;

// ItemId of each getter, in the order of DerivedInput.
constexpr std::array<WORD, kDerivedInputCount> kInputItems = {
    // orientation, source, cover, insert trays
    Item::dmOrientation, Item::dmDefaultSource, Item::zdmCoverInputTray, Item::zdmMPInputTray,
    // staple and punch
    Item::zdmFuncSelectStaple, Item::zdmStapleType, Item::zdmFuncSelectPunch, Item::zdmPunchType,
    // N-up and duplex
    Item::zdmFuncSelectNup, Item::zdmNUPType, Item::zdmFuncSelectDuplex, Item::zdmDuplexType,
    // tray papers
    Item::zdmTray1Paper, Item::zdmTray2Paper, Item::zdmTray3Paper, Item::zdmTray4Paper, Item::zdmTray5Paper,
    Item::zdmTray26PaperLCT1, Item::zdmTray28PaperManual, Item::zdmTray29PaperMulti, Item::zdmTray30PaperExt1,
    // tray orientations
    Item::zdmTrayOrient0, Item::zdmTrayOrient1, Item::zdmTrayOrient2, Item::zdmTrayOrient3,
    Item::zdmTrayOrient4, Item::zdmTrayOrient25, Item::zdmTrayOrient27, Item::zdmTrayOrient28,
    Item::zdmTrayOrient29,
    // tray locks
    Item::zdmTrayLock0, Item::zdmTrayLock1, Item::zdmTrayLock2, Item::zdmTrayLock3, Item::zdmTrayLock4,
    Item::zdmTrayLock25, Item::zdmTrayLock27, Item::zdmTrayLock28,
    // manual, multi, large-capacity installed
    Item::zdmSourceOptionTypeManual, Item::zdmSourceOptionTypeMulti, Item::zdmSourceOptionTypeLCT1,
    // Fin2000 part
    Item::zdmOutputOptionTypeFin2000, Item::zdmOutputOptionTypeFin2000NA, Item::zdmOutputOptionTypeFin2000EU,
    Item::zdmOutputOptionTypeFin2000NE, Item::zdmOutputOptionTypeFin2000NoPunch,
    // Fin3000 part
    Item::zdmOutputOptionTypeFin3000, Item::zdmOutputOption2TypeFin3000NA2,
    Item::zdmOutputOption2TypeFin3000EU2, Item::zdmOutputOption2TypeFin3000NA3,
    Item::zdmOutputOption2TypeFin3000NoPunch,
    // Fin1000, FinBF, Type14, Type15
    Item::zdmOutputOptionTypeFin1000, Item::zdmOutputOptionTypeFinBF, Item::zdmOutputOptionType14,
    Item::zdmOutputOptionType15,
    // FIN1
    Item::zdmOutputOption2TypeFinMF, Item::zdmOutputOption2TypeFIN1NA, Item::zdmOutputOption2TypeFIN1EU,
    Item::zdmOutputOption2TypeFIN1NE, Item::zdmOutputOption2TypeFIN1NoPunch,
    // FIN2
    Item::zdmOutputOption2TypeFin50, Item::zdmOutputOption2TypeFIN2NA, Item::zdmOutputOption2TypeFIN2EU,
    Item::zdmOutputOption2TypeFIN2NE, Item::zdmOutputOption2TypeFIN2NoPunch,
    // FIN3
    Item::zdmOutputOption2TypeFin100, Item::zdmOutputOption2TypeFIN3NA, Item::zdmOutputOption2TypeFIN3EU,
    Item::zdmOutputOption2TypeFIN3NE, Item::zdmOutputOption2TypeFIN3NoPunch,
    // FIN4
    Item::zdmOutputOption2TypeFIN4NA2, Item::zdmOutputOption2TypeFIN4EU, Item::zdmOutputOption2TypeFIN4NE,
    Item::zdmOutputOption2TypeFIN4NoPunch,
};
static_assert(kInputItems.back() == Item::zdmOutputOption2TypeFIN4NoPunch);

static_assert(kDerivedInputCount == kDerivedInputSlots, "one WorkRecord slot per cached getter");

// A kept descriptor is used only while it is the row of its ItemId inside the context's
// ItemTable.
bool SlotStillValid(const ItemTable* table, const ItemDescriptor* d, WORD id) {
    return table != nullptr && table->rows != nullptr && table->count > 0 && d >= table->rows &&
           d < table->rows + table->count && d->id == id;
}

}  // namespace

WORD MdlDerivedInputItem(DerivedInput input) {
    const int i = static_cast<int>(input);
    return i >= 0 && i < kDerivedInputCount ? kInputItems[i] : 0;
}

ULONG_PTR MdlGetDerivedInput(const SettingsContext* ctx, DerivedInput input) {
    const WORD id = MdlDerivedInputItem(input);
    if (ctx == nullptr || id == 0) return 0;
    // A context without a WorkRecord (a bare look-up context) reads by ItemId every time.
    if (ctx->work == nullptr) return CfgGetItemValue(ctx, id);
    ItemDescriptor*& slot = ctx->work->derivedInputSlots[static_cast<int>(input)];
    if (slot != nullptr && SlotStillValid(ctx->itemTable, slot, id)) return CfgReadItemRaw(ctx, slot);
    ItemDescriptor* found = nullptr;
    const ULONG_PTR value = CfgGetItemValue(ctx, id, &found);
    slot = found;
    return value;
}
