// The settings the derived finishing values and the sheet orientation read, each through
// a getter that keeps the setting's descriptor once found (per context).
#pragma once

#include "qsvl/context.h"

// The getters return the raw stored value.
enum class DerivedInput : int {
    Orientation, DefaultSource, CoverInputTray, MPInputTray,
    FuncSelectStaple, StapleType, FuncSelectPunch, PunchType,
    FuncSelectNup, NUPType, FuncSelectDuplex, DuplexType,
    Tray1Paper, Tray2Paper, Tray3Paper, Tray4Paper, Tray5Paper, TrayLct1Paper, TrayManualPaper,
    TrayMultiPaper, TrayExt1Paper,
    TrayOrient0, TrayOrient1, TrayOrient2, TrayOrient3, TrayOrient4, TrayOrient25, TrayOrient27,
    TrayOrient28, TrayOrient29,
    TrayLock0, TrayLock1, TrayLock2, TrayLock3, TrayLock4, TrayLock25, TrayLock27, TrayLock28,
    SourceOptionManual, SourceOptionMulti, SourceOptionLct1,
    Fin2000, Fin2000NA, Fin2000EU, Fin2000NE, Fin2000NoPunch,
    Fin3000, Fin3000NA2, Fin3000EU2, Fin3000NA3, Fin3000NoPunch,
    Fin1000, FinBF, Type14, Type15,
    FinMF, FIN1NA, FIN1EU, FIN1NE, FIN1NoPunch,
    Fin50, FIN2NA, FIN2EU, FIN2NE, FIN2NoPunch,
    Fin100, FIN3NA, FIN3EU, FIN3NE, FIN3NoPunch,
    FIN4NA2, FIN4EU, FIN4NE, FIN4NoPunch,
    Count
};
constexpr int kDerivedInputCount = static_cast<int>(DerivedInput::Count);

// ItemId read by a cached getter.
WORD MdlDerivedInputItem(DerivedInput input);
ULONG_PTR MdlGetDerivedInput(const SettingsContext* ctx, DerivedInput input);
// 1 when the printed sheet is landscape: N-up and booklet-style duplex layouts turn
// the sheet against the page orientation.
LONG MdlIsSheetLandscape(const SettingsContext* ctx);
