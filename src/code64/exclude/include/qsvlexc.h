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

/* ---- Device-mode export and quality data ---- */

/* ---- Constraint service and PJL SET lines ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSVLEXC_H */
