// The table of fixed choices: {setting, stored code, caption string}. The name tables give the
// copy-protection settings no value names, so the model cannot list their choices; it bounds
// them with a number node instead, and the texts come from the string module. The codes are
// those the copy-guard preview and the printer read: colour 0 black and 4-6 the secondary
// colours (as the stamp colours code them), positions as the preview places them (any code
// not in its table, such as 1, is the top left), font styles 0-3 regular, bold, italic and
// both, tile masks 1-4 (0 is no mask and is set by the masking pattern's box, not chosen).
// A tile mask's row shows its pattern's picture beside the name.
#include "controls/fixed_choices.h"

#include <iterator>

#include "controls/scroll_kinds.h"
#include "table_ids.h"

namespace {

struct FixedChoice {
    WORD item;
    WORD value;
    WORD caption;
    WORD picture;  // the picture drawn beside the caption in a picture list (0: none)
};

constexpr WORD kMaskDots = 13141;
constexpr WORD kMaskLines = 13142;
constexpr WORD kMaskWaves = 13143;
constexpr WORD kMaskChecks = 13144;
// The masking patterns' pictures in the bitmap module: dots, lines, waves, checks.
constexpr WORD kMaskDotsPicture = 6921;
constexpr WORD kMaskLinesPicture = 6922;
constexpr WORD kMaskWavesPicture = 6923;
constexpr WORD kMaskChecksPicture = 6924;

constexpr FixedChoice kFixedChoices[] = {
    {Item::zdmCopyProtectColor, 0, Resource::IDS_STAMP_COLOR_BLACK},
    {Item::zdmCopyProtectColor, 4, Resource::IDS_STAMP_COLOR_CYAN},
    {Item::zdmCopyProtectColor, 5, Resource::IDS_STAMP_COLOR_MAGENTA},
    {Item::zdmCopyProtectColor, 6, Resource::IDS_STAMP_COLOR_YELLOW},
    {Item::zdmCopyProtectTileMask, 1, kMaskDots, kMaskDotsPicture},
    {Item::zdmCopyProtectTileMask, 2, kMaskLines, kMaskLinesPicture},
    {Item::zdmCopyProtectTileMask, 3, kMaskWaves, kMaskWavesPicture},
    {Item::zdmCopyProtectTileMask, 4, kMaskChecks, kMaskChecksPicture},
    {Item::zdmCopyProtectPosi, 0, Resource::IDS_STAMP_POS_CENTER},
    {Item::zdmCopyProtectPosi, 1, Resource::IDS_STAMP_POS_TL},
    {Item::zdmCopyProtectPosi, 2, Resource::IDS_STAMP_POS_TC},
    {Item::zdmCopyProtectPosi, 4, Resource::IDS_STAMP_POS_TR},
    {Item::zdmCopyProtectPosi, 8, Resource::IDS_STAMP_POS_BL},
    {Item::zdmCopyProtectPosi, 16, Resource::IDS_STAMP_POS_BC},
    {Item::zdmCopyProtectPosi, 32, Resource::IDS_STAMP_POS_BR},
    {Item::zdmCopyProtectFontStyle, 0, Resource::IDS_STAMP_FONTSTYLE_NORMAL},
    {Item::zdmCopyProtectFontStyle, 1, Resource::IDS_STAMP_FONTSTYLE_BOLD},
    {Item::zdmCopyProtectFontStyle, 2, Resource::IDS_STAMP_FONTSTYLE_ITALIC},
    {Item::zdmCopyProtectFontStyle, 3, Resource::IDS_STAMP_FONTSTYLE_BOLDITALIC},
};

WORD ItemOf(const ControlEntry* entry) { return entry != nullptr && entry->item != nullptr ? entry->item->id : 0; }

}  // namespace

bool UiHasFixedChoices(WORD itemId) {
    if (itemId == 0) return false;
    for (const FixedChoice& c : kFixedChoices)
        if (c.item == itemId) return true;
    return false;
}

std::vector<DWORD> UiFixedChoiceValues(const ControlEntry* entry) {
    std::vector<DWORD> values;
    const WORD item = ItemOf(entry);
    LONG minimum = 0;
    LONG maximum = -1;
    if (!UiHasFixedChoices(item) || !UiEntryRange(entry, &minimum, &maximum)) return values;
    for (const FixedChoice& c : kFixedChoices)
        if (c.item == item && c.value >= minimum && c.value <= maximum) values.push_back(c.value);
    return values;
}

DWORD UiChoiceCaption(const ControlEntry* entry, DWORD value) {
    const WORD item = ItemOf(entry);
    for (const FixedChoice& c : kFixedChoices)
        if (c.item == item && item != 0 && c.value == value) return c.caption;
    return value;
}

DWORD UiChoicePicture(const ControlEntry* entry, DWORD value) {
    const WORD item = ItemOf(entry);
    if (item == 0 || !UiHasFixedChoices(item)) return value;
    for (const FixedChoice& c : kFixedChoices)
        if (c.item == item && c.value == value) return c.picture;
    return 0;
}
