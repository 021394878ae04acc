// The value map of display names, built from display_names.def.
#include "settings/display_names.h"

#include <iterator>

namespace {

constexpr DisplayNameRow kDisplayNames[] = {
#define QSVL_DISPLAY_NAME(value, string) {value, string},
#include "settings/display_names.def"
#undef QSVL_DISPLAY_NAME
};
static_assert(std::size(kDisplayNames) == kDisplayNameRows);

}  // namespace

std::span<const DisplayNameRow> CfgGetDisplayNameTable() { return kDisplayNames; }

DWORD CfgMapDisplayName(DWORD valueCode) {
    for (const DisplayNameRow& row : kDisplayNames)
        if (row.valueCode == valueCode) valueCode = row.stringId;
    return valueCode;
}

WORD CfgFindDisplayName(WORD stringId) {
    if (stringId == 0) return 0;
    for (const DisplayNameRow& row : kDisplayNames)
        if (row.valueCode == stringId) return row.stringId;
    return 0;
}
