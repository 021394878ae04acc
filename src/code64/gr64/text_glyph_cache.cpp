// Glyph cache lookups and insertions (GrClearGlyphCache, run at every page end, is in
// state_page).
#include "text_glyph_cache.h"

#include "device_record.h"

// Keeps one page's glyph keys in chains that hang off the device's bucket slots. A caller computes
// the bucket from font id, generation and code, looks the key up there, and adds it when it is
// absent; adding does not check for a duplicate. The code kind is not part of the bucket sum, so
// only the comparison tells two kinds of one code apart.
int GrGlyphBucket(const PrinterDevice*, DWORD fontId, WORD generation, WORD code) {
    return static_cast<int>((fontId + generation + code) & 0x3FFu);
}

int GrFindGlyph(const PrinterDevice* pdev, int bucket, DWORD fontId, WORD generation, WORD code,
                signed char codeKind) {
    if (pdev == nullptr || bucket < 0 || bucket >= kGlyphCacheBuckets) return 0;
    for (auto* e = static_cast<const GrGlyphEntry*>(pdev->glyphCache[bucket]); e != nullptr; e = e->next) {
        if (e->fontId == fontId && e->generation == generation && e->code == code && e->codeKind == codeKind) return 1;
    }
    return 0;
}

GrGlyphEntry* GrAddGlyph(PrinterDevice* pdev, int bucket, DWORD fontId, WORD generation, WORD code,
                         signed char codeKind) {
    if (pdev == nullptr || bucket < 0 || bucket >= kGlyphCacheBuckets) return nullptr;
    auto* entry = static_cast<GrGlyphEntry*>(GrPoolAlloc(pdev->pool, sizeof(GrGlyphEntry)));
    if (entry == nullptr) return nullptr;
    *entry = GrGlyphEntry{fontId, generation, code, nullptr, codeKind};
    // Following the address of the link instead of the entry lets one store serve both an empty
    // bucket and the tail of a chain.
    void** link = &pdev->glyphCache[bucket];
    while (*link != nullptr) link = reinterpret_cast<void**>(&static_cast<GrGlyphEntry*>(*link)->next);
    *link = entry;
    return entry;
}
