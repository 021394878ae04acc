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

/* Calling order: QSVLDrvCheckAPIVer, QSVLDrvInit, QSVLDrvEnable, item calls,
 * QSVLDrvDisable. The API level is process-wide: the printer level is read from the
 * printer's model INI by every QSVLDrvCheckAPIVer (and enable), the current level that
 * item calls obey changes at QSVLDrvInit (initially 3). Each call reads the level once at
 * its start, so the sizes it works with hold for the whole call. */
#define QSVL_API_MAX_LEVEL 16
#define QSVL_API_LAST_ERROR_LEVEL 9 /* the last error is kept from this level on */
#define QSVL_API_WIDE_BITMAP_LEVEL 6 /* bitmaps are 64 bytes from this level on, else 32 */
#define QSVL_API_BITMAP_MAX_BYTES 64u

/* Request record of QSVLDrvInit. */
typedef struct QsvlInitRequest {
    uint32_t reserved; /* not read */
    int32_t level;     /* the level the program asks for */
} QsvlInitRequest;

/* Last-error codes (QSVLDrvGetLastError; 0xFFFFFFFF when none is kept). */
#define QSVL_ERR_NONE 0
#define QSVL_ERR_BAD_MODE 1
#define QSVL_ERR_NOT_SUPPORTED 2
#define QSVL_ERR_NO_SUCH_CAPABILITY 3
#define QSVL_ERR_MISSING_INPUT 5
#define QSVL_ERR_VERSION 6
#define QSVL_ERR_NOT_AVAILABLE 7
#define QSVL_ERR_FONT_MISSING 8
#define QSVL_ERR_STAMP_MISSING 9
#define QSVL_ERR_BAD_FILE 10
#define QSVL_ERR_BAD_CHARS 11
#define QSVL_ERR_NOT_ACCEPTED 12
#define QSVL_ERR_NOT_READABLE 13
#define QSVL_ERR_NO_RIGHTS 14
#define QSVL_ERR_CONFLICT 15
#define QSVL_ERR_GENERAL 100
#define QSVL_ERR_MACRO_BOUND 1000
#define QSVL_ERR_SETTINGS_FILE 1001
#define QSVL_ERR_TERMINAL_SERVER 1002
#define QSVL_LAST_ERROR_NONE 0xFFFFFFFFu

/* The printer's API level (0..16) from its model INI (3 when the INI names none); 0 for
 * a missing or empty name or one longer than 256 characters. A level of 3 or less also
 * becomes the current level. */
int32_t QSVLDrvCheckAPIVer(const char* printerName);
/* enable 0: nothing changes, answers 0. Otherwise the current level becomes the printer
 * level, lowered to request->level when that is smaller; answers 1. */
int32_t QSVLDrvInit(int32_t enable, const QsvlInitRequest* request);
/* A session on the printer (non-zero id, unique among open sessions), 0 on failure
 * (names longer than 261 characters are refused). */
uint32_t QSVLDrvEnable(const char* printerName);
/* Closes the session; always 1. */
int32_t QSVLDrvDisable(uint32_t session);
/* The session's last-error code; 0xFFFFFFFF for session 0, an unknown session or a
 * current level below 9. */
uint32_t QSVLDrvGetLastError(uint32_t session);

/* Reads a status item into record (its first word the version, written by the call).
 * version 0 asks for the item's own version. The record must hold the size that a call
 * with a null record answers for the same version; answers that size, -1 on failure. */
int32_t QSVLDrvGetStatus(uint32_t session, uint32_t id, void* record, uint32_t version);
/* Changes a status item from record. changeBitmap (may be null) receives the other status
 * ids that changed with it; it must hold 32 bytes below level 6, else 64 (the size that
 * QSVLDrvGetCaps answers for id 0). mode 2 with a record newer than the item's version
 * changes nothing. Answers 0, the item's version (newer record) or -1; a refused change
 * leaves the settings as they were. */
int32_t QSVLDrvSetStatus(uint32_t session, uint32_t id, void* record, void* changeBitmap, int32_t mode);
/* Keeps the session's quality settings, and puts them back (the values at enable when
 * nothing was kept); 1, or 0 for an unknown session. */
int32_t QSVLDrvSaveQualityData(uint32_t session);
int32_t QSVLDrvRestoreQualityData(uint32_t session);

#if defined(__cplusplus)
static_assert(sizeof(QsvlInitRequest) == 8 && offsetof(QsvlInitRequest, level) == 4, "init request");
#else
_Static_assert(sizeof(QsvlInitRequest) == 8 && offsetof(QsvlInitRequest, level) == 4, "init request");
#endif

/* ---- Status items: records and exports ---- */

/* Status records, block 1: the single-value items, print method and job information,
 * stamps and copy protection, covers, mark paper and chapters.
 *
 * Every record starts with its structure version (uint32). A GET writes only the fields
 * its layout names; with a null record it writes nothing and answers the record's size.
 * Records whose size the version gives (print method 10, stamp 16, chapters 67) must
 * hold at least the size that a GET with a null record answers for that version. A SET
 * record whose version word is 0 is read as version 1; one above the item's newest
 * version as the newest.
 *
 * Secrets are never returned: a GET of the print method reports whether a job password
 * or stored-print password is set by writing QSVL_SECRET_MASK into the password fields
 * it serves (an empty field: none set), never the digits; the authentication password
 * and the network key are never read back at all. A SET accepts them in the clear; a
 * password field holding QSVL_SECRET_MASK leaves the password that is set as it is, so a
 * record read and sent back unchanged is taken. */

