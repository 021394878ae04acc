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
