// The two ContextCaches: released contexts of the two most frequent short calls are
// parked for up to 500 ms so that bursts of such calls reuse one context.
//
// Cache 0 holds device-capabilities contexts (kind 0x1000000, released with kReleaseToCapabilitiesCache)
// under lock 1; cache 1 holds every other kind (released with kReleaseToCache) under lock 2.
// Slots are read and changed only inside the cache's lock; contexts are destroyed
// after the lock is left.
#include <platform/windows.h>

#include <string_view>

#include "qsvl/context.h"
#include "session/context.h"
#include "settings/cfg_alloc.h"
#include "store/context_paths.h"
#include "settings/item_access.h"
#include "store/host.h"

void CfgDestroyContextNow(SettingsContext* ctx);

namespace {

constexpr int kCapabilitiesCache = 0;
constexpr int kGeneralCache = 1;
constexpr DWORD kExpiryMs = 500;
constexpr WORD kLastFullOpenMode = 3;  // open modes 4-255 build the tables alone

struct Slot {
    SettingsContext* ctx;
    DWORD stamp;
};
Slot g_caches[2][2] = {};

int LockOf(int cache) { return cache == kCapabilitiesCache ? 1 : 2; }

bool SameName(const WCHAR* a, const WCHAR* b) { return std::u16string_view(a) == std::u16string_view(b); }

// Tick differences stay right across the 32-bit wrap of the tick count.
DWORD Age(DWORD tick, DWORD stamp) { return tick - stamp; }

bool Fits(const SettingsContext* ctx, HANDLE printer, WORD flags, LONG kind, LONG subKind, LPCWSTR name) {
    const WorkRecord* w = ctx->work;
    if (w == nullptr) return false;
    if (ctx->printer != printer && !(flags & kCreateAnyHandle)) return false;
    if (flags != 0 && !(flags & kCreateAllowReuse)) return false;
    if (w->kind != kind) return false;
    if (!SameName(w->printerName, name)) return false;
    if (kind == kKindDocumentProperties && subKind == 2 && w->callerSubKind != 2) return false;
    // Whatever 0x800 lets through, a request never gets a context that lacks what it needs:
    // a tables-only context has no ModelImage and no device mode for a full request, and a
    // context built without the settings mutex or the rights test would leave the request
    // without the protection it keeps.
    const WORD parked = static_cast<WORD>(w->creationFlags);
    if ((flags & kCreateOpenModeMask) <= kLastFullOpenMode && (parked & kCreateOpenModeMask) > kLastFullOpenMode)
        return false;
    if ((parked & kCreateNoMutex) != 0 && (flags & kCreateNoMutex) == 0) return false;
    if ((parked & kCreateSkipAdminTest) != 0 && (flags & kCreateSkipAdminTest) == 0) return false;
    return true;
}

}  // namespace

void CfgResetContextCache() {
    for (auto& cache : g_caches)
        for (auto& slot : cache) slot = Slot{nullptr, 0};
}

SettingsContext* CfgFindCachedContext(int cache, HANDLE printer, WORD flags, LONG kind, LONG subKind,
                                      LPCWSTR printerName) {
    if (cache < 0 || cache > 1 || printerName == nullptr) return nullptr;
    SettingsContext* found = nullptr;
    StoEnterLock(LockOf(cache));
    for (Slot& slot : g_caches[cache]) {
        if (slot.ctx != nullptr && Fits(slot.ctx, printer, flags, kind, subKind, printerName)) {
            found = slot.ctx;
            slot = Slot{nullptr, 0};
            break;
        }
    }
    StoLeaveLock(LockOf(cache));
    return found;
}

SettingsContext* CfgReuseCachedContext(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                       LONG subKind, const PRINTER_INFO_2W* info) {
    (void)reserved;
    CfgExpireContexts(FALSE);
    WCHAR* name = nullptr;
    if (info != nullptr) {
        if (info->pPrinterName != nullptr) {
            const size_t len = std::u16string_view(info->pPrinterName).size();
            name = static_cast<WCHAR*>(CfgAlloc((len + 1) * sizeof(WCHAR)));
            if (name) std::u16string_view(info->pPrinterName).copy(name, len);
        }
    } else {
        name = CfgGetPrinterNameCopy(printer);
    }
    if (name == nullptr) return nullptr;
    const int cache = kind == kKindCapabilities ? kCapabilitiesCache : kGeneralCache;
    SettingsContext* ctx = CfgFindCachedContext(cache, printer, flags, kind, subKind, name);
    CfgFreeBuffer(name);
    if (ctx != nullptr) {
        // The previous caller's handles may be closed by now: the context serves the new caller.
        ctx->printer = printer;
        ctx->printer2 = printer2;
    }
    return ctx;
}

SettingsContext* CfgParkContext(int cache, SettingsContext* ctx, DWORD stamp) {
    if (cache < 0 || cache > 1) return ctx;
    SettingsContext* back = nullptr;
    StoEnterLock(LockOf(cache));
    Slot* slots = g_caches[cache];
    Slot* target = nullptr;
    for (int i = 0; i < 2 && target == nullptr; ++i)
        if (slots[i].ctx == nullptr) target = &slots[i];
    if (target == nullptr) {
        // Both full: the slot with the smaller stamp goes (the first slot on equal stamps).
        target = slots[1].stamp < slots[0].stamp ? &slots[1] : &slots[0];
        back = target->ctx;
    }
    *target = Slot{ctx, stamp};
    StoLeaveLock(LockOf(cache));
    return back;
}

int CfgTakeExpiredContexts(int cache, DWORD tick, BOOL force, SettingsContext** out, int capacity) {
    int taken = 0;
    StoEnterLock(LockOf(cache));
    for (Slot& slot : g_caches[cache]) {
        if (slot.ctx == nullptr || taken >= capacity) continue;
        if (force || Age(tick, slot.stamp) > kExpiryMs) {
            out[taken++] = slot.ctx;
            slot = Slot{nullptr, 0};
        }
    }
    StoLeaveLock(LockOf(cache));
    return taken;
}

int CfgExpireContexts(BOOL force) {
    const DWORD tick = CfgGetTickCount();
    SettingsContext* expired[4] = {};
    int n = CfgTakeExpiredContexts(kCapabilitiesCache, tick, force, expired, 4);
    n += CfgTakeExpiredContexts(kGeneralCache, tick, force, expired + n, 4 - n);
    for (int i = 0; i < n; ++i) CfgDestroyContextNow(expired[i]);
    return n;
}

SettingsContext* CfgCacheOnRelease(SettingsContext* ctx, WORD mode) {
    if (ctx == nullptr) return nullptr;
    if (CfgGetItemValue(ctx, Item::zdmJobBinder) & 1) return ctx;
    const DWORD tick = CfgGetTickCount();
    return CfgParkContext(mode == kReleaseToCapabilitiesCache ? kCapabilitiesCache : kGeneralCache, ctx, tick);
}
