// The tables of the derived finishing values (see finishing_tables.h). Each table is
// written once, as it is read: lists in their given order, matrices row by row.
#include "model/finishing_tables.h"

#include <array>

using DI = DerivedInput;
using FG = FinisherGroup;

namespace {

// Paper lists. The finishing size list is shared by the Fin2000/Fin3000, Fin1000, FIN1,
// FIN2, FIN3 and FIN4 groups; the narrow-paper list by the Fin2000/Fin3000 and FIN groups.
constexpr std::array<WORD, 13> kFinishingSizePapers = {
    PaperCode::A3, PaperCode::A4, PaperCode::B4, PaperCode::B5, PaperCode::Letter, PaperCode::Legal, PaperCode::DLT,
    PaperCode::F, PaperCode::Foolscap, PaperCode::Folio, PaperCode::Executive, PaperCode::K8, PaperCode::K16};
// Not a subset of the finishing size list: A5 and HLT appear only here, while A3, B4, DLT and K8
// appear only there. A paper that passes one test therefore says nothing certain about the other.
constexpr std::array<WORD, 11> kNarrowPapers = {
    PaperCode::A4, PaperCode::A5, PaperCode::B5, PaperCode::Legal, PaperCode::Letter, PaperCode::HLT,
    PaperCode::F, PaperCode::Foolscap, PaperCode::Folio, PaperCode::Executive, PaperCode::K16};
constexpr std::array<WORD, 6> kFinBFSizePapers = {PaperCode::A3, PaperCode::A4, PaperCode::B4, PaperCode::Letter, PaperCode::Legal, PaperCode::DLT};
// The finishing size list without F and Foolscap.
constexpr std::array<WORD, 11> kType14SizePapers = {
    PaperCode::A3, PaperCode::A4, PaperCode::B4, PaperCode::B5, PaperCode::Letter, PaperCode::Legal, PaperCode::DLT,
    PaperCode::Folio, PaperCode::K8, PaperCode::K16, PaperCode::Executive};
// The finishing size list plus Unnamed512, which for Type15 is further limited by a row in
// kSlotExclusions.
constexpr std::array<WORD, 14> kType15SizePapers = {
    PaperCode::A3, PaperCode::A4, PaperCode::B4, PaperCode::B5, PaperCode::Letter, PaperCode::Legal, PaperCode::DLT,
    PaperCode::F, PaperCode::Foolscap, PaperCode::Folio, PaperCode::K8, PaperCode::K16, PaperCode::Executive, PaperCode::Unnamed512};
// No finisher group row refers to this list; it is reached only by asking for
// PaperList::LongPaper. It overlaps the size lists, so a paper can be in both.
constexpr std::array<WORD, 9> kLongPapers = {
    PaperCode::A3, PaperCode::B4, PaperCode::Legal, PaperCode::DLT, PaperCode::F, PaperCode::Foolscap, PaperCode::Folio, PaperCode::K8, PaperCode::Unnamed512};

// Trays by code: paper, orientation bit, lock bit, and when the row is the tray meant.
constexpr DI kNoLock = DI::Count;
// Code 4 has two rows. For a query by code their conditions exclude each other: the manual row
// needs ManualSet, the multi row needs MultiSetManualClear, so at most one is meant. For automatic
// selection the conditions are independent and both rows can take part. Rows are also addressed by
// position from kAutomaticOrder, so inserting or moving one means renumbering the indices there.
// The last row, index 8, is left out of that order, matching its Never condition.
constexpr std::array<TrayRow, 9> kTrays = {{
    {1, DI::Tray1Paper, DI::TrayOrient0, DI::TrayLock0, TrayCondition::Always, TrayCondition::Always, false},
    {3, DI::Tray2Paper, DI::TrayOrient1, DI::TrayLock1, TrayCondition::Always, TrayCondition::Always, false},
    {2, DI::Tray3Paper, DI::TrayOrient2, DI::TrayLock2, TrayCondition::Always, TrayCondition::Always, false},
    {256, DI::Tray4Paper, DI::TrayOrient3, DI::TrayLock3, TrayCondition::Always, TrayCondition::Always, false},
    {261, DI::Tray5Paper, DI::TrayOrient4, DI::TrayLock4, TrayCondition::Always, TrayCondition::Always, false},
    {11, DI::TrayLct1Paper, DI::TrayOrient25, DI::TrayLock25, TrayCondition::Always, TrayCondition::Lct1Set, false},
    {4, DI::TrayManualPaper, DI::TrayOrient27, DI::TrayLock27, TrayCondition::ManualSet, TrayCondition::ManualSet, false},
    {4, DI::TrayMultiPaper, DI::TrayOrient28, DI::TrayLock28, TrayCondition::MultiSetManualClear, TrayCondition::MultiSet, false},
    {286, DI::TrayExt1Paper, DI::TrayOrient29, kNoLock, TrayCondition::Always, TrayCondition::Never, true},
}};
// Automatic selection: tray 1, 2, 3, 4, 5, large-capacity, multi bypass, manual bypass.
constexpr std::array<BYTE, 8> kAutomaticOrder = {0, 1, 2, 3, 4, 5, 7, 6};

// Option bits of the finisher groups, in the order they are tested.
constexpr std::array<DI, 5> kFin2000Part = {DI::Fin2000, DI::Fin2000NA, DI::Fin2000EU, DI::Fin2000NE, DI::Fin2000NoPunch};
constexpr std::array<DI, 5> kFin3000Part = {DI::Fin3000, DI::Fin3000NA2, DI::Fin3000EU2, DI::Fin3000NA3, DI::Fin3000NoPunch};
// Repeats kFin2000Part and kFin3000Part by hand, and nothing checks that they agree. An option
// added to one part only would make the part test true while the group still counts as not
// installed.
constexpr std::array<DI, 10> kFin2000Fin3000Members = {
    DI::Fin2000, DI::Fin2000NA, DI::Fin2000EU, DI::Fin2000NE, DI::Fin2000NoPunch,
    DI::Fin3000, DI::Fin3000NA2, DI::Fin3000EU2, DI::Fin3000NA3, DI::Fin3000NoPunch};
constexpr std::array<DI, 1> kFin1000Members = {DI::Fin1000};
constexpr std::array<DI, 1> kFinBFMembers = {DI::FinBF};
constexpr std::array<DI, 1> kType14Members = {DI::Type14};
constexpr std::array<DI, 1> kType15Members = {DI::Type15};
constexpr std::array<DI, 5> kFIN1Members = {DI::FinMF, DI::FIN1NA, DI::FIN1EU, DI::FIN1NE, DI::FIN1NoPunch};
constexpr std::array<DI, 5> kFIN2Members = {DI::Fin50, DI::FIN2NA, DI::FIN2EU, DI::FIN2NE, DI::FIN2NoPunch};
constexpr std::array<DI, 5> kFIN3Members = {DI::Fin100, DI::FIN3NA, DI::FIN3EU, DI::FIN3NE, DI::FIN3NoPunch};
constexpr std::array<DI, 4> kFIN4Members = {DI::FIN4NA2, DI::FIN4EU, DI::FIN4NE, DI::FIN4NoPunch};

// The no-punch options are also in their group's member list, so setting one makes the group
// installed while switching its punching off. None of the options in these three lists has a row
// in kPunchVariants.
constexpr std::array<DI, 2> kFin2000Fin3000NoPunch = {DI::Fin2000NoPunch, DI::Fin3000NoPunch};
constexpr std::array<DI, 1> kFIN1NoPunch = {DI::FIN1NoPunch};
constexpr std::array<DI, 1> kFIN2NoPunch = {DI::FIN2NoPunch};
constexpr std::array<DI, 1> kFIN3NoPunch = {DI::FIN3NoPunch};

// The nine groups, in the order the feed decision tries them.
constexpr std::array<FinisherGroupRow, kFinisherGroupCount> kGroups = {{
    {FG::Fin2000Fin3000, kFin2000Fin3000Members, SlotLayout::SevenSlot, 723, PaperList::FinishingSize,
     PaperList::Narrow, true, StapleColumn::Fin2000Fin3000, kFin2000Fin3000NoPunch, true},
    {FG::Fin1000, kFin1000Members, SlotLayout::FourSlot, 755, PaperList::FinishingSize, PaperList::None, false,
     StapleColumn::Fin1000, {}, false},
    {FG::FinBF, kFinBFMembers, SlotLayout::FinBF, 787, PaperList::FinBFSize, PaperList::None, false,
     StapleColumn::None, {}, false},
    {FG::Type14, kType14Members, SlotLayout::FourSlot, 739, PaperList::Type14Size, PaperList::None, false,
     StapleColumn::Type14, {}, false},
    {FG::Type15, kType15Members, SlotLayout::FourSlot, 771, PaperList::Type15Size, PaperList::None, false,
     StapleColumn::Type15, {}, false},
    {FG::FIN1, kFIN1Members, SlotLayout::SevenSlot, 803, PaperList::FinishingSize, PaperList::Narrow, true,
     StapleColumn::FIN1, kFIN1NoPunch, true},
    {FG::FIN2, kFIN2Members, SlotLayout::SevenSlot, 811, PaperList::FinishingSize, PaperList::Narrow, true,
     StapleColumn::FIN234, kFIN2NoPunch, true},
    {FG::FIN3, kFIN3Members, SlotLayout::SevenSlot, 795, PaperList::FinishingSize, PaperList::Narrow, true,
     StapleColumn::FIN234, kFIN3NoPunch, true},
    {FG::FIN4, kFIN4Members, SlotLayout::SevenSlot, 731, PaperList::FinishingSize, PaperList::Narrow, true,
     StapleColumn::FIN234, {}, true},
}};

// Staple rule per position code; columns Fin2000/Fin3000, Fin1000, Type14, Type15, FIN1,
// FIN2-FIN4.
using SO = StapleOutcome;
// Rows are searched from the top and the {0, 0} row accepts every code, so it must stay last; a
// row placed after it would never be reached. A row for a single code repeats that code, because a
// 0 in the second place would make the row match code 0 as well. The outcomes are indexed by the
// value of StapleColumn, so both must keep the same order.
constexpr std::array<StapleRow, 10> kStaple = {{
    {{1, 2}, {SO::Cross, SO::Zero, SO::Zero, SO::Zero, SO::Zero, SO::Zero}},
    {{17, 18}, {SO::Match, SO::Zero, SO::Zero, SO::Zero, SO::Zero, SO::Zero}},
    {{33, 33}, {SO::Match, SO::Match, SO::Zero, SO::Zero, SO::Match, SO::Match}},
    {{34, 34}, {SO::Cross, SO::Cross, SO::Zero, SO::Zero, SO::Cross, SO::Cross}},
    {{49, 49}, {SO::Any, SO::Zero, SO::Match, SO::Any, SO::Any, SO::Any}},
    {{50, 50}, {SO::Any, SO::Zero, SO::Cross, SO::Any, SO::Any, SO::Any}},
    {{65, 65}, {SO::Match, SO::Zero, SO::Zero, SO::Match, SO::Match, SO::Match}},
    {{66, 67}, {SO::Cross, SO::Zero, SO::Zero, SO::Cross, SO::Cross, SO::Cross}},
    {{68, 68}, {SO::Zero, SO::Zero, SO::Zero, SO::Zero, SO::PortraitNotB5Legal, SO::Zero}},
    {{0, 0}, {SO::Zero, SO::Zero, SO::Zero, SO::Zero, SO::Zero, SO::Zero}},
}};

// Punch variants in the order they are tested within each group.
constexpr BYTE kR1 = kPunchCodes1, kR17 = kPunchCodes17, kR33 = kPunchCodes33, kR49 = kPunchCodes49;
// Row order decides when several options of one group are set: with Fin3000NA2 and Fin2000NA both
// set, the first row wins and only the range 1-3 is allowed. The code ranges are bits, so kR1 |
// kR33 is 1 | 4 = 5 and allows 1-3 and 33-35. Unused places in the options array are zero-filled,
// not marked as empty, so a reader must stop at optionCount.
constexpr std::array<PunchVariantRow, 20> kPunchVariants = {{
    {FG::Fin2000Fin3000, {DI::Fin2000, DI::Fin3000, DI::Fin3000NA2, DI::Fin3000EU2}, 4, kR1},
    {FG::Fin2000Fin3000, {DI::Fin2000NA}, 1, kR1 | kR17},
    {FG::Fin2000Fin3000, {DI::Fin2000EU}, 1, kR1 | kR33},
    {FG::Fin2000Fin3000, {DI::Fin2000NE}, 1, kR49},
    {FG::Fin2000Fin3000, {DI::Fin3000NA3}, 1, kR17},
    {FG::FIN1, {DI::FinMF}, 1, kR1},
    {FG::FIN1, {DI::FIN1NA}, 1, kR1 | kR17},
    {FG::FIN1, {DI::FIN1EU}, 1, kR1 | kR33},
    {FG::FIN1, {DI::FIN1NE}, 1, kR49},
    {FG::FIN2, {DI::Fin50}, 1, kR1},
    {FG::FIN2, {DI::FIN2NA}, 1, kR1 | kR17},
    {FG::FIN2, {DI::FIN2EU}, 1, kR1 | kR33},
    {FG::FIN2, {DI::FIN2NE}, 1, kR49},
    {FG::FIN3, {DI::Fin100}, 1, kR1},
    {FG::FIN3, {DI::FIN3NA}, 1, kR1 | kR17},
    {FG::FIN3, {DI::FIN3EU}, 1, kR1 | kR33},
    {FG::FIN3, {DI::FIN3NE}, 1, kR49},
    {FG::FIN4, {DI::FIN4NA2, DI::FIN4NE}, 2, kR1},
    {FG::FIN4, {DI::FIN4EU}, 1, kR17},
    {FG::FIN4, {DI::FIN4NoPunch}, 1, kR33},
}};

// Feed decision by staple code; columns in group order Fin2000/Fin3000, Fin1000, FinBF,
// Type14, Type15, FIN1, FIN2, FIN3, FIN4. Codes not listed give no decision.
constexpr FeedOutcome N = FeedOutcome::None, F = FeedOutcome::Free, S = FeedOutcome::Same,
                      X = FeedOutcome::Cross, P = FeedOutcome::Portrait;
// Columns follow the values of FinisherGroup, not StapleColumn: index 2 is FinBF here but Type14
// in kStaple. Code 49, for example, gives Same for Type14, None for Fin1000 and Free for the other
// groups. There is no catch-all row, so a search that finds nothing has to be taken as None.
constexpr std::array<FeedStapleRow, 8> kFeedStaple = {{
    {33, {S, S, S, N, N, S, S, S, S}},
    {34, {X, X, X, N, N, X, X, X, X}},
    {49, {F, N, F, S, F, F, F, F, F}},
    {50, {F, N, F, X, F, F, F, F, F}},
    {65, {S, N, S, N, S, S, S, S, S}},
    {66, {X, N, X, N, X, X, X, X, X}},
    {67, {X, N, X, N, X, X, X, X, X}},
    {68, {N, N, P, N, N, P, N, N, N}},
}};

// Slots a group never offers for a paper (on one machine, or on every machine).
constexpr std::array<SlotExclusionRow, 8> kSlotExclusions = {{
    {FG::FIN4, 0, PaperCode::A5, 138},
    {FG::FIN4, 1, PaperCode::A5, 138},
    {FG::Type14, 0, PaperCode::B5, 0},
    {FG::Type14, 0, PaperCode::K16, 0},
    {FG::Type14, 0, PaperCode::Executive, 0},
    {FG::Type14, 1, PaperCode::Executive, 131},
    {FG::Type14, 1, PaperCode::Executive, 137},
    {FG::Type15, 0, PaperCode::Unnamed512, 142},
}};

}  // namespace

