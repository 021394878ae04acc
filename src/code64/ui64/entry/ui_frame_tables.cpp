// Compiled-in tables of the UI frame: the picture table, the two click-area maps of the
// printer picture and the cell sizes of the lists and combos whose items are pictures.
#include <platform/windows.h>

#include <array>

#include "entry/ui_context.h"
#include "table_ids.h"

namespace {

// The picture table is written as ranges of picture ids in table order (1087 rows: 481 of
// the string resource module first, then 606 of the bitmap module); the few rows with
// placement flags, offsets or known hit areas are listed after it. Every other row has
// flags 0, no offset and a hit area of kDefaultHit x kDefaultHit pixels.
struct IdRange {
    WORD low;
    WORD high;
};
constexpr IdRange kPictureRanges[] = {
    // String resource module.
    {6001, 6006}, {6009, 6060}, {6063, 6073}, {6082, 6159}, {6162, 6181}, {6183, 6209}, {6211, 6224},
    {6245, 6250}, {6255, 6275}, {6280, 6295}, {6300, 6315}, {6320, 6400}, {7955, 7972}, {7983, 7999},
    {8101, 8169}, {8184, 8212},
    // Bitmap resource module.
    {6401, 6411}, {6414, 6454}, {6495, 6503}, {6570, 6574}, {6581, 6582}, {6601, 6611}, {6801, 6811},
    {6821, 6826}, {6831, 6836}, {6901, 6985}, {6990, 6992}, {7001, 7008}, {7026, 7029}, {7032, 7084},
    {7200, 7205}, {7223, 7225}, {7228, 7237}, {7265, 7265}, {7323, 7337}, {7351, 7382}, {7413, 7438},
    {7445, 7453}, {7465, 7477}, {7479, 7494}, {7502, 7513}, {7555, 7556}, {7576, 7590}, {7668, 7668},
    {7689, 7698}, {7703, 7720}, {7738, 7741}, {7761, 7774}, {7781, 7781}, {7785, 7785}, {7789, 7789},
    {7793, 7844}, {7851, 7858}, {7888, 7891}, {8213, 8214}, {8220, 8289}, {8297, 8299}, {8423, 8423},
    {8917, 8917},
};

// Placement flags: 0x50 centres the picture, 0x4 copies it opaque, 0x2 draws it at its
// natural size for the composition's flush to stretch.
struct FlagRange {
    WORD low;
    WORD high;
    DWORD flags;
};
constexpr FlagRange kPictureFlags[] = {
    {6001, 6006, 0x50}, {6009, 6060, 0x50}, {6063, 6073, 0x50}, {6082, 6129, 0x50}, {6170, 6173, 0x50},
    {6909, 6930, 0x50}, {6967, 6968, 0x50}, {6977, 6977, 0x50}, {6203, 6204, 0x4},  {6205, 6208, 0x2},
};

struct Offset {
    WORD id;
    SHORT x;
    SHORT y;
};
constexpr Offset kPictureOffsets[] = {
    {6608, 69, 78},  {6609, 69, 86},  {6610, 69, 97},  {6611, 121, 73}, {6801, 95, 34},  {6803, 97, 18},
    {6804, 97, 12},  {6805, 97, 6},   {6806, 97, 0},   {6811, 95, 8},   {6821, 121, 77}, {6822, 121, 85},
    {6823, 121, 96}, {6826, 144, 67}, {6831, 59, 77},  {6832, 59, 85},  {6833, 59, 96},  {6836, 121, 67},
};

struct HitArea {
    WORD id;
    SHORT width;
    SHORT height;
};
constexpr HitArea kPictureHitAreas[] = {{6001, 108, 91}, {6205, 147, 123}, {6495, 24, 11}, {7689, 448, 224}};
constexpr SHORT kDefaultHit = 32;

constexpr size_t CountRows() {
    size_t n = 0;
    for (const IdRange& r : kPictureRanges) n += static_cast<size_t>(r.high - r.low + 1);
    return n;
}
constexpr size_t kPictureRowCount = CountRows();
static_assert(kPictureRowCount == 1087);

constexpr std::array<UiPictureRow, kPictureRowCount + 1> BuildPictureTable() {
    std::array<UiPictureRow, kPictureRowCount + 1> rows{};
    size_t at = 0;
    for (const IdRange& r : kPictureRanges) {
        for (DWORD id = r.low; id <= r.high; ++id) {
            UiPictureRow row{};
            row.pictureId = static_cast<WORD>(id);
            row.width = kDefaultHit;
            row.height = kDefaultHit;
            for (const FlagRange& f : kPictureFlags)
                if (id >= f.low && id <= f.high) row.flags = f.flags;
            for (const Offset& o : kPictureOffsets)
                if (o.id == id) {
                    row.x = o.x;
                    row.y = o.y;
                }
            for (const HitArea& h : kPictureHitAreas)
                if (h.id == id) {
                    row.width = h.width;
                    row.height = h.height;
                }
            rows[at++] = row;
        }
    }
    return rows;  // the last row stays zero: the end of the table
}
constexpr std::array<UiPictureRow, kPictureRowCount + 1> PictureTable = BuildPictureTable();

// Machine id of the click-area rows; the hit test does not look at it.
constexpr DWORD kHitMachine = 141;

// Paper trays on the printer picture.
constexpr UiPictureHitRow kTrayHits[] = {
    {kHitMachine, {70, 78, 125, 89}, 0, 2, 0, 0, nullptr},
    {kHitMachine, {70, 89, 125, 100}, Item::zdmSourceOptionType1Step, 3, 0, 0, nullptr},
    {kHitMachine, {70, 100, 125, 111}, Item::zdmSourceOptionType1Step, 5, Item::zdm1StepOptionNum, 2, nullptr},
    {kHitMachine, {124, 73, 151, 85}, Item::zdmSourceOptionTypeMulti, 8, 0, 0, nullptr},
    {0, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr},
};

// Output bins on the printer picture.
constexpr UiPictureHitRow kOutputHits[] = {
    {kHitMachine, {71, 40, 124, 50}, 0, 339, 0, 0, nullptr},
    {kHitMachine, {87, 7, 124, 14}, Item::zdmOutputOptionTypeMailbox2, 32, 0, 0, nullptr},
    {kHitMachine, {87, 15, 124, 22}, Item::zdmOutputOptionTypeMailbox2, 31, 0, 0, nullptr},
    {kHitMachine, {87, 23, 124, 30}, Item::zdmOutputOptionTypeMailbox2, 30, 0, 0, nullptr},
    {kHitMachine, {87, 31, 124, 38}, Item::zdmOutputOptionTypeMailbox2, 29, 0, 0, nullptr},
    {kHitMachine, {90, 14, 124, 37}, Item::zdmOutputOptionType14, 26, 0, 0, nullptr},
    {0, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr},
};

// The preset icon lists have cells of 108 x 107 pixels; the item pictures of the drawn
// combos are 16 x 16, those of the drawn lists and the check list 16 x 14.
#define CELL(name, w, h) {static_cast<SHORT>(Control::name), w, h}
constexpr UiCellSizeRow kCellSizes[] = {
    CELL(QXD_IDC_PRESET_ICONLIST, 108, 107),
    CELL(QXD_IDC_MAINTENANCE_ICONLIST, 108, 107),
    CELL(QXD_IDC_PRESET_CHOICE_SOURCETRAY, 16, 16),
    CELL(QXD_IDC_BASIC_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_BASIC_CHOICE_OUTPUT, 16, 16),
    CELL(QXD_IDC_EDIT_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_FINISH_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_OTHERS_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_OPTION_CHOICE_PAPERSIZE, 16, 16),
    CELL(QXD_IDC_OPTION_CHOICE_PAPERMEDIA, 16, 16),
    CELL(QXD_IDC_COVER_CHOICE_TRAY, 16, 16),
    CELL(QXD_IDC_MARK_CHOICE_TRAY, 16, 16),
    CELL(QXD_IDC_CVRMARK_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_BACKCOVER_CHOICE_TRAY, 16, 16),
    CELL(QXD_IDC_CHAPTER_CHOICE_TRAY, 16, 16),
    CELL(QXD_IDC_REVERSECOVER_CHOICE_TRAY, 16, 16),
    CELL(QXD_IDC_MASTERPRINT_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR, 16, 16),
    CELL(QXD_IDC_MASTERPRINT2_CHOICE_PRESETNAME, 16, 16),
    CELL(QXD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION, 16, 16),
    CELL(QXD_IDC_PRESET_CHOICE_OUTPUT, 16, 16),
    CELL(QXD_IDC_EDIT_CHOICE_NUP_TYPE, 16, 14),
    CELL(QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, 16, 14),
    CELL(QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, 16, 14),
    CELL(QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, 16, 14),
    CELL(QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, 16, 14),
    CELL(QXD_IDC_OPTION_CHOICE_OPTION, 16, 14),
    CELL(QXD_IDC_OPTION_CHOICE_SOURCE, 16, 14),
    CELL(QXD_IDC_FREESIZE_CHOICE_ENTRY, 16, 14),
    CELL(QXD_IDC_TTF_CHOICE_DEVICEFONT, 16, 14),
    CELL(QXD_IDC_TTF_CHOICE_TTF, 16, 14),
    CELL(QXD_IDC_SAVE_USER_CHOICE_USER_TYPE, 16, 14),
    CELL(QXD_IDC_CHAPTER_CHOICE_CHAPTER, 16, 14),
    CELL(QXD_IDC_CVRMARK_CHOICE_CHAPTERLIST, 16, 14),
    CELL(QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, 16, 14),
    CELL(QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE, 16, 14),
    CELL(QXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND, 16, 14),
    CELL(QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND, 16, 14),
    CELL(QXD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND, 16, 14),
    CELL(QXD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND, 16, 14),
    CELL(QXD_IDC_HIDDEN_FUNC, 16, 14),
    {0, 0, 0},
};
#undef CELL

}  // namespace

const UiPictureRow* UiGetPictureTable() { return PictureTable.data(); }

const UiPictureRow* UiFindPictureRow(WORD pictureId) {
    if (pictureId == 0) return nullptr;
    for (const UiPictureRow* row = PictureTable.data(); row->pictureId != 0; ++row)
        if (row->pictureId == pictureId) return row;
    return nullptr;
}

const UiPictureHitRow* UiGetPictureHitTableA(int) { return kTrayHits; }
const UiPictureHitRow* UiGetPictureHitTableB(int) { return kOutputHits; }

const UiCellSizeRow* UiGetControlMetricTable() { return kCellSizes; }