#define QSVL_STATUS_VALUE_RECORD_SIZE 32u

/* Single-value items (2-6, 9, 22-25, 27, 38, 45, 48, 49, 52, 53, 57, 72-75, 257,
 * 265, 266, 268), print actions (29-33, 76-78), authentication mode (54), stamp selection
 * (17) and the covers (12, 13, 64, 65, 66). */
typedef struct QSVLStatusValueRecord {
    uint32_t version;
    uint32_t value;      /* the item's value (stamp 17: public stamp id; 64/65: mode; 12/13: type) */
    uint32_t value2;     /* 12, 13, 64, 65: tray */
    uint32_t value3;     /* 64, 65: printed side outside */
    uint8_t unused[12];
    uint32_t switchWord; /* items with a function switch (12, 13, 17) */
} QSVLStatusValueRecord;

/* Print method (status 10) and user id (status 26). */
#define QSVL_PRINT_METHOD_NORMAL 0u
#define QSVL_PRINT_METHOD_LOCKED 1u
#define QSVL_PRINT_METHOD_SAMPLE 2u
#define QSVL_PRINT_METHOD_STORED 3u
#define QSVL_PRINT_METHOD_FILE_MERGE 5u
#define QSVL_PRINT_METHOD_OVERLAY 7u
#define QSVL_PRINT_METHOD_HOLD 8u
#define QSVL_PRINT_METHOD_SAVE 9u
#define QSVL_PRINT_METHOD_PRINT_AND_SAVE 10u

#define QSVL_PM_USER_ID 0x1u
#define QSVL_PM_JOB_PASSWORD4 0x2u
#define QSVL_PM_STORED_PASSWORD4 0x4u
#define QSVL_PM_OWNER_NAME 0x8u
#define QSVL_PM_DOCUMENT_NAME 0x10u
#define QSVL_PM_MERGE_FILE 0x20u
#define QSVL_PM_OVERLAY_PATH 0x40u
#define QSVL_PM_JOB_PASSWORD8 0x80u
#define QSVL_PM_STORED_PASSWORD8 0x100u
#define QSVL_PM_HOLD_DOCUMENT 0x200u
#define QSVL_PM_SAVE_DOCUMENT 0x400u
#define QSVL_PM_SAVE_PASSWORD 0x800u
#define QSVL_PM_PRINT_SAVE_DOCUMENT 0x1000u
#define QSVL_PM_PRINT_SAVE_PASSWORD 0x2000u
#define QSVL_PM_SHARED_DATA 0x4000u

/* What a GET writes into a password field when a password is set (whatever its length). */
#define QSVL_SECRET_MASK "****"

#define QSVL_PRINT_METHOD_RECORD_SIZE_V1 392u
#define QSVL_PRINT_METHOD_RECORD_SIZE_V2 408u
#define QSVL_PRINT_METHOD_RECORD_SIZE_V3 484u

typedef struct QSVLPrintMethodRecord {
    uint32_t version;
    uint32_t method;
    uint32_t flags;
    char userId[9];
    char jobPassword4[5];
    char storedPassword4[5];
    char ownerName[17];
    char documentName[17];
    char mergeFileName[65];
    char overlayPath[260];
    /* version 2 */
    char jobPassword8[9];
    char storedPassword8[9];
    /* version 3 (GET only, except sharedData) */
    char holdDocumentName[17];
    char saveDocumentName[17];
    char savePassword[9];
    char printSaveDocumentName[17];
    char printSavePassword[9];
    uint8_t unused[3];
    uint32_t sharedData;
} QSVLPrintMethodRecord;

/* Authentication user name and password (status 59). The mode reads 0 off, 1 on,
 * 2 on with secure mode. */
#define QSVL_AUTHENTICATION_RECORD_SIZE 524u
typedef struct QSVLAuthenticationRecord {
    uint32_t version;
    uint32_t mode;
    char userName[257];
    char password[259];
} QSVLAuthenticationRecord;

/* Authentication mode and network key (status 60). */
#define QSVL_NETWORK_KEY_RECORD_SIZE 44u
typedef struct QSVLNetworkKeyRecord {
    uint32_t version;
    uint32_t mode;
    char networkKey[33];
    uint8_t unused[3];
} QSVLNetworkKeyRecord;

/* The interface stamp (status 16). Kinds: 0 none, 1 text, 2 image, 3 overlay, 128
 * security pattern. Positions: 0, 1, 2, 4, 8, 16, 32, 64 (repeated over the page), 65, 66,
 * 68, 72, 80, 96; an angle needs position 0 or 64. Public stamp id of the interface stamp
 * (status 17): 256. */
#define QSVL_STAMP_KIND_NONE 0u
#define QSVL_STAMP_KIND_TEXT 1u
#define QSVL_STAMP_KIND_IMAGE 2u
#define QSVL_STAMP_KIND_OVERLAY 3u
#define QSVL_STAMP_KIND_SECURITY 128u
#define QSVL_STAMP_INTERFACE_ID 256u
#define QSVL_STAMP_RECORD_SIZE_V1 372u
#define QSVL_STAMP_RECORD_SIZE_V2 412u
#define QSVL_STAMP_RECORD_SIZE_V3 420u