// The spans point at constant tables that live as long as the program, so callers may keep them.
std::span<const WORD> MdlPaperListMembers(PaperList list) {
    switch (list) {
    case PaperList::FinishingSize: return kFinishingSizePapers;
    case PaperList::Narrow: return kNarrowPapers;
    case PaperList::FinBFSize: return kFinBFSizePapers;
    case PaperList::Type14Size: return kType14SizePapers;
    case PaperList::Type15Size: return kType15SizePapers;
    case PaperList::LongPaper: return kLongPapers;
    case PaperList::None: break;
    }
    // None and values outside the enum end here with an empty list, so MdlPaperInList answers
    // false for every paper.
    return {};
}

// The comparison is made at DWORD width, so a paper above 65535 matches nothing instead of being
// cut down to a listed code: 0x10009 is not taken for A4, which is 9.
bool MdlPaperInList(PaperList list, DWORD paper) {
    for (WORD member : MdlPaperListMembers(list))
        if (member == paper) return true;
    return false;
}

std::span<const TrayRow> MdlTrayRows() { return kTrays; }
// Values are row positions, not tray codes. The order ends with 7, 6, so the multi row is tried
// before the manual row although it comes later in the table.
std::span<const BYTE> MdlAutomaticTrayOrder() { return kAutomaticOrder; }
std::span<const FinisherGroupRow> MdlFinisherGroupRows() { return kGroups; }
// Searches by the group field, so the lookup does not depend on the row order, which the feed
// decision uses as its priority.
const FinisherGroupRow& MdlFinisherGroupRow(FinisherGroup group) {
    for (const FinisherGroupRow& row : kGroups)
        if (row.group == group) return row;
    // A reference has to be returned in every case, so a value outside the enum gets the
    // Fin2000Fin3000 row and no sign of failure.
    return kGroups[0];  // every group has a row
}
std::span<const DerivedInput> MdlFin2000PartMembers() { return kFin2000Part; }
std::span<const DerivedInput> MdlFin3000PartMembers() { return kFin3000Part; }
std::span<const StapleRow> MdlStapleRows() { return kStaple; }

