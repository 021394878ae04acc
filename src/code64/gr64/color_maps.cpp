// Colour-rendering map selection.
#include "color_maps.h"

#include <cstdio>
#include <new>

#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "qsvl/model_record.h"
#include "qsvl/model.h"
#include "job_pjl.h"
#include "qsvl/session.h"

namespace {

constexpr LONG kMatchingOff = 131;
constexpr LONG kMediaTypeSpecial = 2;  // the media type that takes maps 3 and 4
constexpr int kDriverDirBytes = 260;

LONG Setting(SettingsContext* settings, WORD id) { return static_cast<LONG>(CfgGetItemValue(settings, id)); }

// Colour matching values that take the first map of a pair.
bool IsFirstMapValue(LONG c) { return c == 1 || c == 128 || c == 130; }

}  // namespace

ColorMapObject GrColorMapObjectOf(SHORT subKey) {
    if (subKey == 0) return kMapObjectText;
    if (subKey == 1 || subKey == 2) return kMapObjectLine;
    return kMapObjectImage;
}

int GrSelectColorMap(SettingsContext* settings, ColorMapObject object) {
    if (settings == nullptr || Setting(settings, Item::zdmMachineTypeColor) == 0) return 0;
    const WORD perObject = object == kMapObjectText   ? Item::wdmColorMatchingText
                           : object == kMapObjectLine ? Item::wdmColorMatchingLine
                                                      : Item::wdmColorMatchingImage;
    LONG c = Setting(settings, Item::zdmColorMatchingMode);
    // In adjust mode 1 the object's own matching value replaces the common one. In other modes
    // text and line art keep the common value, while an image turns any value but 0 and 1 into 2,
    // so 131 switches text and line art off but still gives images a map.
    if (Setting(settings, Item::zdmAdjustMode) == 1)
        c = Setting(settings, perObject);
    else if (object == kMapObjectImage && c != 0 && c != 1)
        c = 2;
    if (c == 0 || c == kMatchingOff) return 0;
    const bool special = Setting(settings, Item::zdmMediaType) == kMediaTypeSpecial;
    // The matching value picks the first or second map of a pair, and the special media type moves
    // on to maps 3 and 4: value 128 gives 1, or 1 + 2 = 3 on that media.
    return (IsFirstMapValue(c) ? 1 : 2) + (special ? 2 : 0);
}

std::string GrColorMapFileName(LONG_PTR machineId, int map) {
    char name[16];
    // Only the last three digits of the id count, so 1141 gives 141, and a negative id gives 000.
    // With the map held to one digit, the name is 12 characters and fits the buffer.
    const unsigned family = static_cast<unsigned>(machineId < 0 ? 0 : machineId % 1000);
    std::snprintf(name, sizeof name, "QV%03uCM%d.vcm", family, map < 0 || map > 9 ? 0 : map);
    return name;
}

BOOL GrWriteColorMapPath(SettingsContext* settings, const ItemDescriptor*, ULONG_PTR, const ModelNode* node,
                         TemplateSink* sink) {
    if (settings == nullptr || node == nullptr) return TRUE;
    const int map = GrSelectColorMap(settings, GrColorMapObjectOf(MdlNodeVariant(node)));
    if (map == 0) return TRUE;
    // An allocation failure ends here, and the setting still counts as handled.
    try {
        const LONG_PTR machine = settings->modelRecord != nullptr ? settings->modelRecord->machineId : 0;
        std::string path = GrWideToAnsi(CfgGetDriverDir(settings), kDriverDirBytes);
        path += GrColorMapFileName(machine, map);
        if (path.size() > kDriverDirBytes) return TRUE;  // no room for the whole path: no line
        GrAppendOutsideValue(MdlNodeOptionCommand(node), path.c_str(), sink);
    } catch (const std::bad_alloc&) {
    }
    return TRUE;
}
