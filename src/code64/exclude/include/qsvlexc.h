/* qsvlexc: the settings services that outside programs (print managers, job tickets,
 * set-up tools) call to read and change a printer's settings without a user interface.
 *
 * Plain C. Every export takes 8-bit text in the system code page. Records cross this
 * boundary with the exact layouts below (little-endian, packed as stated); the sizes and
 * offsets are checked at compile time.
 */
#ifndef QSVLEXC_H
#define QSVLEXC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Interface frame: levels, sessions, last-error codes ---- */

/* ---- Status items: records and exports ---- */

/* -- Paper, layout, finishing, colour, quality, settings-file, preset and
 *    driver-information records (status ids below). Fields are uint32 unless the
 *    record says otherwise; "unused" bytes are neither read nor written. -- */

#define QSVL_STATUS_SETTINGS_FILE   1u
#define QSVL_STATUS_PAPER           7u
#define QSVL_STATUS_OUTPUT_PAPER    8u
#define QSVL_STATUS_SCALING         11u
#define QSVL_STATUS_NUP             14u
#define QSVL_STATUS_DUPLEX          15u
#define QSVL_STATUS_SHIFT           18u
#define QSVL_STATUS_SORT            19u
#define QSVL_STATUS_STAPLE          20u
#define QSVL_STATUS_PUNCH           21u
#define QSVL_STATUS_ROTATION        28u
#define QSVL_STATUS_RESOLUTION      34u
#define QSVL_STATUS_PLANES          35u
#define QSVL_STATUS_COLOUR_MODE     39u
#define QSVL_STATUS_BRIGHTNESS      40u
#define QSVL_STATUS_CONTRAST        41u
#define QSVL_STATUS_SATURATION      42u
#define QSVL_STATUS_COLOUR_BALANCE  43u
#define QSVL_STATUS_COLOUR_REVISION 46u
#define QSVL_STATUS_HEADER_FOOTER   47u
#define QSVL_STATUS_DRIVER_INFO     50u
#define QSVL_STATUS_FOLD            51u
#define QSVL_STATUS_PRESET          56u
#define QSVL_STATUS_MANUAL_TRAY     58u
#define QSVL_STATUS_LOAD_SHARE      61u
#define QSVL_STATUS_INDEX_ROTATION  62u
#define QSVL_STATUS_TRAY_PAPER      63u
#define QSVL_STATUS_EDGE_CORNER     68u
#define QSVL_STATUS_MARGIN_OVERLAP  69u
#define QSVL_STATUS_CROP_MARKS      70u
#define QSVL_STATUS_CREEP_MARGIN    71u
#define QSVL_STATUS_FOLDING         79u
#define QSVL_STATUS_QUALITY_MACRO   262u
#define QSVL_STATUS_TONER_SAVE      264u
#define QSVL_STATUS_ICM_INTENT      267u
#define QSVL_STATUS_COLOUR_MATCHING 269u

/* Paper (7) and output paper (8). Width and length in display units (0.1 mm with the
 * metric unit setting, else 0.01 inch). Paper 256 and output 448 are custom sizes;
 * output 1024 is "same as the paper". SET of a custom paper whose length is below its
 * width swaps the two in the caller's record. */
typedef struct QsvlPaperRecord {
    uint32_t version;
    uint32_t size;
    uint32_t width;
    uint32_t length;
    uint32_t orientation;  /* custom-size orientation: 7 from version 2, 8 from version 3 */
    uint8_t unused[12];
} QsvlPaperRecord;

