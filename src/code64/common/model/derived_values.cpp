// Derived finishing values: whether the installed finisher can staple or punch the
// output paper the way it lies in the source tray, which feed a finishing position
// forces, and whether trays hold the same paper. Every rule reads the current settings
// through the getters of finisher_groups.cpp and the tables of finishing_tables.cpp.
#include "model/derived_values.h"

#include <algorithm>
#include <vector>

#include "model/finishing_tables.h"
#include "model/quality_cap.h"
#include "qsvl/capabilities.h"
#include "qsvl/model.h"
#include "qsvl/model_record.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/units.h"

namespace {

using DI = DerivedInput;
using FG = FinisherGroup;

// Feed flags are bits: automatic selection can find the paper lying both ways, which gives 3.
constexpr DWORD kFeedPortrait = 1;
constexpr DWORD kFeedLandscape = 2;

ULONG_PTR Get(const SettingsContext* ctx, DI input) { return MdlGetDerivedInput(ctx, input); }
// Any value other than 0 counts as set, not just 1.
bool IsSet(const SettingsContext* ctx, DI input) { return Get(ctx, input) != 0; }

DWORD MachineId(const SettingsContext* ctx) {
    // Without a model record the id is 0, which in Excluded fits only the rows that hold for any
    // machine.
    return ctx->modelRecord != nullptr ? static_cast<DWORD>(ctx->modelRecord->machineId) : 0;
}

bool ConditionHolds(const SettingsContext* ctx, TrayCondition c) {
    switch (c) {
    case TrayCondition::Always: return true;
    case TrayCondition::Never: return false;
    case TrayCondition::Lct1Set: return IsSet(ctx, DI::SourceOptionLct1);
    case TrayCondition::ManualSet: return IsSet(ctx, DI::SourceOptionManual);
    case TrayCondition::MultiSet: return IsSet(ctx, DI::SourceOptionMulti);
    // The multi option counts only while the manual one is clear; with both set the condition
    // fails.
    case TrayCondition::MultiSetManualClear:
        return !IsSet(ctx, DI::SourceOptionManual) && IsSet(ctx, DI::SourceOptionMulti);
    }
    return false;
}

DWORD TrayPaper(const SettingsContext* ctx, const TrayRow& row) {
    // Only the low 16 bits are the paper code, so they are cut out before any comparison.
    return static_cast<DWORD>(Get(ctx, row.paper) & 0xFFFF);
}
// Reduced to 0 or 1 so that callers can compare it directly with a normalised orientation.
DWORD TrayOrientation(const SettingsContext* ctx, const TrayRow& row) { return Get(ctx, row.orientation) != 0 ? 1 : 0; }
bool TrayLocked(const SettingsContext* ctx, const TrayRow& row) {
    // DI::Count marks a row without a lock input. It has to be tested first, as it is no input
    // that could be read.
    return row.lock != DI::Count && IsSet(ctx, row.lock);
}

// The single tray a code names for the tray queries; none for code 7, 286 and unknown codes
// (286 only when the caller is the paper query).
const TrayRow* SingleTray(const SettingsContext* ctx, DWORD code, bool paperQuery) {
    for (const TrayRow& row : MdlTrayRows()) {
        // The search goes on after a row whose condition fails, so rows may share a code and the
        // first one that applies is used. Locks are not looked at here, unlike in automatic
        // selection.
        if (row.code != code || (row.paperQueryOnly && !paperQuery)) continue;
        if (ConditionHolds(ctx, row.single)) return &row;
    }
    return nullptr;
}

// Calls f(row) for every unlocked tray of automatic selection, in its order, until f
// answers true.
template <typename F>
bool AnyAutomaticTray(const SettingsContext* ctx, F f) {
    const auto rows = MdlTrayRows();
    for (BYTE index : MdlAutomaticTrayOrder()) {
        // The order table holds row indexes, not tray codes, so moving rows in the tray table also
        // changes what it refers to.
        const TrayRow& row = rows[index];
        if (!ConditionHolds(ctx, row.automatic) || TrayLocked(ctx, row)) continue;
        if (f(row)) return true;
    }
    return false;
}

// Feed flags of one tray for a paper: 1 portrait-fed, 2 landscape-fed, 0 another paper.
DWORD TrayFeed(const SettingsContext* ctx, const TrayRow& row, DWORD paper) {
    // Yields one flag at most; MdlGetSourceFeedFlags combines the flags of several trays.
    if (TrayPaper(ctx, row) != paper) return 0;
    return TrayOrientation(ctx, row) == 0 ? kFeedPortrait : kFeedLandscape;
}

// What every staple, punch and feed rule starts from.
struct Inputs {
    DWORD paper;        // P: the effective output paper
    DWORD feed;         // F: feed flags of the source tray for P
    bool landscape;     // L: the printed sheet is landscape
    DWORD machine;
};

// The paper has to be read before the feed, because the feed flags describe how that very paper
// lies in the source.
Inputs ReadInputs(SettingsContext* ctx) {
    Inputs in{};
    in.paper = CfgGetOutputPaperSize(ctx);
    in.feed = static_cast<DWORD>(MdlGetSourceFeedFlags(ctx, in.paper));
    in.landscape = MdlIsSheetLandscape(ctx) == 1;
    in.machine = MachineId(ctx);
    return in;
}

bool PortraitFed(DWORD f) { return (f & kFeedPortrait) != 0; }
bool LandscapeFed(DWORD f) { return (f & kFeedLandscape) != 0; }
// The paper is fed the same way as the sheet is printed; Cross is the opposite. With feed flags 3
// both are true, with 0 neither is, so a missing paper fails either test.
bool Match(DWORD f, bool l) { return (PortraitFed(f) && !l) || (LandscapeFed(f) && l); }
bool Cross(DWORD f, bool l) { return (PortraitFed(f) && l) || (LandscapeFed(f) && !l); }

bool Installed(const SettingsContext* ctx, FG g) { return MdlIsFinisherInstalled(ctx, g) != 0; }

// P in the group's size list, with A5 and (for an installed group) HLT added.
bool InSizeListWithExtension(const SettingsContext* ctx, const FinisherGroupRow& g, DWORD paper) {
    // A5 is accepted without asking whether the group is installed; only HLT depends on that.
    if (MdlPaperInList(g.sizeList, paper) || paper == PaperCode::A5) return true;
    if (paper != PaperCode::HLT) return false;
    // The combined group needs its Fin2000 part for HLT; the other part alone does not allow it.
    return g.group == FG::Fin2000Fin3000 ? MdlIsFin2000PartInstalled(ctx) != 0 : Installed(ctx, g.group);
}

// Slot is 0 for portrait and 1 for landscape, as in the callers. A row with machineId 0 excludes
// the paper on any machine.
bool Excluded(FG group, int slot, const Inputs& in) {
    for (const SlotExclusionRow& row : MdlSlotExclusionRows())
        if (row.group == group && row.slot == slot && row.paper == in.paper &&
            (row.machineId == 0 || row.machineId == in.machine))
            return true;
    return false;
}

bool NoPunchSet(const SettingsContext* ctx, const FinisherGroupRow& g) {
    // One set option is enough to switch punching off for the whole group.
    for (DI option : g.noPunch)
        if (IsSet(ctx, option)) return true;
    return false;
}

bool StapleRule(SettingsContext* ctx, const FinisherGroupRow& g, const Inputs& in) {
    // Uses the plain size list, so the additions of A5 and HLT that punching accepts do not apply
    // to stapling.
    if (!Installed(ctx, g.group) || !MdlPaperInList(g.sizeList, in.paper) || in.feed == 0) return false;
    DWORD f = in.feed;
    // Type14 staples B5 only from a landscape-fed tray.
    if (g.group == FG::Type14 && in.paper == PaperCode::B5) f &= kFeedLandscape;
    // The outcome depends on the group's column and the staple code. For B5 on Type14 f has lost
    // its portrait bit by now, so a purely portrait-fed tray fails even under Any.
    switch (MdlStapleOutcome(g.stapleColumn, static_cast<DWORD>(Get(ctx, DI::StapleType)))) {
    case StapleOutcome::Zero: return false;
    case StapleOutcome::Match: return Match(f, in.landscape);
    case StapleOutcome::Cross: return Cross(f, in.landscape);
    case StapleOutcome::Any: return f != 0;
    case StapleOutcome::PortraitNotB5Legal:
        // With flags 3 the portrait bit is enough; the orientation of the printed sheet plays no
        // part.
        return PortraitFed(f) && in.paper != PaperCode::B5 && in.paper != PaperCode::Legal;
    }
    return false;
}

// Allowed punch code ranges of the group's first installed variant (0: none).
BYTE PunchRanges(const SettingsContext* ctx, FG group) {
    // The first variant with any of its options set decides, and ranges of later variants are not
    // added. The result 0 makes PunchCodeAllowed refuse each code.
    for (const PunchVariantRow& v : MdlPunchVariantRows()) {
        if (v.group != group) continue;
        for (BYTE i = 0; i < v.optionCount; ++i)
            if (IsSet(ctx, v.options[i])) return v.codeRanges;
    }
    return 0;
}

bool PunchCodeAllowed(BYTE ranges, DWORD code) {
    // The low four bits are the place within a range, the bits above them the range. Code 18 is
    // 0x12: place 2 in range 1, allowed when bit 1 of ranges is set. The limit of 51 keeps codes
    // such as 65 (0x41) out.
    const DWORD within = code & 0xF;
    if (within < 1 || within > 3 || code > 51) return false;
    const DWORD range = code >> 4;  // 0: 1-3, 1: 17-19, 2: 33-35, 3: 49-51
    return (ranges & (1u << range)) != 0;
}

bool PunchRule(SettingsContext* ctx, const FinisherGroupRow& g, const Inputs& in) {
    // Feed 0 means that the source does not hold the output paper, and then no punch position can
    // be reached.
    if (NoPunchSet(ctx, g) || !Installed(ctx, g.group) || !InSizeListWithExtension(ctx, g, in.paper) || in.feed == 0)
        return false;
    const DWORD code = static_cast<DWORD>(Get(ctx, DI::PunchType));
    if (!PunchCodeAllowed(PunchRanges(ctx, g.group), code)) return false;
    // FIN4 takes no code of the fourth range, even if its variant's range bits allow it.
    if (g.group == FG::FIN4 && code >= 49) return false;
    const DWORD f = in.feed;
    const bool l = in.landscape;
    const bool notNarrow = !MdlPaperInList(g.narrowList, in.paper);
    // The first code of each range needs Match, the second and third need Cross. In the two middle
    // ranges a portrait-fed sheet must also not be in the narrow list: for code 17 and a portrait
    // sheet, portrait-fed narrow paper fails.
    switch (code) {
    case 1:
    case 49: return Match(f, l);
    case 2:
    case 3:
    case 50:
    case 51: return Cross(f, l);
    case 17:
    case 33: return (LandscapeFed(f) && l) || (PortraitFed(f) && !l && notNarrow);
    case 18:
    case 19:
    case 34:
    case 35: return (LandscapeFed(f) && !l) || (PortraitFed(f) && l && notNarrow);
    default: return false;
    }
}

// Slots 0 and 1 ask whether the source holds the paper in portrait or landscape, 2, 5 and 6 test
// the paper against lists, and 3 and 4 are punch and staple.
LONG SevenSlot(SettingsContext* ctx, const FinisherGroupRow& g, int slot, const Inputs& in) {
    switch (slot) {
    case 0:
    case 1: {
        if (Excluded(g.group, slot, in)) return 0;
        if (!Installed(ctx, g.group) || !InSizeListWithExtension(ctx, g, in.paper)) return 0;
        if (slot == 1 && MdlPaperInList(PaperList::LongPaper, in.paper)) return 0;
        // The slot number doubles as the orientation: 0 portrait, 1 landscape. Long papers have
        // already been refused for landscape.
        return MdlSourceHoldsPaper(ctx, in.paper, slot) != 0;
    }
    case 2: return MdlPaperInList(g.sizeList, in.paper);
    case 3: return PunchRule(ctx, g, in);
    case 4: return StapleRule(ctx, g, in);
    case 5: return InSizeListWithExtension(ctx, g, in.paper);
    case 6: return !MdlPaperInList(g.narrowList, in.paper);
    default: return 0;
    }
}

// Like SevenSlot but without punching; slot 0 and 1 use the plain size list, so HLT is not added,
// and stapling sits at slot 3.
LONG FourSlot(SettingsContext* ctx, const FinisherGroupRow& g, int slot, const Inputs& in) {
    switch (slot) {
    case 0:
    case 1: {
        if (Excluded(g.group, slot, in)) return 0;
        if (!Installed(ctx, g.group) || !MdlPaperInList(g.sizeList, in.paper)) return 0;
        if (slot == 1 && MdlPaperInList(PaperList::LongPaper, in.paper)) return 0;
        return MdlSourceHoldsPaper(ctx, in.paper, slot) != 0;
    }
    case 2: return MdlPaperInList(g.sizeList, in.paper);
    case 3: return StapleRule(ctx, g, in);
    default: return 0;
    }
}

// The FinBF group's six values (787-792), by offset.
LONG FinBFSlot(SettingsContext* ctx, int slot, const Inputs& in) {
    const bool installed = Installed(ctx, FG::FinBF);
    const DWORD p = in.paper;
    const bool longPaper = MdlPaperInList(PaperList::LongPaper, p);
    const bool a4OrLetter = p == PaperCode::A4 || p == PaperCode::Letter;
    // Written as lambdas so that the trays are read only for the slot that needs them.
    auto portrait = [&] { return MdlSourceHoldsPaper(ctx, p, 0) != 0; };
    auto landscape = [&] { return MdlSourceHoldsPaper(ctx, p, 1) != 0; };
    auto v787 = [&] { return installed && longPaper && portrait(); };
    auto v788 = [&] { return installed && (a4OrLetter || p == PaperCode::B5) && landscape(); };
    auto v789 = [&] { return installed && a4OrLetter && portrait(); };
    auto v790 = [&] { return installed && (a4OrLetter || longPaper) && portrait(); };
    const bool l = in.landscape;
    switch (slot) {
    case 0: return v787();
    case 1: return v788();
    case 2: return v789();
    case 3: return v790();
    case 4:
        // Does not ask whether the group is installed. B5 counts only while it lies landscape in
        // the source.
        return MdlPaperInList(PaperList::FinBFSize, p) ||
               (p == PaperCode::B5 && MdlSourceHoldsPaper(ctx, PaperCode::B5, 1) != 0);
    case 5:
        if (!installed) return 0;
        // The staple codes build on the values above: long paper counts only in portrait feed
        // (v787), A4, Letter and B5 only in landscape feed (v788).
        switch (Get(ctx, DI::StapleType)) {
        case 49:
        case 50: return v787() || v788() || v789();
        case 33: return v787() && !l;
        case 34: return v787() && l;
        // With a portrait sheet, code 65 needs long paper in portrait feed; with a landscape sheet
        // it needs v788. Codes 66 and 67 are the exact reverse.
        case 65: return (v787() && !l) || (v788() && l);
        case 66:
        case 67: return (v787() && l) || (v788() && !l);
        case 68: return v790();
        default: return 0;
        }
    default: return 0;
    }
}

// Derived values 836-839: does the source tray hold the paper of the named tray, lying
// the same way? Automatic selection stands for tray 1 except on one machine.
LONG SameAsSource(SettingsContext* ctx, DWORD namedTray) {
    DWORD paper = 0;
    DWORD orientation = 0;
    // A named tray that is no single known tray has no paper to compare: not the same.
    if (MdlGetTrayPaper(ctx, namedTray, &paper, &orientation) == 0) return 0;
    DWORD source = static_cast<DWORD>(Get(ctx, DI::DefaultSource) & 0xFFFF);
    // Without this step an automatic source would be compared with any automatic tray. The one
    // machine left out keeps that wider comparison.
    if (source == kTrayCodeAuto && MachineId(ctx) != kMachineAutoNotTray1) source = kTrayCode1;
    return MdlTrayHoldsPaperOriented(ctx, source, paper, orientation);
}

}  // namespace

