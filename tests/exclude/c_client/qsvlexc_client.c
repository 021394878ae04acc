/* An outside program of the settings services, in plain C: it links the library, includes
 * only its C header, and walks the calling order on one printer (level read, negotiation,
 * session, one status item, the supported-status bitmap, the last error, the end of the
 * session), printing what each call answered. Exit 0 when every call answered as a
 * working session does. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "qsvlexc.h"

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(int argc, char** argv) {
    const char* printer = argc > 1 ? argv[1] : "Office Copier";
    int32_t level = QSVLDrvCheckAPIVer(printer);
    printf("api level: %d\n", (int)level);
    check(level >= 1 && level <= QSVL_API_MAX_LEVEL, "level read");

    QsvlInitRequest request;
    request.reserved = 0;
    request.level = QSVL_API_MAX_LEVEL;
    int32_t init = QSVLDrvInit(1, &request);
    printf("init: %d\n", (int)init);
    check(init == 1, "init");

    uint32_t session = QSVLDrvEnable(printer);
    printf("session: %s\n", session != 0 ? "open" : "refused");
    if (session == 0) return 1;

    /* The paper item: ask its size first, then read it. */
    int32_t size = QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, NULL, 0);
    QsvlPaperRecord paper;
    memset(&paper, 0, sizeof paper);
    int32_t got = -1;
    if (size > 0 && (size_t)size <= sizeof paper) got = QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, &paper, 0);
    printf("paper: answer %d, version %u, size %u, width %u, length %u\n", (int)got, (unsigned)paper.version,
           (unsigned)paper.size, (unsigned)paper.width, (unsigned)paper.length);
    check(got == size && paper.version != 0 && paper.size != 0, "paper item");

    /* The supported status ids: the size first, then the bitmap. */
    uint8_t bitmap[QSVL_API_BITMAP_MAX_BYTES];
    memset(bitmap, 0, sizeof bitmap);
    int32_t bytes = QSVLDrvGetCaps(session, QSVL_CAPS_STATUS_BITMAP, NULL);
    int32_t filled = -1;
    if (bytes > 0 && (size_t)bytes <= sizeof bitmap) filled = QSVLDrvGetCaps(session, QSVL_CAPS_STATUS_BITMAP, bitmap);
    const int paperServed = (bitmap[(QSVL_STATUS_PAPER - 1) / 8] & (0x80 >> ((QSVL_STATUS_PAPER - 1) % 8))) != 0;
    printf("status bitmap: %d bytes, paper %s\n", (int)filled, paperServed ? "served" : "not served");
    check(bytes == 64 && filled == bytes && paperServed, "status bitmap");

    /* An unknown item fails and leaves its reason. */
    int32_t unknown = QSVLDrvGetStatus(session, 300, NULL, 0);
    uint32_t error = QSVLDrvGetLastError(session);
    printf("unknown item: answer %d, last error %u\n", (int)unknown, (unsigned)error);
    check(unknown == -1 && error == QSVL_ERR_NOT_SUPPORTED, "unknown item");

    int32_t closed = QSVLDrvDisable(session);
    printf("disable: %d, last error afterwards %u\n", (int)closed, (unsigned)QSVLDrvGetLastError(session));
    check(closed == 1 && QSVLDrvGetLastError(session) == QSVL_LAST_ERROR_NONE, "disable");

    printf(failures == 0 ? "all calls answered\n" : "%d calls failed\n", failures);
    return failures == 0 ? 0 : 1;
}