typedef struct QSVLStampRecord {
    uint32_t version;
    uint32_t kind;
    uint32_t position;
    uint32_t opaque;
    uint32_t pages;
    uint32_t fontStyle;
    uint32_t effect;
    uint32_t colour;
    uint32_t density;
    uint32_t size;        /* points (text kinds) or percent (image) */
    uint32_t angle;
    char text[33];
    char fontName[32];
    char path[263];       /* kinds 2, 3: file path; kind 128: second text */
    /* version 2 */
    uint32_t linePitch;
    uint32_t textPattern;
    uint32_t tilePattern;
    uint32_t tileColour;
    uint32_t tileDensity;
    uint32_t tileMask;
    uint32_t tileRotate;  /* bit 0 */
    uint32_t securityPattern;
    uint8_t unused[8];
    /* version 3 */
    uint32_t twoPlane;
    uint32_t printOrder;
} QSVLStampRecord;

/* Copy protection (status 55). Modes: 0 off, 1 copy guard only, 2 pattern with text,
 * 3 copy guard with text. Position 64 repeats the text over the page. Border: 0 none,
 * 3 outline, 255 white background. */
#define QSVL_COPY_PROTECT_RECORD_SIZE 172u
typedef struct QSVLCopyProtectRecord {
    uint32_t version;
    uint32_t mode;
    uint32_t colour;
    uint32_t density;
    uint32_t tileMask;
    uint32_t switchPattern;
    char text[65];
    char fontName[35];
    uint32_t fontSize;
    uint32_t fontStyle;
    uint32_t angle;
    uint32_t position;
    uint32_t linePitch;
    uint32_t reversed;
    uint32_t border;
    uint8_t unused[20];
} QSVLCopyProtectRecord;

/* Chapters (status 67). Operations of a SET: 0 switch only, 1 add, 2 delete one,
 * 3 delete all. Kinds: 0 chapter with tray and print side, 1 without tray, 3 page range. */
#define QSVL_CHAPTER_RECORD_SIZE_V1 36u
#define QSVL_CHAPTER_RECORD_SIZE_V2 40u
typedef struct QSVLChapterRecord {
    uint32_t version;
    uint32_t chapterSwitch;
    uint32_t operation;
    uint32_t count;
    uint32_t chapter;   /* 1-based; GET: the chapter to read, 0 = none */
    uint32_t page;
    uint32_t kind;
    uint32_t tray;
    uint32_t printSide;
    /* version 2 */
    uint32_t lastPage;
} QSVLChapterRecord;

#ifndef QSVLEXC_STATIC_ASSERT
#if defined(__cplusplus)
#define QSVLEXC_STATIC_ASSERT(expr, what) static_assert(expr, what)
#else
#define QSVLEXC_STATIC_ASSERT(expr, what) _Static_assert(expr, what)
#endif
#endif
QSVLEXC_STATIC_ASSERT(sizeof(QSVLStatusValueRecord) == 32, "value record size");
QSVLEXC_STATIC_ASSERT(offsetof(QSVLStatusValueRecord, value) == 4 && offsetof(QSVLStatusValueRecord, value2) == 8 &&
                   offsetof(QSVLStatusValueRecord, value3) == 12 && offsetof(QSVLStatusValueRecord, switchWord) == 28,
               "value record offsets");
QSVLEXC_STATIC_ASSERT(sizeof(QSVLPrintMethodRecord) == 484, "print method record size");
QSVLEXC_STATIC_ASSERT(offsetof(QSVLPrintMethodRecord, userId) == 12 && offsetof(QSVLPrintMethodRecord, jobPassword4) == 21 &&
                   offsetof(QSVLPrintMethodRecord, storedPassword4) == 26 &&
                   offsetof(QSVLPrintMethodRecord, ownerName) == 31 &&
                   offsetof(QSVLPrintMethodRecord, documentName) == 48 &&
                   offsetof(QSVLPrintMethodRecord, mergeFileName) == 65 &&
                   offsetof(QSVLPrintMethodRecord, overlayPath) == 130,
               "print method record offsets, version 1");
QSVLEXC_STATIC_ASSERT(offsetof(QSVLPrintMethodRecord, jobPassword8) == 390 &&
                   offsetof(QSVLPrintMethodRecord, storedPassword8) == 399 &&
                   offsetof(QSVLPrintMethodRecord, holdDocumentName) == 408 &&
                   offsetof(QSVLPrintMethodRecord, saveDocumentName) == 425 &&
                   offsetof(QSVLPrintMethodRecord, savePassword) == 442 &&
                   offsetof(QSVLPrintMethodRecord, printSaveDocumentName) == 451 &&
                   offsetof(QSVLPrintMethodRecord, printSavePassword) == 468 &&
                   offsetof(QSVLPrintMethodRecord, sharedData) == 480,
               "print method record offsets, versions 2 and 3");
QSVLEXC_STATIC_ASSERT(sizeof(QSVLAuthenticationRecord) == 524 && offsetof(QSVLAuthenticationRecord, userName) == 8 &&
                   offsetof(QSVLAuthenticationRecord, password) == 265,
               "authentication record");