/* The 32-byte records of one group of values, with the function switch at 28 where the
 * item has one (a SET with switch word 0 turns the function off). Fields by id:
 *   11 scaling:     a type, b horizontal scale, c vertical scale, d centring (version 2), switch
 *   14 N-up:        a type, b separator line (version 2), switch
 *   15 duplex:      a type, b odd-page margin, c even-page margin (0.1 mm), switch
 *   18 shift:       a direction, b shift X, c shift Y (0.1 mm); switch written by GET only as is
 *   19 sorting:     a sort type, b separation sheet, c separation cycle (version 2), switch
 *   20, 21, 51:     a staple, punch or fold type, switch
 *   28 rotation:    a rotation, b mode (version 2), c N-up layout, d book layout (version 3)
 *   34 resolution:  a the resolution code (low 16 bits) or dots per inch
 *   35 planes:      a cyan, b magenta, c yellow, d black plane in use
 *   58 manual tray: a orientation switch, b orientation
 *   61 load share:  a load-share mode
 *   62 index:       a 0 off, 1 index rotation, 2 index rotation with shift print
 *   68 edge corner: a corner position, switch = on/off
 *   69 overlap:     a margin overlap
 *   70 crop marks:  a crop marks, b crop marks on the first page
 *   71 creep:       a inside, b outside creep margin (0.1 mm)
 *   79 folding:     a folding type (255 off), b sub-type, c bit 0 folding punch, bit 1 folding corner
 *   262 quality:    a print macro, b balance macro, c user print macro, switch = use of the user macro
 *   264 toner save: a toner save, switch */
typedef struct QsvlGroupRecord {
    uint32_t version;
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
    uint8_t unused[8];
    uint32_t switchWord;
} QsvlGroupRecord;

/* Colour adjustments (39 colour mode, 40 brightness, 41 contrast, 42 saturation,
 * 46 colour revision, 267 ICM intent, 269 colour-matching mode). SET takes value; GET
 * answers the base setting in value and its text, line-art and image variants. */
typedef struct QsvlColourAdjustRecord {
    uint32_t version;
    uint8_t unused1[4];
    int16_t value;
    int16_t text;
    int16_t line;
    int16_t image;
    uint8_t unused2[16];
} QsvlColourAdjustRecord;

/* Colour balance (43): SET takes rgb; GET answers the base settings in rgb and the
 * variants per object (text, line art, image), each red, green, blue. */
typedef struct QsvlColourBalanceRecord {
    uint32_t version;
    uint8_t unused[4];
    int16_t rgb[3];
    int16_t objects[3][3];
} QsvlColourBalanceRecord;

/* Header and footer (47): 104 bytes at version 1, 108 at version 2. */
#define QSVL_HF_DATE 0x1u
#define QSVL_HF_PAGE 0x2u
#define QSVL_HF_TEXT 0x4u
typedef struct QsvlHeaderFooterRecord {
    uint32_t version;
    uint32_t parts;          /* QSVL_HF_* bits */
    char fontName[32];
    uint32_t fontSize;
    uint32_t datePosition;
    uint32_t dateFormat;
    uint32_t pagePosition;
    uint32_t pageFormat;
    uint32_t textPosition;
    uint32_t textFormat;     /* 2: the text below */
    char text[33];
    uint8_t unused[3];
    uint32_t printOrder;     /* version 2 */
} QsvlHeaderFooterRecord;

/* Tray paper (63, GET only): the caller names the tray by its paper-source value. */
typedef struct QsvlTrayPaperRecord {
    uint32_t version;
    uint32_t tray;
    uint32_t paper;
    uint32_t orientation;
    uint32_t media;
    uint32_t lock;
    int32_t rects[2][4];     /* always 0 */
} QsvlTrayPaperRecord;

/* Settings file (1) and preset (56, version 2 only). Comments come back with CR LF
 * line breaks. The preset number is 1-based; 0 names the current preset on GET. */
typedef struct QsvlSettingsFileRecord {
    uint32_t version;
    char path[260];          /* absolute path of a settings file (status 1) */
    char name[37];
    char comment[513];
    uint8_t unused1[2];
    uint32_t presetNumber;
    uint8_t unused2[4];
} QsvlSettingsFileRecord;

/* Driver information (50), by sub-code. Sub-code 248 (the punch option's value names,
 * NUL-separated with a final NUL): mode 0 answers the needed size in bufferSize; mode 1
 * writes the names to the buffer whose full 64-bit address the caller splits into
 * namesBufferLow and namesBufferHigh (the record keeps 4-byte alignment), whose size in
 * bytes the caller puts in bufferSize; a buffer below the needed size is refused with
 * nothing written. */
