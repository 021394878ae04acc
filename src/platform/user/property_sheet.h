// Internals the common property-sheet entry shares with the property-sheet host.
#pragma once

#include <platform/prsht.h>

namespace plat::user {

// Whether a page handle is live (made by CreatePropertySheetPageW and not yet destroyed), and
// whether a sheet owns it already.
bool IsLivePropertySheetPage(HPROPSHEETPAGE page);
bool IsPageInSheet(HPROPSHEETPAGE page);

}  // namespace plat::user
