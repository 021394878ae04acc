// The compiled-in ModelRecord, field by field in its slot order (the designated
// initialisers make the compiler check that order).
#include "qsvl/model_record.h"

namespace {

// The printer models this driver build serves. A driver name is matched against
// these names exactly; none of them carries a feature bit.
constexpr ModelVariant kModelVariants[kModelVariantCount] = {
    {u"QSVL C3520", 0, 0},
    {u"QSVL C4525", 0, 0},
    {u"QSVL C5535", 0, 0},
    {u"QSVL C6545", 0, 0},
    {u"QSVL M4020", 0, 0},
    {u"QSVL M5030", 0, 0},
};

// Pairs the array with its length, so a reader of the record needs only one pointer.
// kModelVariantCount also sizes the array: a surplus row fails to compile, but a missing one would
// leave a zeroed entry with a null name inside the count.
constexpr ModelVariantList kModelVariantList = {kModelVariantCount, kModelVariants};

}  // namespace

// Constant data in static storage, so its strings and the variant list live as long as the module.
// Some values belong together and should change together: paper size 9 is Windows' DMPAPER_A4 and
// matches the form name "A4", and both copy limits are 999. Each default must also stay inside its
// range, as scale 100 does in 1 to 1000.
const ModelRecord g_modelRecord = {
    .defaultSpecVersion = 0x0401,
    .defaultDriverVersion = 0x0400,
    .settingsIniName = u"QXDRV.ini",
    .outputLibraryName = u"QXSPOOL.DLL",
    .defaultFields = 0x7F03,
    .maxCopies = 999,
    .unused7 = 1,
    .unused8 = 4,
    .landscapeRotation = 90,
    .fallbackResolution = 600,
    .unused11 = 0,
    .defaultOrientation = 1,
    .defaultPaperSize = 9,
    .defaultPaperLength = 0,
    .defaultPaperWidth = 0,
    .defaultScale = 100,
    .defaultCopies = 1,
    .defaultDefaultSource = 7,
    .defaultPrintQuality = 600,
    .defaultColor = 2,
    .defaultDuplex = 1,
    .defaultYResolution = 600,
    .defaultTTOption = 3,
    .defaultCollate = 0,
    .defaultFormName = u"A4",
    .defaultICMMethod = 1,
    .defaultICMIntent = 1,
    .defaultMediaType = 1,
    .defaultDitherType = 1,
    .scaleMin = 1,
    .scaleMax = 1000,
    .copiesMin = 1,
    .copiesMax = 999,
    .privateSignature = kPrivateDevmodeSignature,
    .unused35 = 0,
    .privateVersion = 322,
    .machineId = 141,
    .driverType = 1,
    .defaultOutputResolutionX = 600,
    .defaultOutputResolutionY = 600,
    .defaultLanguageId = 1,
    .defaultDisplayLanguageId = 1,
    .defaultDisplayUnit = 1,
    .unused44 = 1,
    .defaultExtPrintArea = 0,
    .qsvlVersion = 16,
    .unused47 = 32,
    .cdcVersionText = u"01.00",
    .qpjlVersionText = u"01.00",
    .fallbackDriverName = u"US",
    .unusedText51 = u"",
    .modelDataIniName = u"QXDRV2.ini",
    .auxLibraryName = u"QXAUX.dll",
    .settingsServicesLibraryName = u"qsvlexc.dll",
    .unused55 = nullptr,
    .dataLibraryName = u"QXDATA64.dll",
    .unusedText57 = u"",
    .driverVersionText = u"7.60",
    .settingsFileVersion = 322,
    .customWidthMin = 4250,
    .customWidthMax = 14412,
    .customLengthMin = 6992,
    .customLengthMax = 21590,
    .installerIniName = u"QXINST.INI",
    .modelVariants = &kModelVariantList,
};

// Hands out the address of the one shared record, not a copy, so callers must neither write to it
// nor free it. A plain structure copy of it still points at the same strings and variant list.
const ModelRecord* CfgGetModelRecordTemplate() { return &g_modelRecord; }
