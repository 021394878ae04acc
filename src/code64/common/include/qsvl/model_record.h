// The ModelRecord: the compiled-in configuration of the printer model that this
// driver build serves (defaults and limits of the public device-mode fields, the
// private part's signature and version, file names of the INIs and libraries, the
// custom paper size limits and the list of model variants).
//
// The record is 65 pointer-size slots in a fixed order. Numbers are read as 32-bit
// values (the low 16 bits where a 16-bit device-mode field takes them), texts are
// wide strings. Every context holds its own copy; neither copy is ever written.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

// One model variant: the trade name a driver name is matched against (exact
// comparison) and the feature word that the match gives the context.
struct ModelVariant {
    LPCWSTR name;
    LONG_PTR reserved;
    DWORD featureWord;
};
static_assert(sizeof(ModelVariant) == 24);

struct ModelVariantList {
    WORD count;
    const ModelVariant* entries;
};
static_assert(sizeof(ModelVariantList) == 16);

// Signature of the private device-mode part: the bytes "priv" read as one
// little-endian 32-bit word.
constexpr LONG_PTR kPrivateDevmodeSignature =
    LONG_PTR{'p'} | (LONG_PTR{'r'} << 8) | (LONG_PTR{'i'} << 16) | (LONG_PTR{'v'} << 24);

struct ModelRecord {
    LONG_PTR defaultSpecVersion;          //  1 dmSpecVersion
    LONG_PTR defaultDriverVersion;        //  2 dmDriverVersion
    LPCWSTR settingsIniName;              //  3 per-printer settings INI, zdmIniFileName
    LPCWSTR outputLibraryName;            //  4 outside output library
    LONG_PTR defaultFields;               //  5 dmFields
    LONG_PTR maxCopies;                   //  6 copies capability when the model gives no range
    LONG_PTR unused7;                     //  7
    LONG_PTR unused8;                     //  8
    LONG_PTR landscapeRotation;           //  9 orientation capability
    LONG_PTR fallbackResolution;          // 10 resolution capability without a model list
    LONG_PTR unused11;                    // 11
    LONG_PTR defaultOrientation;          // 12
    LONG_PTR defaultPaperSize;            // 13
    LONG_PTR defaultPaperLength;          // 14
    LONG_PTR defaultPaperWidth;           // 15
    LONG_PTR defaultScale;                // 16
    LONG_PTR defaultCopies;               // 17
    LONG_PTR defaultDefaultSource;        // 18 dmDefaultSource
    LONG_PTR defaultPrintQuality;         // 19
    LONG_PTR defaultColor;                // 20
    LONG_PTR defaultDuplex;               // 21
    LONG_PTR defaultYResolution;          // 22
    LONG_PTR defaultTTOption;             // 23
    LONG_PTR defaultCollate;              // 24
    LPCWSTR defaultFormName;              // 25
    LONG_PTR defaultICMMethod;            // 26
    LONG_PTR defaultICMIntent;            // 27
    LONG_PTR defaultMediaType;            // 28
    LONG_PTR defaultDitherType;           // 29
    LONG_PTR scaleMin;                    // 30
    LONG_PTR scaleMax;                    // 31
    LONG_PTR copiesMin;                   // 32
    LONG_PTR copiesMax;                   // 33
    LONG_PTR privateSignature;            // 34 kPrivateDevmodeSignature
    LONG_PTR unused35;                    // 35
    LONG_PTR privateVersion;              // 36 required private-part version
    LONG_PTR machineId;                   // 37 zdmMachineID
    LONG_PTR driverType;                  // 38 zdmDriverType
    LONG_PTR defaultOutputResolutionX;    // 39
    LONG_PTR defaultOutputResolutionY;    // 40
    LONG_PTR defaultLanguageId;           // 41 zdmLanguageID
    LONG_PTR defaultDisplayLanguageId;    // 42 zdmDspLanguageID
    LONG_PTR defaultDisplayUnit;          // 43 zdmDspUnit
    LONG_PTR unused44;                    // 44
    LONG_PTR defaultExtPrintArea;         // 45 zdmExtPrintArea
    LONG_PTR qsvlVersion;                 // 46 zdmQSVLVer
    LONG_PTR unused47;                    // 47
    LPCWSTR cdcVersionText;               // 48 zdmiCDCVerStr
    LPCWSTR qpjlVersionText;              // 49 zdmiQPJLVerStr
    LPCWSTR fallbackDriverName;           // 50
    LPCWSTR unusedText51;                 // 51
    LPCWSTR modelDataIniName;             // 52
    LPCWSTR auxLibraryName;               // 53
    LPCWSTR settingsServicesLibraryName;  // 54 the library the user-interface driver loads
    LPCWSTR unused55;                     // 55 none
    LPCWSTR dataLibraryName;              // 56 read by the user-interface set-up
    LPCWSTR unusedText57;                 // 57
    LPCWSTR driverVersionText;            // 58 wdmDriverVersion, model cache version check
    LONG_PTR settingsFileVersion;         // 59
    LONG_PTR customWidthMin;              // 60 master units (1/1200 inch)
    LONG_PTR customWidthMax;              // 61
    LONG_PTR customLengthMin;             // 62
    LONG_PTR customLengthMax;             // 63
    LPCWSTR installerIniName;             // 64
    const ModelVariantList* modelVariants;  // 65
};
static_assert(sizeof(ModelRecord) == 65 * sizeof(void*), "the ModelRecord is 65 pointer-size slots");

// Slot of a field, counted from 1 as the record's order numbers them.
#define QSVL_MODEL_RECORD_SLOT(field) (offsetof(ModelRecord, field) / sizeof(void*) + 1)
static_assert(QSVL_MODEL_RECORD_SLOT(defaultFields) == 5);
static_assert(QSVL_MODEL_RECORD_SLOT(defaultOrientation) == 12);
static_assert(QSVL_MODEL_RECORD_SLOT(defaultFormName) == 25);
static_assert(QSVL_MODEL_RECORD_SLOT(privateSignature) == 34);
static_assert(QSVL_MODEL_RECORD_SLOT(cdcVersionText) == 48);
static_assert(QSVL_MODEL_RECORD_SLOT(settingsServicesLibraryName) == 54);
static_assert(QSVL_MODEL_RECORD_SLOT(driverVersionText) == 58);
static_assert(QSVL_MODEL_RECORD_SLOT(customWidthMin) == 60);
static_assert(QSVL_MODEL_RECORD_SLOT(modelVariants) == 65);
#undef QSVL_MODEL_RECORD_SLOT

// Number of entries of the compiled-in model-variant list.
constexpr WORD kModelVariantCount = 6;

extern const ModelRecord g_modelRecord;

// The compiled-in ModelRecord, the template of every context's copy.
const ModelRecord* CfgGetModelRecordTemplate();
