// Derived finishing values (ItemIds 723-914): settings stored nowhere, computed on
// request from the current settings for the model's conditions, with the getters and
// finisher-group tests they are built on.
#pragma once

#include "qsvl/model.h"
#include "settings/derived_inputs.h"

// The derived settings are the ItemIds 723-914, bits of the work section that the
// tables leave without a field name.
constexpr WORD kFirstDerivedItem = 723;
constexpr WORD kLastDerivedItem = 914;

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
// The two uncached getters: zdmBackCoverInputTray and wdmChapterTray.
ULONG_PTR MdlGetBackCoverInputTray(const SettingsContext* ctx);
ULONG_PTR MdlGetChapterTray(const SettingsContext* ctx);

// The nine finisher groups; a group is installed when any of its option bits is set.
enum class FinisherGroup : int { Fin2000Fin3000, Fin1000, FinBF, Type14, Type15, FIN1, FIN2, FIN3, FIN4 };
constexpr int kFinisherGroupCount = 9;
BOOL MdlIsFinisherInstalled(const SettingsContext* ctx, FinisherGroup group);
BOOL MdlIsFin2000PartInstalled(const SettingsContext* ctx);
BOOL MdlIsFin3000PartInstalled(const SettingsContext* ctx);