LONG MdlTrayHoldsPaperOriented(SettingsContext* ctx, DWORD trayCode, DWORD paper, DWORD orientation) {
    if (ctx == nullptr) return 0;
    // TrayOrientation gives only 0 or 1, so any other nonzero argument has to be brought to 1
    // before comparing.
    const DWORD o = orientation != 0 ? 1 : 0;
    if (trayCode == kTrayCodeAuto)
        return AnyAutomaticTray(ctx, [&](const TrayRow& row) {
            return TrayPaper(ctx, row) == paper && TrayOrientation(ctx, row) == o;
        });
    // Passing false leaves out the rows meant for the paper query alone; a code without a tray
    // then gives 0.
    const TrayRow* row = SingleTray(ctx, trayCode, false);
    return row != nullptr && TrayPaper(ctx, *row) == paper && TrayOrientation(ctx, *row) == o;
}

LONG MdlTrayHoldsPaper(SettingsContext* ctx, DWORD trayCode, DWORD paper) {
    if (ctx == nullptr) return 0;
    // For automatic selection one unlocked tray with the paper is enough, whichever way it lies.
    if (trayCode == kTrayCodeAuto)
        return AnyAutomaticTray(ctx, [&](const TrayRow& row) { return TrayPaper(ctx, row) == paper; });
    const TrayRow* row = SingleTray(ctx, trayCode, false);
    return row != nullptr && TrayPaper(ctx, *row) == paper;
}