QSVLEXC_STATIC_ASSERT(sizeof(QSVLNetworkKeyRecord) == 44 && offsetof(QSVLNetworkKeyRecord, networkKey) == 8,
               "network key record");
QSVLEXC_STATIC_ASSERT(sizeof(QSVLStampRecord) == 420 && offsetof(QSVLStampRecord, angle) == 40 &&
                   offsetof(QSVLStampRecord, text) == 44 && offsetof(QSVLStampRecord, fontName) == 77 &&
                   offsetof(QSVLStampRecord, path) == 109 && offsetof(QSVLStampRecord, linePitch) == 372 &&
                   offsetof(QSVLStampRecord, tileRotate) == 396 && offsetof(QSVLStampRecord, securityPattern) == 400 &&
                   offsetof(QSVLStampRecord, twoPlane) == 412 && offsetof(QSVLStampRecord, printOrder) == 416,
               "stamp record");
QSVLEXC_STATIC_ASSERT(sizeof(QSVLCopyProtectRecord) == 172 && offsetof(QSVLCopyProtectRecord, text) == 24 &&
                   offsetof(QSVLCopyProtectRecord, fontName) == 89 && offsetof(QSVLCopyProtectRecord, fontSize) == 124 &&
                   offsetof(QSVLCopyProtectRecord, position) == 136 && offsetof(QSVLCopyProtectRecord, border) == 148,
               "copy protection record");
QSVLEXC_STATIC_ASSERT(sizeof(QSVLChapterRecord) == 40 && offsetof(QSVLChapterRecord, lastPage) == 36, "chapter record");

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
 * NUL-separated with a final NUL): mode 0 answers the needed size in buffer; mode 1 writes
 * the names to the caller's buffer of that size, whose address the caller puts in buffer
 * (its low 32 bits, which must not be 0) and bufferHigh (its high 32 bits: 0 for a buffer
 * below 4 GB). */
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
            uint32_t buffer;     /* sub-code 248 */
            uint32_t bufferHigh; /* sub-code 248 mode 1: the high 32 bits of the buffer's address */
            uint32_t unused2;
        } v;
    } u;
    char text[260];          /* settings-core version (0), user code (246), tracking id (256) */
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
                   offsetof(QsvlDriverInfoRecord, u.v.buffer) == 28 &&
                   offsetof(QsvlDriverInfoRecord, u.v.bufferHigh) == 32 && offsetof(QsvlDriverInfoRecord, text) == 40,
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

/* The all-capabilities record: every capability's answer in one 1144-byte record,
 * little-endian. An answer field holds the capability's answer (-1 included); a list is
 * its count and a block of count elements (the block's pointer at the next multiple of 8;
 * a count of 0 has no block); a pair holds the two numbers the capability writes. A field
 * whose status item the session does not serve, or whose API level is not reached, is 0.
 *
 * QSVLDrvGetCaps(session, QSVL_CAPS_BUILD_ALL, NULL) answers a 32-bit handle of a new
 * record (0 when none was built), not an address: a 64-bit address does not fit the
 * 32-bit answer. QSVLDrvGetAllCapsRecord(handle) gives the record's address (NULL for a
 * handle that names no record); the record and its blocks stay valid until
 * QSVLDrvGetCaps(session, QSVL_CAPS_FREE_ALL, (void*)(uintptr_t)handle) frees them. The
 * record's layout (its size and every offset) is the same whichever way it is reached. */
