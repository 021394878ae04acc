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

#ifdef __cplusplus
}
#endif

#endif /* QSVLEXC_H */