LONG MdlGetSourceFeedFlags(SettingsContext* ctx, DWORD paper) {
    if (ctx == nullptr) return 0;
    const DWORD source = static_cast<DWORD>(Get(ctx, DI::DefaultSource) & 0xFFFF);
    if (source == kTrayCodeAuto) {
        DWORD flags = 0;
        // Answering false each time makes the walk visit every eligible tray. With the paper in
        // portrait in one tray and landscape in another the flags become 1 | 2 = 3.
        AnyAutomaticTray(ctx, [&](const TrayRow& row) {
            flags |= TrayFeed(ctx, row, paper);
            return false;
        });
        return static_cast<LONG>(flags);
    }
    const TrayRow* row = SingleTray(ctx, source, false);
    return row != nullptr ? static_cast<LONG>(TrayFeed(ctx, *row, paper)) : 0;
}

LONG MdlGetTrayPaper(SettingsContext* ctx, DWORD trayCode, DWORD* paper, DWORD* orientation) {
    if (ctx == nullptr) return 0;
    // The only query that also accepts the rows reserved for it. On failure both outputs stay
    // untouched; either pointer may be null.
    const TrayRow* row = SingleTray(ctx, trayCode, true);
    if (row == nullptr) return 0;
    if (paper != nullptr) *paper = TrayPaper(ctx, *row);
    if (orientation != nullptr) *orientation = TrayOrientation(ctx, *row);
    return 1;
}