StapleOutcome MdlStapleOutcome(StapleColumn column, DWORD stapleCode) {
    // None has the value 6 while a row holds six outcomes, indexed 0 to 5, so without this return
    // the lookup would read past the array.
    if (column == StapleColumn::None) return StapleOutcome::Zero;
    for (const StapleRow& row : kStaple) {
        const bool other = row.codes[0] == 0 && row.codes[1] == 0;
        // Code 67 with column FIN1 matches the second code of {66, 67} and gives Cross; code 5
        // matches no listed code, falls to the {0, 0} row and gives Zero.
        if (other || row.codes[0] == stapleCode || row.codes[1] == stapleCode)
            return row.outcome[static_cast<int>(column)];
    }
    // Reached only if the {0, 0} row is removed from the table; the result for unlisted codes
    // would then still be Zero.
    return StapleOutcome::Zero;
}

std::span<const PunchVariantRow> MdlPunchVariantRows() { return kPunchVariants; }
std::span<const FeedStapleRow> MdlFeedStapleRows() { return kFeedStaple; }
// A row holds one machine id, so an exclusion for two machines takes two rows, as for Type14 slot
// 1 with Executive on 131 and 137. Id 0 has to be tested as a wildcard: the B5 row of Type14 slot
// 0 applies on every machine.
std::span<const SlotExclusionRow> MdlSlotExclusionRows() { return kSlotExclusions; }
