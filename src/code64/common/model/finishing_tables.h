// The fixed tables of the derived finishing values: paper lists, trays, finisher
// groups and their option bits, the staple and punch matrices, the feed decisions and
// the machine-specific exceptions. Each table is written once, as data, in
// finishing_tables.cpp; the rules in derived_values.cpp only look them up.
#pragma once

#include <platform/wintypes.h>

#include <span>

#include "model/derived_values.h"

// Paper codes (the device mode's paper numbers) the rules name.
struct PaperCode {
    static constexpr WORD Letter = 1;
    static constexpr WORD DLT = 3;
    static constexpr WORD Legal = 5;
    static constexpr WORD HLT = 6;
    static constexpr WORD Executive = 7;
    static constexpr WORD A3 = 8;
    static constexpr WORD A4 = 9;
    static constexpr WORD A5 = 11;
    static constexpr WORD B4 = 12;
    static constexpr WORD B5 = 13;
    static constexpr WORD Folio = 14;
    static constexpr WORD K16 = 93;
    static constexpr WORD Unnamed512 = 512;
    static constexpr WORD Foolscap = 513;
    static constexpr WORD F = 514;
    static constexpr WORD K8 = 517;
};

enum class PaperList : int { FinishingSize, Narrow, FinBFSize, Type14Size, Type15Size, LongPaper, None };
std::span<const WORD> MdlPaperListMembers(PaperList list);
bool MdlPaperInList(PaperList list, DWORD paper);

// Trays: which condition makes a row the tray meant by its code (single) or a member
// of automatic selection (automatic).
enum class TrayCondition : BYTE { Always, Never, Lct1Set, ManualSet, MultiSet, MultiSetManualClear };
struct TrayRow {
    WORD code;
    DerivedInput paper;
    DerivedInput orientation;
    DerivedInput lock;          // DerivedInput::Count: the tray has no lock
    TrayCondition single;       // for the tray queries by code
    TrayCondition automatic;    // as a member of automatic selection (code 7)
    bool paperQueryOnly;        // known only to MdlGetTrayPaper
};
std::span<const TrayRow> MdlTrayRows();
// Indices into MdlTrayRows() in the order automatic selection tries them.
std::span<const BYTE> MdlAutomaticTrayOrder();

// Finisher groups: their option bits, slots and lists.
enum class SlotLayout : BYTE { SevenSlot, FourSlot, FinBF };
enum class StapleColumn : BYTE { Fin2000Fin3000, Fin1000, Type14, Type15, FIN1, FIN234, None };
struct FinisherGroupRow {
    FinisherGroup group;
    std::span<const DerivedInput> members;   // installed when any of these is set
    SlotLayout layout;
    WORD firstItem;
    PaperList sizeList;
    PaperList narrowList;                     // None for groups without one
    bool extension;                           // size list with extension where a rule says so
    StapleColumn stapleColumn;
    std::span<const DerivedInput> noPunch;    // options that switch punching off
    bool punches;                             // the group punches (feed decision and punch rule)
};
std::span<const FinisherGroupRow> MdlFinisherGroupRows();
const FinisherGroupRow& MdlFinisherGroupRow(FinisherGroup group);
std::span<const DerivedInput> MdlFin2000PartMembers();
std::span<const DerivedInput> MdlFin3000PartMembers();

// Staple matrix: outcome of a staple position code per group column.
enum class StapleOutcome : BYTE { Zero, Match, Cross, Any, PortraitNotB5Legal };
struct StapleRow {
    WORD codes[2];          // one or two codes; {0, 0} is the row of every other code
    StapleOutcome outcome[6];
};
std::span<const StapleRow> MdlStapleRows();
StapleOutcome MdlStapleOutcome(StapleColumn column, DWORD stapleCode);

// Punch variants: the first installed variant of a group decides the allowed codes.
enum : BYTE { kPunchCodes1 = 1, kPunchCodes17 = 2, kPunchCodes33 = 4, kPunchCodes49 = 8 };
struct PunchVariantRow {
    FinisherGroup group;
    DerivedInput options[4];
    BYTE optionCount;
    BYTE codeRanges;        // kPunchCodes*: the ranges 1-3, 17-19, 33-35, 49-51
};
std::span<const PunchVariantRow> MdlPunchVariantRows();

// Feed forced by a staple position code, per group (step after the punch decision).
enum class FeedOutcome : BYTE { None, Free, Same, Cross, Portrait };
struct FeedStapleRow {
    WORD code;
    FeedOutcome outcome[kFinisherGroupCount];
};
std::span<const FeedStapleRow> MdlFeedStapleRows();

// Machine-specific exclusions of a group's slot for one paper (machine id 0: every machine).
struct SlotExclusionRow {
    FinisherGroup group;
    BYTE slot;
    WORD paper;
    WORD machineId;
};
std::span<const SlotExclusionRow> MdlSlotExclusionRows();
// Machine on which automatic selection does not stand for tray 1 in the cover-tray checks.
constexpr WORD kMachineAutoNotTray1 = 138;