typedef struct QSVLAllCapsRecord {
    void* statusBitmap;                 /* 0: copy of the capability-0 answer */
    int32_t caps1;
    uint32_t caps2Count;
    void* caps2List;        /* count x 4 bytes */
    uint32_t caps3Count;
    uint32_t reserved28;
    void* caps3List;        /* count x 24 bytes */
    uint32_t caps4Count;
    uint32_t reserved44;
    void* caps4List;        /* count x 4 bytes */
    uint32_t caps5Count;
    uint32_t reserved60;
    void* caps5List;        /* count x 64 bytes */
    uint32_t caps6Count;
    uint32_t reserved76;
    void* caps6List;        /* count x 4 bytes */
    uint32_t caps7Count;
    uint32_t reserved92;
    void* caps7List;        /* count x 64 bytes */
    int32_t caps8;
    int32_t caps9;
    uint32_t caps10Count;
    uint32_t reserved116;
    void* caps10List;        /* count x 4 bytes */
    uint32_t caps11Count;
    uint32_t reserved132;
    void* caps11List;        /* count x 64 bytes */
    uint32_t caps12Count;
    uint32_t reserved148;
    void* caps12List;        /* count x 8 bytes */
    uint16_t caps13[2];
    uint16_t caps14[2];
    uint32_t caps15Count;
    uint32_t reserved172;
    void* caps15List;        /* count x 4 bytes */
    uint32_t caps16Count;
    uint32_t reserved188;
    void* caps16List;        /* count x 64 bytes */
    int32_t caps17;
    uint32_t caps18Count;
    void* caps18List;        /* count x 4 bytes */
    int32_t caps19;
    uint16_t caps20[2];
    uint16_t caps21[2];
    int32_t caps22;
    int32_t caps23;
    int32_t caps24;
    int32_t caps25;
    int32_t caps26;
    int32_t caps27;
    int32_t caps28;
    int32_t caps29;
    uint32_t caps30Count;
    void* caps30List;        /* count x 4 bytes */
    int32_t caps31;
    uint32_t caps32Count;
    void* caps32List;        /* count x 4 bytes */
    uint32_t caps33Count;
    uint32_t reserved292;
    void* caps33List;        /* count x 64 bytes */
    int32_t caps34;
    int32_t caps35;
    int32_t caps36;
    int32_t caps37;
    int32_t caps38;
    uint32_t caps39Count;
    void* caps39List;        /* count x 4 bytes */
    uint32_t caps40Count;
    uint32_t reserved340;
    void* caps40List;        /* count x 4 bytes */
    uint32_t caps41Count;
    uint32_t reserved356;
    void* caps41List;        /* count x 4 bytes */
    int32_t caps42;
    int32_t caps43;
    int32_t caps44;
    uint32_t caps45Count;
    void* caps45List;        /* count x 4 bytes */
    int32_t caps46;
    uint32_t caps47Count;
    void* caps47List;        /* count x 4 bytes */
    int32_t caps48;
    int32_t caps49;
    int32_t caps50;
    int32_t caps51;
    int32_t caps52;
    int32_t caps53;
    uint32_t caps54Count;
    uint32_t reserved436;
    void* caps54List;        /* count x 4 bytes */
    int32_t caps55;
    uint32_t caps56Count;
    void* caps56List;        /* count x 4 bytes */
    int32_t caps57;
    uint32_t caps66Count;
    void* caps66List;        /* count x 4 bytes */
    uint32_t caps67Count;
    uint32_t reserved484;
    void* caps67List;        /* count x 4 bytes */
    int32_t caps60;
    int32_t caps257;
    uint32_t caps61Count;
    uint32_t reserved508;
    void* caps61List;        /* count x 4 bytes */
    int32_t caps62;
    int32_t caps258;
    int32_t caps259;
    int32_t caps63;
    int32_t caps260;
    int32_t caps261;
    int32_t caps64;
    int32_t caps262;
    int32_t caps263;
    int32_t caps65;
    int32_t caps264;
    int32_t caps265;
    uint32_t caps266Count;
    uint32_t reserved572;
    void* caps266List;        /* count x 4 bytes */
    uint32_t caps267Count;
    uint32_t reserved588;
    void* caps267List;        /* count x 64 bytes */
    uint32_t caps268Count;
    uint32_t reserved604;
    void* caps268List;        /* count x 4 bytes */
    uint32_t caps269Count;
    uint32_t reserved620;
    void* caps269List;        /* count x 64 bytes */
    int32_t caps270;
    uint32_t caps271Count;
    void* caps271List;        /* count x 4 bytes */
    uint32_t caps272Count;
    uint32_t reserved652;
    void* caps272List;        /* count x 64 bytes */
    int32_t caps69;
    int32_t caps273;
    int32_t caps274;
    uint32_t caps275Count;
    void* caps275List;        /* count x 4 bytes */
    int32_t caps70;
    int32_t caps71;
    int32_t caps72;
    int32_t caps73;
    int32_t caps74;
    uint32_t caps75Count;
    void* caps75List;        /* count x 4 bytes */
    int32_t caps76;
    uint32_t caps77Count;
    void* caps77List;        /* count x 4 bytes */
    int32_t caps78;
    int32_t caps79;
    int32_t caps80;
    int32_t caps81;
    int32_t caps82;
    int32_t caps83;
    int32_t caps276;
    uint32_t caps277Count;
    void* caps277List;        /* count x 4 bytes */
    uint32_t caps278Count;
    uint32_t reserved780;
    void* caps278List;        /* count x 4 bytes */
    uint32_t caps279Count;
    uint32_t reserved796;
    void* caps279List;        /* count x 64 bytes */
    int32_t caps280;
    uint32_t caps281Count;
    void* caps281List;        /* count x 4 bytes */
    uint32_t caps282Count;
    uint32_t reserved828;
    void* caps282List;        /* count x 64 bytes */
    uint32_t caps85Count;
    uint32_t reserved844;
    void* caps85List;        /* count x 4 bytes */
    uint32_t caps86Count;
    uint32_t reserved860;
    void* caps86List;        /* count x 64 bytes */
    int32_t caps84;
    int32_t caps87;
    int32_t caps88;
    int32_t caps89;
    int32_t caps90;
    int32_t caps91;
    uint32_t caps92Count;
    uint32_t reserved900;
    void* caps92List;        /* count x 4 bytes */
    uint32_t caps93Count;
    uint32_t reserved916;
    void* caps93List;        /* count x 4 bytes */
    int32_t caps94;
    int32_t caps95;
    int32_t caps96;
    int32_t caps97;
    int32_t caps98;
    int32_t caps99;
    int32_t caps100;
    int32_t caps101;
    int32_t caps102;
    uint32_t caps103Count;
    void* caps103List;        /* count x 4 bytes */
    uint32_t caps104Count;
    uint32_t reserved980;
    void* caps104List;        /* count x 4 bytes */
    uint32_t caps105Count;
    uint32_t reserved996;
    void* caps105List;        /* count x 4 bytes */
    uint32_t caps106Count;
    uint32_t reserved1012;
    void* caps106List;        /* count x 4 bytes */
    uint32_t caps107Count;
    uint32_t reserved1028;
    void* caps107List;        /* count x 4 bytes */
    int32_t caps108;
    uint32_t caps109Count;
    void* caps109List;        /* count x 4 bytes */
    int32_t caps110;
    int32_t caps111;
    int32_t caps112;
    int32_t caps113;
    int32_t caps114;
    int32_t caps115;
    int32_t caps116;
    int32_t caps117;
    int32_t caps118;
    int32_t caps119;
    int32_t caps120;
    int32_t caps121;
    int32_t caps122;
    int32_t caps123;
    uint32_t caps124[2];
    uint32_t caps125[2];
    int32_t caps126;
    uint32_t caps127Count;
    void* caps127List;        /* count x 260 bytes */
} QSVLAllCapsRecord;

