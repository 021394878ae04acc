// Orientation of the printed sheet: N-up and booklet-style duplex layouts turn the
// sheet against the page orientation (dmOrientation 1 is portrait).
#include "settings/derived_inputs.h"

LONG MdlIsSheetLandscape(const SettingsContext* ctx) {
    const bool portrait = MdlGetDerivedInput(ctx, DerivedInput::Orientation) == 1;
    const ULONG_PTR nupType = MdlGetDerivedInput(ctx, DerivedInput::NUPType);
    if (MdlGetDerivedInput(ctx, DerivedInput::FuncSelectNup) == 1 && nupType >= 1 && nupType <= 18) return portrait ? 1 : 0;
    if (MdlGetDerivedInput(ctx, DerivedInput::FuncSelectDuplex) == 1 &&
        MdlGetDerivedInput(ctx, DerivedInput::DuplexType) >= 17)
        return portrait ? 1 : 0;
    return portrait ? 0 : 1;
}