LONG MdlSourceHoldsPaper(SettingsContext* ctx, DWORD paper, DWORD orientation) {
    if (ctx == nullptr) return 0;
    const DWORD source = static_cast<DWORD>(Get(ctx, DI::DefaultSource) & 0xFFFF);
    return MdlTrayHoldsPaperOriented(ctx, source, paper, orientation);
}

// Returns 1 for portrait feed, 2 for landscape, 3 for either, and 0 when no finisher is installed,
// the paper does not fit or the staple code yields nothing.
LONG MdlGetFinishingFeed(SettingsContext* ctx) {
    if (ctx == nullptr) return 0;
    const FinisherGroupRow* decider = nullptr;
    for (const FinisherGroupRow& g : MdlFinisherGroupRows())
        if (Installed(ctx, g.group)) {
            // The first installed group in table order decides alone, so the order of the rows
            // matters when several are installed.
            decider = &g;
            break;
        }
    if (decider == nullptr) return 0;
    const FinisherGroupRow& g = *decider;
    const DWORD paper = CfgGetOutputPaperSize(ctx);
    // Only groups marked with extension accept A5 and HLT beyond their size list.
    const bool inList = g.extension ? InSizeListWithExtension(ctx, g, paper) : MdlPaperInList(g.sizeList, paper);
    if (!inList) return 0;
    const bool l = MdlIsSheetLandscape(ctx) == 1;
    // For a landscape sheet "same" is landscape feed (2) and "cross" is portrait feed (1); for a
    // portrait sheet it is the other way round.
    const LONG same = l ? 2 : 1;
    const LONG cross = l ? 1 : 2;
    // The FIN4 group has no no-punch option, so it punches regardless.
    if (g.punches && IsSet(ctx, DI::FuncSelectPunch) && !NoPunchSet(ctx, g)) {
        const DWORD code = static_cast<DWORD>(Get(ctx, DI::PunchType));
        const DWORD within = code & 0xF;
        // An unknown punch code does not end the search: the staple setting below then decides.
        const bool known = code <= (g.group == FG::FIN4 ? 35u : 51u) && within >= 1 && within <= 3;
        // Agrees with PunchRule, where the first code of a range needs Match and the others need
        // Cross.
        if (known) return within == 1 ? same : cross;
    }
    if (!IsSet(ctx, DI::FuncSelectStaple)) return 3;
    const DWORD staple = static_cast<DWORD>(Get(ctx, DI::StapleType));
    for (const FeedStapleRow& row : MdlFeedStapleRows()) {
        if (row.code != staple) continue;
        // The group's enum value is the column index, so the order of FinisherGroup and of the
        // outcome columns must stay the same.
        switch (row.outcome[static_cast<int>(g.group)]) {
        case FeedOutcome::None: return 0;
        case FeedOutcome::Free: return 3;
        case FeedOutcome::Same: return same;
        case FeedOutcome::Cross: return cross;
        case FeedOutcome::Portrait: return 1;
        }
    }
    return 0;
}