#define QSVL_DRVINFO_VERSIONS      0u
#define QSVL_DRVINFO_USER_CODE     246u
#define QSVL_DRVINFO_COPY_STAMP    247u
#define QSVL_DRVINFO_PUNCH_NAMES   248u
#define QSVL_DRVINFO_INDEX_ROTATION 249u
#define QSVL_DRVINFO_REVERSE_COVER 250u
#define QSVL_DRVINFO_SCALE_CENTRE  251u
#define QSVL_DRVINFO_CHAPTERS      252u
#define QSVL_DRVINFO_BACK_COVER    253u
#define QSVL_DRVINFO_JOB_BINDER    254u
#define QSVL_DRVINFO_TRACKING_ID   256u
typedef struct QsvlDriverInfoRecord {
    uint32_t version;
    uint32_t subCode;
    union {
        char driverVersion[32];  /* sub-code 0 */
        struct {
            uint8_t unused[16];
            uint32_t value;      /* sub-codes 246-254; the mode of 248 */
            uint32_t bufferSize; /* sub-code 248; sub-code 246 GET: 1 when a user code is stored */
            uint32_t namesBufferLow;  /* sub-code 248 mode 1: address of the caller's */
            uint32_t namesBufferHigh; /* buffer, low and high 32 bits */
        } v;
    } u;
    char text[260];          /* settings-core version (0), user code (246 SET; GET leaves it
                                empty: the code is a secret), tracking id (256) */
} QsvlDriverInfoRecord;

#if defined(__cplusplus)
#define QSVL_STATIC_ASSERT static_assert
#else
#define QSVL_STATIC_ASSERT _Static_assert
#endif
QSVL_STATIC_ASSERT(sizeof(QsvlPaperRecord) == 32, "paper record");
QSVL_STATIC_ASSERT(sizeof(QsvlGroupRecord) == 32 && offsetof(QsvlGroupRecord, switchWord) == 28, "group record");
QSVL_STATIC_ASSERT(sizeof(QsvlColourAdjustRecord) == 32 && offsetof(QsvlColourAdjustRecord, value) == 8 &&
                   offsetof(QsvlColourAdjustRecord, image) == 14, "colour adjustment record");
QSVL_STATIC_ASSERT(sizeof(QsvlColourBalanceRecord) == 32 && offsetof(QsvlColourBalanceRecord, objects) == 14,
                   "colour balance record");
QSVL_STATIC_ASSERT(sizeof(QsvlHeaderFooterRecord) == 108 && offsetof(QsvlHeaderFooterRecord, fontSize) == 40 &&
                   offsetof(QsvlHeaderFooterRecord, text) == 68 && offsetof(QsvlHeaderFooterRecord, printOrder) == 104,
                   "header and footer record");
QSVL_STATIC_ASSERT(sizeof(QsvlTrayPaperRecord) == 56 && offsetof(QsvlTrayPaperRecord, rects) == 24, "tray paper record");
QSVL_STATIC_ASSERT(sizeof(QsvlSettingsFileRecord) == 824 && offsetof(QsvlSettingsFileRecord, name) == 264 &&
                   offsetof(QsvlSettingsFileRecord, comment) == 301 &&
                   offsetof(QsvlSettingsFileRecord, presetNumber) == 816, "settings file record");
QSVL_STATIC_ASSERT(sizeof(QsvlDriverInfoRecord) == 300 && offsetof(QsvlDriverInfoRecord, u.v.value) == 24 &&
                   offsetof(QsvlDriverInfoRecord, u.v.bufferSize) == 28 &&
                   offsetof(QsvlDriverInfoRecord, u.v.namesBufferLow) == 32 && offsetof(QsvlDriverInfoRecord, text) == 40,
                   "driver information record");
#undef QSVL_STATIC_ASSERT

/* ---- Capability items, the all-capabilities record ---- */

/* QSVLDrvGetCaps(session, id, buffer): what the printer of a session offers.
 *   id 0                      the supported status ids as a bitmap (bit of id i: byte
 *                             (i-1)/8, mask 0x80 >> ((i-1)%8)); answers its size in bytes
 *                             (32 below API level 6, else 64), fills that many bytes.
 *   QSVL_CAPS_BUILD_ALL       gathers every capability into one QSVLAllCapsRecord;
 *                             answers a handle (0 on failure), see below.
 *   QSVL_CAPS_FREE_ALL        frees the record of the handle passed as the buffer
 *                             argument ((void*)(uintptr_t)handle; 0 allowed); answers 1.
 *   a served capability id    its answer: a value, or the number of elements written.
 *   any other id              0.   Session id 0 or unknown: -1.
 * The call has no buffer size: ask first with a null buffer, then pass a buffer of at
 * least count x the id's element size (list ids), or the pair's size (pair
 * ids 13, 14, 20, 21: 4 bytes; 124, 125: 8 bytes). */
