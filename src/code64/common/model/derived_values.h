// Derived finishing values (ItemIds 723-914): settings stored nowhere, computed on
// request from the current settings for the model's conditions, with the getters and
// finisher-group tests they are built on.
#pragma once

#include "cfg_context.h"
#include "model_queries.h"

// The derived settings are the ItemIds 723-914, bits of the work section that the
// tables leave without a field name.
constexpr WORD kFirstDerivedItem = 723;
constexpr WORD kLastDerivedItem = 914;

// The value of one derived setting: 0 or 1 (0 for every ItemId without a rule).
LONG MdlGetDerivedValue(SettingsContext* ctx, WORD itemId);

// Feed forced by the first installed finisher group: 0 no decision, 1 portrait,
// 2 landscape, 3 free.
LONG MdlGetFinishingFeed(SettingsContext* ctx);
LONG MdlIsForceFeedPortrait(SettingsContext* ctx);
LONG MdlIsForceFeedLandscape(SettingsContext* ctx);

// Tray codes as dmDefaultSource holds them.
constexpr WORD kTrayCode1 = 1;
constexpr WORD kTrayCode2 = 3;
constexpr WORD kTrayCode3 = 2;
constexpr WORD kTrayCode4 = 256;
constexpr WORD kTrayCode5 = 261;
constexpr WORD kTrayCodeLct = 11;
constexpr WORD kTrayCodeBypass = 4;
constexpr WORD kTrayCodeExternal1 = 286;
constexpr WORD kTrayCodeAuto = 7;

// Tray queries. The orientation bit is 0 for portrait feed, 1 for landscape feed.
LONG MdlTrayHoldsPaperOriented(SettingsContext* ctx, DWORD trayCode, DWORD paper, DWORD orientation);
LONG MdlTrayHoldsPaper(SettingsContext* ctx, DWORD trayCode, DWORD paper);
// Bit 1: the source tray holds the paper in portrait feed; bit 2: in landscape feed.
LONG MdlGetSourceFeedFlags(SettingsContext* ctx, DWORD paper);
// Paper and orientation bit of a single tray; 0 (outputs untouched) for a code that
// names no single tray.
LONG MdlGetTrayPaper(SettingsContext* ctx, DWORD trayCode, DWORD* paper, DWORD* orientation);
LONG MdlSourceHoldsPaper(SettingsContext* ctx, DWORD paper, DWORD orientation);

// The settings the rules read, each through a getter that keeps the setting's
// descriptor once found (per context), returning the raw stored value.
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
// The two uncached getters: zdmBackCoverInputTray and wdmChapterTray.
ULONG_PTR MdlGetBackCoverInputTray(const SettingsContext* ctx);
ULONG_PTR MdlGetChapterTray(const SettingsContext* ctx);

// The nine finisher groups; a group is installed when any of its option bits is set.
enum class FinisherGroup : int { Fin2000Fin3000, Fin1000, FinBF, Type14, Type15, FIN1, FIN2, FIN3, FIN4 };
constexpr int kFinisherGroupCount = 9;
BOOL MdlIsFinisherInstalled(const SettingsContext* ctx, FinisherGroup group);
BOOL MdlIsFin2000PartInstalled(const SettingsContext* ctx);
BOOL MdlIsFin3000PartInstalled(const SettingsContext* ctx);