// The answer 3 leaves the feed open, so it forces neither portrait nor landscape.
LONG MdlIsForceFeedPortrait(SettingsContext* ctx) { return MdlGetFinishingFeed(ctx) == 1 ? 1 : 0; }
LONG MdlIsForceFeedLandscape(SettingsContext* ctx) { return MdlGetFinishingFeed(ctx) == 2 ? 1 : 0; }

LONG MdlGetDerivedValue(SettingsContext* ctx, WORD itemId) {
    if (ctx == nullptr || itemId < kFirstDerivedItem || itemId > kLastDerivedItem) return 0;
    // Values that do not depend on the finisher groups' inputs.
    switch (itemId) {
    case 819: return MdlIsSheetLandscape(ctx);
    case 820: case 821: case 822: case 823: case 824: case 825: case 826: {
        // Indexed by itemId - 820, so the order must follow the case labels: 820 is automatic
        // selection, 821 tray 1 and 826 the bypass.
        static constexpr WORD kSameSizeTrays[] = {kTrayCodeAuto, kTrayCode1, kTrayCode2, kTrayCode3,
                                                  kTrayCode4, kTrayCodeLct, kTrayCodeBypass};
        return MdlTrayHoldsPaper(ctx, kSameSizeTrays[itemId - 820], CfgGetOutputPaperSize(ctx));
    }
    case 827: return MdlIsForceFeedPortrait(ctx);
    case 828: return MdlIsForceFeedLandscape(ctx);
    // Turned round: the item is 1 when the query gives 0.
    case 835: return MdlGetForcedDstResolution(ctx, TRUE) == 0 ? 1 : 0;
    // Tray settings are cut to 16 bits before use, as SameAsSource does with the source, so that
    // upper bits do not spoil the code.
    case 836: return SameAsSource(ctx, static_cast<DWORD>(Get(ctx, DI::CoverInputTray) & 0xFFFF));
    case 837: return SameAsSource(ctx, static_cast<DWORD>(Get(ctx, DI::MPInputTray) & 0xFFFF));
    case 838: return SameAsSource(ctx, static_cast<DWORD>(MdlGetBackCoverInputTray(ctx) & 0xFFFF));
    case 839: return SameAsSource(ctx, static_cast<DWORD>(MdlGetChapterTray(ctx) & 0xFFFF));
    case 841: return CfgNeedsStandardSizeFit(ctx) ? 1 : 0;
    default: break;
    }
    for (const FinisherGroupRow& g : MdlFinisherGroupRows()) {
        // Computed as a signed int, so an item below the group's first one gives a negative slot
        // and is skipped instead of wrapping.
        const int slot = itemId - g.firstItem;
        // The layout fixes how many items a group covers; the ranges of the rows must not overlap,
        // as the first one that fits answers.
        const int slots = g.layout == SlotLayout::SevenSlot ? 7 : g.layout == SlotLayout::FourSlot ? 4 : 6;
        if (slot < 0 || slot >= slots) continue;
        // Read only once a group is found, so an item that belongs to none costs no tray queries.
        const Inputs in = ReadInputs(ctx);
        switch (g.layout) {
        case SlotLayout::SevenSlot: return SevenSlot(ctx, g, slot, in) ? 1 : 0;
        case SlotLayout::FourSlot: return FourSlot(ctx, g, slot, in) ? 1 : 0;
        case SlotLayout::FinBF: return FinBFSlot(ctx, slot, in) ? 1 : 0;
        }
    }
    // Items in the valid range that belong to no group end here with 0.
    return 0;
}