#define QSVL_ALLCAPS_RECORD_SIZE 1144u

const QSVLAllCapsRecord* QSVLDrvGetAllCapsRecord(uint32_t handle);

#if defined(__cplusplus)
#define QSVL_CAPS_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define QSVL_CAPS_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif
#define QSVL_CAPS_OFFSET(field, offset) \
    QSVL_CAPS_STATIC_ASSERT(offsetof(QSVLAllCapsRecord, field) == (offset), "QSVLAllCapsRecord." #field)
QSVL_CAPS_STATIC_ASSERT(sizeof(void*) == 8, "the records of this header are those of 64-bit programs");
QSVL_CAPS_STATIC_ASSERT(sizeof(QSVLAllCapsRecord) == QSVL_ALLCAPS_RECORD_SIZE, "QSVLAllCapsRecord size");
QSVL_CAPS_OFFSET(statusBitmap, 0);
QSVL_CAPS_OFFSET(caps1, 8);
QSVL_CAPS_OFFSET(caps2Count, 12);
QSVL_CAPS_OFFSET(caps2List, 16);
QSVL_CAPS_OFFSET(caps3Count, 24);
QSVL_CAPS_OFFSET(caps3List, 32);
QSVL_CAPS_OFFSET(caps4Count, 40);
QSVL_CAPS_OFFSET(caps4List, 48);
QSVL_CAPS_OFFSET(caps5Count, 56);
QSVL_CAPS_OFFSET(caps5List, 64);
QSVL_CAPS_OFFSET(caps6Count, 72);
QSVL_CAPS_OFFSET(caps6List, 80);
QSVL_CAPS_OFFSET(caps7Count, 88);
QSVL_CAPS_OFFSET(caps7List, 96);
QSVL_CAPS_OFFSET(caps8, 104);
QSVL_CAPS_OFFSET(caps9, 108);
QSVL_CAPS_OFFSET(caps10Count, 112);
QSVL_CAPS_OFFSET(caps10List, 120);
QSVL_CAPS_OFFSET(caps11Count, 128);
QSVL_CAPS_OFFSET(caps11List, 136);
QSVL_CAPS_OFFSET(caps12Count, 144);
QSVL_CAPS_OFFSET(caps12List, 152);
QSVL_CAPS_OFFSET(caps13, 160);
QSVL_CAPS_OFFSET(caps14, 164);
QSVL_CAPS_OFFSET(caps15Count, 168);
QSVL_CAPS_OFFSET(caps15List, 176);
QSVL_CAPS_OFFSET(caps16Count, 184);
QSVL_CAPS_OFFSET(caps16List, 192);
QSVL_CAPS_OFFSET(caps17, 200);
QSVL_CAPS_OFFSET(caps18Count, 204);
QSVL_CAPS_OFFSET(caps18List, 208);
QSVL_CAPS_OFFSET(caps19, 216);
QSVL_CAPS_OFFSET(caps20, 220);
QSVL_CAPS_OFFSET(caps21, 224);
QSVL_CAPS_OFFSET(caps22, 228);
QSVL_CAPS_OFFSET(caps23, 232);
QSVL_CAPS_OFFSET(caps24, 236);
QSVL_CAPS_OFFSET(caps25, 240);
QSVL_CAPS_OFFSET(caps26, 244);
QSVL_CAPS_OFFSET(caps27, 248);
QSVL_CAPS_OFFSET(caps28, 252);
QSVL_CAPS_OFFSET(caps29, 256);
QSVL_CAPS_OFFSET(caps30Count, 260);
QSVL_CAPS_OFFSET(caps30List, 264);
QSVL_CAPS_OFFSET(caps31, 272);
QSVL_CAPS_OFFSET(caps32Count, 276);
QSVL_CAPS_OFFSET(caps32List, 280);
QSVL_CAPS_OFFSET(caps33Count, 288);
QSVL_CAPS_OFFSET(caps33List, 296);
QSVL_CAPS_OFFSET(caps34, 304);
QSVL_CAPS_OFFSET(caps35, 308);
QSVL_CAPS_OFFSET(caps36, 312);
QSVL_CAPS_OFFSET(caps37, 316);
QSVL_CAPS_OFFSET(caps38, 320);
QSVL_CAPS_OFFSET(caps39Count, 324);
QSVL_CAPS_OFFSET(caps39List, 328);
QSVL_CAPS_OFFSET(caps40Count, 336);
QSVL_CAPS_OFFSET(caps40List, 344);
QSVL_CAPS_OFFSET(caps41Count, 352);
QSVL_CAPS_OFFSET(caps41List, 360);
QSVL_CAPS_OFFSET(caps42, 368);
QSVL_CAPS_OFFSET(caps43, 372);
QSVL_CAPS_OFFSET(caps44, 376);
QSVL_CAPS_OFFSET(caps45Count, 380);
QSVL_CAPS_OFFSET(caps45List, 384);
QSVL_CAPS_OFFSET(caps46, 392);
QSVL_CAPS_OFFSET(caps47Count, 396);
QSVL_CAPS_OFFSET(caps47List, 400);
QSVL_CAPS_OFFSET(caps48, 408);
QSVL_CAPS_OFFSET(caps49, 412);
QSVL_CAPS_OFFSET(caps50, 416);
QSVL_CAPS_OFFSET(caps51, 420);
QSVL_CAPS_OFFSET(caps52, 424);
QSVL_CAPS_OFFSET(caps53, 428);
QSVL_CAPS_OFFSET(caps54Count, 432);
QSVL_CAPS_OFFSET(caps54List, 440);
QSVL_CAPS_OFFSET(caps55, 448);
QSVL_CAPS_OFFSET(caps56Count, 452);
QSVL_CAPS_OFFSET(caps56List, 456);
QSVL_CAPS_OFFSET(caps57, 464);
QSVL_CAPS_OFFSET(caps66Count, 468);
QSVL_CAPS_OFFSET(caps66List, 472);
QSVL_CAPS_OFFSET(caps67Count, 480);
QSVL_CAPS_OFFSET(caps67List, 488);
QSVL_CAPS_OFFSET(caps60, 496);
QSVL_CAPS_OFFSET(caps257, 500);
QSVL_CAPS_OFFSET(caps61Count, 504);
QSVL_CAPS_OFFSET(caps61List, 512);
QSVL_CAPS_OFFSET(caps62, 520);
QSVL_CAPS_OFFSET(caps258, 524);
QSVL_CAPS_OFFSET(caps259, 528);
QSVL_CAPS_OFFSET(caps63, 532);
QSVL_CAPS_OFFSET(caps260, 536);
QSVL_CAPS_OFFSET(caps261, 540);
QSVL_CAPS_OFFSET(caps64, 544);
QSVL_CAPS_OFFSET(caps262, 548);
QSVL_CAPS_OFFSET(caps263, 552);
QSVL_CAPS_OFFSET(caps65, 556);
QSVL_CAPS_OFFSET(caps264, 560);
QSVL_CAPS_OFFSET(caps265, 564);
QSVL_CAPS_OFFSET(caps266Count, 568);
QSVL_CAPS_OFFSET(caps266List, 576);
QSVL_CAPS_OFFSET(caps267Count, 584);
QSVL_CAPS_OFFSET(caps267List, 592);
QSVL_CAPS_OFFSET(caps268Count, 600);
QSVL_CAPS_OFFSET(caps268List, 608);
QSVL_CAPS_OFFSET(caps269Count, 616);
QSVL_CAPS_OFFSET(caps269List, 624);
QSVL_CAPS_OFFSET(caps270, 632);
QSVL_CAPS_OFFSET(caps271Count, 636);
QSVL_CAPS_OFFSET(caps271List, 640);
QSVL_CAPS_OFFSET(caps272Count, 648);
QSVL_CAPS_OFFSET(caps272List, 656);
QSVL_CAPS_OFFSET(caps69, 664);
QSVL_CAPS_OFFSET(caps273, 668);
QSVL_CAPS_OFFSET(caps274, 672);
QSVL_CAPS_OFFSET(caps275Count, 676);
QSVL_CAPS_OFFSET(caps275List, 680);
QSVL_CAPS_OFFSET(caps70, 688);
QSVL_CAPS_OFFSET(caps71, 692);
QSVL_CAPS_OFFSET(caps72, 696);
QSVL_CAPS_OFFSET(caps73, 700);
QSVL_CAPS_OFFSET(caps74, 704);
QSVL_CAPS_OFFSET(caps75Count, 708);
QSVL_CAPS_OFFSET(caps75List, 712);
QSVL_CAPS_OFFSET(caps76, 720);
QSVL_CAPS_OFFSET(caps77Count, 724);
QSVL_CAPS_OFFSET(caps77List, 728);
QSVL_CAPS_OFFSET(caps78, 736);
QSVL_CAPS_OFFSET(caps79, 740);
QSVL_CAPS_OFFSET(caps80, 744);
QSVL_CAPS_OFFSET(caps81, 748);
QSVL_CAPS_OFFSET(caps82, 752);
QSVL_CAPS_OFFSET(caps83, 756);
QSVL_CAPS_OFFSET(caps276, 760);
QSVL_CAPS_OFFSET(caps277Count, 764);
QSVL_CAPS_OFFSET(caps277List, 768);
QSVL_CAPS_OFFSET(caps278Count, 776);
QSVL_CAPS_OFFSET(caps278List, 784);
QSVL_CAPS_OFFSET(caps279Count, 792);
QSVL_CAPS_OFFSET(caps279List, 800);
QSVL_CAPS_OFFSET(caps280, 808);
QSVL_CAPS_OFFSET(caps281Count, 812);
QSVL_CAPS_OFFSET(caps281List, 816);
QSVL_CAPS_OFFSET(caps282Count, 824);
QSVL_CAPS_OFFSET(caps282List, 832);
QSVL_CAPS_OFFSET(caps85Count, 840);
QSVL_CAPS_OFFSET(caps85List, 848);
QSVL_CAPS_OFFSET(caps86Count, 856);
QSVL_CAPS_OFFSET(caps86List, 864);
QSVL_CAPS_OFFSET(caps84, 872);
QSVL_CAPS_OFFSET(caps87, 876);
QSVL_CAPS_OFFSET(caps88, 880);
QSVL_CAPS_OFFSET(caps89, 884);
QSVL_CAPS_OFFSET(caps90, 888);
QSVL_CAPS_OFFSET(caps91, 892);
QSVL_CAPS_OFFSET(caps92Count, 896);
QSVL_CAPS_OFFSET(caps92List, 904);
QSVL_CAPS_OFFSET(caps93Count, 912);
QSVL_CAPS_OFFSET(caps93List, 920);
QSVL_CAPS_OFFSET(caps94, 928);
QSVL_CAPS_OFFSET(caps95, 932);
QSVL_CAPS_OFFSET(caps96, 936);
QSVL_CAPS_OFFSET(caps97, 940);
QSVL_CAPS_OFFSET(caps98, 944);
QSVL_CAPS_OFFSET(caps99, 948);
QSVL_CAPS_OFFSET(caps100, 952);
QSVL_CAPS_OFFSET(caps101, 956);
QSVL_CAPS_OFFSET(caps102, 960);
QSVL_CAPS_OFFSET(caps103Count, 964);
QSVL_CAPS_OFFSET(caps103List, 968);
QSVL_CAPS_OFFSET(caps104Count, 976);
QSVL_CAPS_OFFSET(caps104List, 984);
QSVL_CAPS_OFFSET(caps105Count, 992);
QSVL_CAPS_OFFSET(caps105List, 1000);
QSVL_CAPS_OFFSET(caps106Count, 1008);
QSVL_CAPS_OFFSET(caps106List, 1016);
QSVL_CAPS_OFFSET(caps107Count, 1024);
QSVL_CAPS_OFFSET(caps107List, 1032);
QSVL_CAPS_OFFSET(caps108, 1040);
QSVL_CAPS_OFFSET(caps109Count, 1044);
QSVL_CAPS_OFFSET(caps109List, 1048);
QSVL_CAPS_OFFSET(caps110, 1056);
QSVL_CAPS_OFFSET(caps111, 1060);
QSVL_CAPS_OFFSET(caps112, 1064);
QSVL_CAPS_OFFSET(caps113, 1068);
QSVL_CAPS_OFFSET(caps114, 1072);
QSVL_CAPS_OFFSET(caps115, 1076);
QSVL_CAPS_OFFSET(caps116, 1080);
QSVL_CAPS_OFFSET(caps117, 1084);
QSVL_CAPS_OFFSET(caps118, 1088);
QSVL_CAPS_OFFSET(caps119, 1092);
QSVL_CAPS_OFFSET(caps120, 1096);
QSVL_CAPS_OFFSET(caps121, 1100);
QSVL_CAPS_OFFSET(caps122, 1104);
QSVL_CAPS_OFFSET(caps123, 1108);
QSVL_CAPS_OFFSET(caps124, 1112);
QSVL_CAPS_OFFSET(caps125, 1120);
QSVL_CAPS_OFFSET(caps126, 1128);
QSVL_CAPS_OFFSET(caps127Count, 1132);
QSVL_CAPS_OFFSET(caps127List, 1136);
#undef QSVL_CAPS_OFFSET

/* ---- Device-mode export and quality data ---- */

/* QSVLDrvGetDevmode(session, flags, buffer): rebuilds the session's device mode and
 * copies it (public part and private part, QSVL_DEVMODE_SIZE bytes) into the buffer when
 * one is given; answers QSVL_DEVMODE_SIZE, or -1. The call has no buffer size: the buffer
 * must hold the size a call with a null buffer answers. The first of flags 1, 2, 4 chooses
 * the mode; other flags alone fail with last error 1.
 * QSVLDrvGetDevmodeEx(session, 8, buffer, devmode) merges the caller's device mode into the
 * session's first (other flags: as QSVLDrvGetDevmode; flags other than exactly 8 without
 * 1, 2, 4 fail with last error 1; no device mode: last error 5).
 * The copy never holds the secrets (job and stored-print passwords, user code,
 * authentication password, network key): their fields are empty. A device mode handed
 * back with such a field empty keeps the session's own value. */
#define QSVL_DEVMODE_SIZE 1236u
#define QSVL_DEVMODE_DEFAULTS 0x1
#define QSVL_DEVMODE_STORED 0x2
#define QSVL_DEVMODE_CURRENT 0x4
#define QSVL_DEVMODE_MERGE 0x8
#define QSVL_DEVMODE_QUERY_OPTIONS 0x10
#define QSVL_DEVMODE_QUERY_NOTIFICATION 0x20
#define QSVL_DEVMODE_INSTALL_PRESETS 0x40

int32_t QSVLDrvGetDevmode(uint32_t session, int32_t flags, void* buffer);
int32_t QSVLDrvGetDevmodeEx(uint32_t session, int32_t flags, void* buffer, const void* devmode);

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
