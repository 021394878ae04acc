// The glyph cache's clearing and the per-page reset of the drawing state caches.
#include "state_page.h"
#include "device_record.h"
#include "state_clip.h"


BOOL GrClearGlyphCache(PrinterDevice* pdev) {
    if (!GrIsValidPdev(pdev)) return TRUE;
    // Every entry goes back to the pool, so that a glyph whose data found no memory can be
    // tried again after a clear.
    for (void*& head : pdev->glyphCache) {
        auto* entry = static_cast<GrGlyphEntry*>(head);
        while (entry != nullptr) {
            GrGlyphEntry* next = entry->next;
            GrPoolFree(pdev->pool, entry);
            entry = next;
        }
        head = nullptr;
    }
    pdev->glyphGeneration = static_cast<WORD>(pdev->glyphGeneration + 1);
    return TRUE;
}

void GrResetPageStateCaches(PrinterDevice* pdev) {
    if (!GrIsValidPdev(pdev)) return;
    PdevStateCaches& caches = pdev->stateCaches;
    caches.lineValid = 0;
    caches.ropValid = 0;
    caches.modeValid = 0;
    caches.patternValid = 0;
    caches.colorValid = 0;
    caches.fontValid = 0;
    GrResetClipCache(pdev->clipCache);
}
