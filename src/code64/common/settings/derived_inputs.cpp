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
    7, 13, 125, 123,                                          // orientation, source, cover, insert trays
    63, 121, 62, 120,                                         // staple and punch
    56, 92, 58, 94,                                           // N-up and duplex
    10175, 10176, 10177, 10178, 10179, 10200, 10202, 10203, 10204,  // tray papers
    10143, 10144, 10145, 10146, 10147, 10168, 10170, 10171, 10172,  // tray orientations
    10239, 10240, 10241, 10242, 10243, 10264, 10266, 10267,         // tray locks
    10021, 10022, 10018,                                      // manual, multi, large-capacity installed
    10058, 10074, 10075, 10076, 10077,                        // Fin2000 part
    10050, 10078, 10079, 10080, 10081,                        // Fin3000 part
    10049, 10059, 10060, 10061,                               // Fin1000, FinBF, Type14, Type15
    10082, 10086, 10087, 10088, 10089,                        // FIN1
    10083, 10090, 10091, 10092, 10093,                        // FIN2
    10084, 10094, 10095, 10096, 10097,                        // FIN3
    10098, 10099, 10100, 10101,                               // FIN4
};
static_assert(kInputItems.back() == 10101);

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