#define QSVL_CAPS_STATUS_BITMAP 0u
#define QSVL_CAPS_BUILD_ALL 0x80000001u
#define QSVL_CAPS_FREE_ALL 0x80000002u
#define QSVL_CAPS_MACHINE_COLOR 0x30000u

int32_t QSVLDrvGetCaps(uint32_t session, uint32_t id, void* buffer);

/* ---- Device-mode export and quality data ---- */

/* ---- Constraint service and PJL SET lines ---- */

/* An exclusive handle on a printer: a command base (a block of "@PJL SET" lines, each
 * ended by CR LF, the block ended by a NUL) fixes a job's settings; updates change one
 * variable at a time and answer the change list (the other variables the printer's rules
 * changed in consequence). Opaque to the caller. */
typedef struct ExcHandle ExcHandle;

/* Results. For the exports that set, 1 means a change list is pending; for the exports
 * that answer text, 1 means the buffer is too small (nothing is written). */
#define EXC_RESULT_OK 0
#define EXC_RESULT_CHANGED 1
#define EXC_RESULT_TOO_SMALL 1
#define EXC_RESULT_FAILED (-1)
#define EXC_RESULT_BASE_REJECTED (-2)

/* ExcGetWaterMarkList kinds. */
#define EXC_STAMP_TEXT 0
#define EXC_STAMP_IMAGE 1

/* ExcGetDriverDevmode: the one mode (the model's defaults) and the size it answers. */
#define EXC_DEVMODE_DEFAULTS 1
#define EXC_DRIVER_DEVMODE_SIZE 1172

/* Output buffers: the caller passes the buffer's size, the buffer and a pointer (may be
 * null) that receives the needed size, every NUL counted. A size of 0 or a null buffer
 * asks for the needed size; a buffer smaller than that answers 1 and nothing is written.
 * Lists are NUL-separated elements followed by one more NUL. A negative size counts as 0.
 * Values of SET lines are tokens without blanks, control bytes or stray double quotes,
 * at most 271 bytes; a line that breaks these rules is malformed. */
ExcHandle* ExcGetExclusive(const char* printerName);
void ExcFreeExclusive(ExcHandle* handle);
/* 0 accepted without changes; 1 accepted, change list pending; -1 failure (also a
 * malformed line); -2 base rejected (empty, or paper size, orientation, output paper size
 * or tray missing). */
int32_t ExcSetCommandBase(ExcHandle* handle, const char* base, int32_t* changeLength);
int32_t ExcGetCommandBase(ExcHandle* handle, int32_t size, char* buffer, int32_t* length);
/* One "@PJL SET" line. 0 nothing changed or line ignored; 1 change list pending; -1
 * failure or malformed line. */
int32_t ExcUpdateCommand(ExcHandle* handle, const char* line, int32_t* changeLength);
/* The pending change list, read once. */
int32_t ExcGetCommandChange(ExcHandle* handle, int32_t size, char* buffer, int32_t* length);
/* The values a command variable may take (onlyAvailable: only those that change nothing
 * else of the base). */
int32_t ExcGetCommandValue(ExcHandle* handle, const char* name, int32_t onlyAvailable, int32_t size, char* buffer,
                           int32_t* length);
int32_t ExcGetPrinterOption(ExcHandle* handle, const char* name, int32_t size, char* buffer, int32_t* length);
int32_t ExcGetPrinterValue(ExcHandle* handle, const char* name, int32_t size, char* buffer, int32_t* length);
/* The stored stamps of a kind, one element of lines per stamp. */
int32_t ExcGetWaterMarkList(ExcHandle* handle, int32_t kind, int32_t size, char* buffer, int32_t* length);
int32_t ExcGetIniFileName(const char* printerName, int32_t size, char* buffer, int32_t* length);
/* The model's default settings as an 8-bit device mode (EXC_DRIVER_DEVMODE_SIZE bytes). */
int32_t ExcGetDriverDevmode(const char* printerName, int32_t mode, int32_t size, void* devmode, int32_t* size_out);

#ifdef __cplusplus
}
#endif

#endif /* QSVLEXC_H */
