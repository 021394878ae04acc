// The finisher-group tests: a group is installed when any of its option bits is set.
#include "model/derived_values.h"
#include "model/finishing_tables.h"
#include "settings/item_access.h"

namespace {

// Stops at the first nonzero input; an empty list gives false.
bool AnySet(const SettingsContext* ctx, std::span<const DerivedInput> members) {
    for (DerivedInput m : members)
        if (MdlGetDerivedInput(ctx, m) != 0) return true;
    return false;
}

}  // namespace

ULONG_PTR MdlGetBackCoverInputTray(const SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::zdmBackCoverInputTray); }
ULONG_PTR MdlGetChapterTray(const SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::wdmChapterTray); }

BOOL MdlIsFinisherInstalled(const SettingsContext* ctx, FinisherGroup group) {
    return AnySet(ctx, MdlFinisherGroupRow(group).members) ? TRUE : FALSE;
}
// The two part lists together make up the member list of Fin2000Fin3000, so that group is
// installed exactly when at least one part test is true. Both are true together when options of
// both parts are set.
BOOL MdlIsFin2000PartInstalled(const SettingsContext* ctx) { return AnySet(ctx, MdlFin2000PartMembers()) ? TRUE : FALSE; }
BOOL MdlIsFin3000PartInstalled(const SettingsContext* ctx) { return AnySet(ctx, MdlFin3000PartMembers()) ? TRUE : FALSE; }
