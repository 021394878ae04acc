// Brushes and transforms of the graphics engine stand-in. An engine brush is a record that
// begins with its BRUSHOBJ and keeps what the engine knows of it (target, pattern, colour
// translation, hatch) and the realisation memory it owns. A realisation is asked of the
// driver through the DrvRealizeBrush hook registered for the target surface's device. Live
// brushes and transforms are kept in process-wide tables, so that an object the engine did
// not make is refused instead of read.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "engine_pixels.h"

struct PlatBrush::Record {
    BRUSHOBJ object{};
    PlatBrushSpec spec;
    void* memory = nullptr;  // from BRUSHOBJ_pvAllocRbrush; freed with the brush
    ULONG memoryBytes = 0;
    int realizeCalls = 0;
    bool realizing = false;  // a realisation is under way (a hook that asks again gets null)
};

namespace {

using PfnRealizeBrush = BOOL(APIENTRY*)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);

struct XformEntry {
    XFORML matrix{};
    ULONG complexity = GX_IDENTITY;
};

struct BrushTables {
    std::mutex lock;
    std::map<BRUSHOBJ*, PlatBrush::Record*> brushes;
    std::map<XFORMOBJ*, XformEntry> xforms;
    std::map<HDEV, PfnRealizeBrush> realizeHooks;
    bool failMemory = false;
};

BrushTables& Tables() {
    static BrushTables tables;
    return tables;
}

PlatBrush::Record* FindBrush(BrushTables& t, BRUSHOBJ* pbo) {
    const auto it = t.brushes.find(pbo);
    return it == t.brushes.end() ? nullptr : it->second;
}

}  // namespace

// ---- Engine services ------------------------------------------------------------------

extern "C" PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatBrush::Record* r = FindBrush(t, pbo);
    if (r == nullptr || cj == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (t.failMemory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* memory = std::calloc(cj, 1);
    if (memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A brush has one realisation: a new one replaces the old.
    if (r->object.pvRbrush == r->memory) r->object.pvRbrush = nullptr;
    std::free(r->memory);
    r->memory = memory;
    r->memoryBytes = cj;
    return memory;
}

extern "C" PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
    BrushTables& t = Tables();
    PfnRealizeBrush realize = nullptr;
    PlatBrushSpec spec;
    {
        std::lock_guard guard(t.lock);
        PlatBrush::Record* r = FindBrush(t, pbo);
        if (r == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (r->object.pvRbrush != nullptr) return r->object.pvRbrush;
        if (r->realizing || r->spec.target == nullptr) return nullptr;
        const auto hook = t.realizeHooks.find(r->spec.target->hdev);
        if (hook == t.realizeHooks.end()) return nullptr;
        realize = hook->second;
        spec = r->spec;
        r->realizing = true;
        ++r->realizeCalls;
    }
    // The driver calls back into the engine (BRUSHOBJ_pvAllocRbrush), so no lock is held.
    const BOOL ok = realize(pbo, spec.target, spec.pattern, spec.mask, spec.xlate, spec.hatch);
    std::lock_guard guard(t.lock);
    PlatBrush::Record* r = FindBrush(t, pbo);
    if (r == nullptr) return nullptr;
    r->realizing = false;
    if (!ok) {
        // A failed realisation leaves nothing behind; the next request asks again.
        if (r->object.pvRbrush == r->memory) r->object.pvRbrush = nullptr;
        std::free(r->memory);
        r->memory = nullptr;
        r->memoryBytes = 0;
        return nullptr;
    }
    if (r->object.pvRbrush == nullptr) r->object.pvRbrush = r->memory;
    return r->object.pvRbrush;
}

extern "C" ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
    return pbo == nullptr ? 0xFFFFFFFFu : pbo->iSolidColor;
}

extern "C" ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    const auto it = t.xforms.find(pxo);
    if (it == t.xforms.end() || pxform == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return DDI_ERROR;
    }
    *pxform = it->second.matrix;
    return it->second.complexity;
}

// ---- Controls -------------------------------------------------------------------------

void PlatDdiRegisterDeviceHooks(HDEV hdev, const DRVFN* fns, ULONG count) {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.realizeHooks.erase(hdev);
    PFN copyBits = nullptr, bitBlt = nullptr;
    for (ULONG i = 0; fns != nullptr && i < count; ++i) {
        if (fns[i].iFunc == INDEX_DrvRealizeBrush && fns[i].pfn != nullptr) {
            // The detour through void(*)() marks the cast between function types as intended.
            t.realizeHooks[hdev] = reinterpret_cast<PfnRealizeBrush>(reinterpret_cast<void (*)()>(fns[i].pfn));
        }
        if (fns[i].iFunc == INDEX_DrvCopyBits) copyBits = fns[i].pfn;
        if (fns[i].iFunc == INDEX_DrvBitBlt) bitBlt = fns[i].pfn;
    }
    plateng::SetDeviceDrawHooks(hdev, copyBits, bitBlt);
}

void PlatDdiFailBrushMemory(bool fail) {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.failMemory = fail;
}

PlatBrush::PlatBrush(const PlatBrushSpec& spec) : record_(new Record) {
    record_->spec = spec;
    record_->object.iSolidColor = spec.solidColor;
    record_->object.flColorType = spec.colorType;
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.brushes[&record_->object] = record_;
}

PlatBrush::~PlatBrush() {
    BrushTables& t = Tables();
    {
        std::lock_guard guard(t.lock);
        t.brushes.erase(&record_->object);
    }
    std::free(record_->memory);
    delete record_;
}

BRUSHOBJ* PlatBrush::object() { return &record_->object; }

int PlatBrush::RealizeCalls() const {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    return record_->realizeCalls;
}

ULONG PlatBrush::AllocatedBytes() const {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    return record_->memoryBytes;
}

PlatXform::PlatXform(const XFORML& matrix, ULONG complexity) {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.xforms[&object_] = XformEntry{matrix, complexity};
}

PlatXform::~PlatXform() {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    t.xforms.erase(&object_);
}

bool plateng::BrushPattern(BRUSHOBJ* pbo, SURFOBJ** pattern, XLATEOBJ** xlate) {
    BrushTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatBrush::Record* r = FindBrush(t, pbo);
    if (r == nullptr || r->spec.pattern == nullptr) return false;
    *pattern = r->spec.pattern;
    *xlate = r->spec.xlate;
    return true;
}
