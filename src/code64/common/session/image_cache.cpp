// The cache file beside the description file and the per-process ImageCache.
//
// The cache file is outside input: it is accepted only when it is not older than the
// description file, its size matches its header, both version texts agree and the
// whole image passes MdlCheckImage; anything else is discarded and the model compiled
// afresh. The cache decides whether and where a freshly compiled image is written (the
// serialiser only builds the bytes). It is written through the platform's atomic write,
// so processes racing for one cache file each leave a whole file.
#include "session/image_cache.h"

#include <platform/atomic_file.h>
#include <platform/windows.h>

#include <cstring>
#include <mutex>

#include "model/image_serialize.h"
#include "model/model_reader.h"
#include "qsvl/model_record.h"
#include "settings/cfg_alloc.h"
#include "store/host.h"

struct ImageCacheEntry {
    ImageCacheEntry* next;
    const ModelImage* image;
    WCHAR* path;   // full path of the description file (CfgAlloc)
};

namespace {

struct ImageCache {
    ImageCacheEntry* first = nullptr;
    ImageCacheEntry* last = nullptr;
};

ImageCache g_imageCache;

// Guards the ImageCache inside the process, also for contexts that decline the
// settings mutex.
std::recursive_mutex& CacheLock() {
    static std::recursive_mutex lock;
    return lock;
}

size_t WideLen(LPCWSTR s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
    }
    bool Ok() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
};

// The last-write time and size of a file, from its attributes (one look, without opening it).
bool LastWrite(LPCWSTR name, FILETIME* time, ULONGLONG* size = nullptr) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    *time = data.ftLastWriteTime;
    if (size != nullptr) *size = (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return true;
}

bool VersionsAgree(LPCWSTR a, LPCWSTR b) { return lstrcmpiW(a ? a : u"", b ? b : u"") == 0; }

}  // namespace

bool MdlCacheFileName(LPCWSTR path, WCHAR (&out)[264]) {
    if (path == nullptr) return false;
    const size_t n = WideLen(path);
    size_t nameStart = 0;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == u'\\' || path[i] == u'/') nameStart = i + 1;
    size_t dot = n;
    for (size_t i = nameStart; i < n; ++i)
        if (path[i] == u'.') dot = i;
    if (dot + 4 >= 264) return false;
    std::memcpy(out, path, dot * sizeof(WCHAR));
    std::memcpy(out + dot, u".BCS", 5 * sizeof(WCHAR));
    return true;
}

const ModelImage* MdlFindCachedImage(LPCWSTR path) {
    if (path == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(CacheLock());
    for (ImageCacheEntry* e = g_imageCache.first; e; e = e->next)
        if (lstrcmpiW(e->path, path) == 0) return e->image;
    return nullptr;
}

ImageCacheEntry* MdlNewCacheEntry(const ModelImage* image, LPCWSTR path) {
    if (image == nullptr || path == nullptr) return nullptr;
    auto* entry = static_cast<ImageCacheEntry*>(CfgAlloc(sizeof(ImageCacheEntry)));
    const size_t n = WideLen(path);
    WCHAR* copy = static_cast<WCHAR*>(CfgAlloc((n + 1) * sizeof(WCHAR)));
    if (entry == nullptr || copy == nullptr) {
        CfgFreeBuffer(entry);
        CfgFreeBuffer(copy);
        return nullptr;
    }
    std::memcpy(copy, path, n * sizeof(WCHAR));
    entry->image = image;
    entry->path = copy;
    return entry;
}

void MdlAddCachedImage(const ModelImage* image, LPCWSTR path) {
    // Without an entry the image is not cached: it stays with its context's process for good.
    ImageCacheEntry* entry = MdlNewCacheEntry(image, path);
    if (entry == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(CacheLock());
    if (g_imageCache.last) g_imageCache.last->next = entry;
    else g_imageCache.first = entry;
    g_imageCache.last = entry;
}

void MdlFreeImageCache() {
    std::lock_guard<std::recursive_mutex> guard(CacheLock());
    for (ImageCacheEntry* e = g_imageCache.first; e;) {
        ImageCacheEntry* next = e->next;
        MdlFreeImage(e->image);
        CfgFreeBuffer(e->path);
        CfgFreeBuffer(e);
        e = next;
    }
    g_imageCache = ImageCache{};
}

namespace {

// The bytes of a current cache file whose size agrees with its header, unchecked; *size gets
// their count.
BYTE* ReadCacheBytes(LPCWSTR path, size_t* size) {
    WCHAR name[264];
    if (!MdlCacheFileName(path, name)) return nullptr;
    FILETIME modelTime{}, cacheTime{};
    ULONGLONG length = 0;
    if (!LastWrite(path, &modelTime) || !LastWrite(name, &cacheTime, &length)) return nullptr;
    if (CompareFileTime(&cacheTime, &modelTime) < 0) return nullptr;  // stale
    if (length <= kImageHeaderSize || length > 0x7FFFFFFF) return nullptr;
    Handle cache;
    cache.h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!cache.Ok()) return nullptr;
    // One read of the whole file into the image's buffer: the image is small, and a read
    // costs far less than mapping and unmapping a view of it. A file replaced since its size
    // was taken reads short or fails the header's size, and is compiled anew.
    const size_t n = static_cast<size_t>(length);
    BYTE* block = static_cast<BYTE*>(CfgAlloc(n));
    if (block == nullptr) return nullptr;
    DWORD got = 0;
    if (!ReadFile(cache.h, block, static_cast<DWORD>(n), &got, nullptr) || got != n ||
        ImgU32(block, kImgTotalSize) != n) {
        CfgFreeBuffer(block);
        return nullptr;
    }
    *size = n;
    return block;
}

}  // namespace

BYTE* MdlReadCacheFile(LPCWSTR path) {
    size_t n = 0;
    BYTE* block = ReadCacheBytes(path, &n);
    if (block != nullptr && !MdlCheckImage(block, n)) {
        CfgFreeBuffer(block);
        block = nullptr;
    }
    return block;
}

ModelImage* MdlLoadCacheFile(LPCWSTR path) {
    size_t n = 0;
    BYTE* block = ReadCacheBytes(path, &n);
    if (block == nullptr) return nullptr;
    ModelImage* image = MdlCheckAndRelocateImage(block, n);
    if (image == nullptr) CfgFreeBuffer(block);
    return image;
}

void MdlWriteCacheFile(const ModelImage* image, LPCWSTR path) {
    WCHAR name[264];
    if (image == nullptr || !MdlCacheFileName(path, name)) return;
    // The atomic write gives each writer its own temporary file, created exclusively and
    // never through a link, so racing processes each leave a whole file. The file is put in
    // place even when it holds these bytes already: its time, newer than the model file's,
    // is what makes it current.
    HANDLE file = QsvlCreateAtomicFileW(name);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    const DWORD size = ImgU32(image, kImgTotalSize);
    if (!WriteFile(file, image, size, &written, nullptr) || written != size) {
        CloseHandle(file);  // abandons the temporary file
        return;
    }
    QsvlCommitAtomicFile(file);
}

void MdlDeleteCacheFile(LPCWSTR path) {
    WCHAR name[264];
    if (MdlCacheFileName(path, name)) DeleteFileW(name);
}

bool MdlCacheFileWanted(const SettingsContext* ctx, const ModelImage* unrelocated) {
    if (unrelocated == nullptr) return false;
    if (ctx == nullptr) return true;
    if (ctx->modelRecord == nullptr || ctx->modelRecord->driverVersionText == nullptr) return false;
    WCHAR version[kImgFileVersionChars] = {};
    std::memcpy(version, unrelocated, 2 * kImgFileVersionMax);
    return lstrcmpiW(ctx->modelRecord->driverVersionText, version) == 0;
}

ModelImage* MdlCompileImage(SettingsContext* ctx, LPCWSTR path, BOOL write) {
    ModelParseState* state = MdlCompileModelFile(path);
    if (state == nullptr) return nullptr;
    size_t size = 0;
    BYTE* block = MdlBuildImage(state, &size);
    if (block == nullptr) return nullptr;
    const ModelImage* unrelocated = reinterpret_cast<const ModelImage*>(block);
    if (write && MdlCacheFileWanted(ctx, unrelocated)) MdlWriteCacheFile(unrelocated, path);
    ModelImage* image = MdlRelocateImage(block);
    if (image == nullptr) CfgFreeBuffer(block);
    return image;
}

const ModelImage* MdlLoadImage(SettingsContext* ctx) {
    if (ctx == nullptr) return nullptr;
    // The whole look-up, a hit in the process cache included, runs under the settings mutex.
    StoAcquireSetupMutex(ctx);
    std::lock_guard<std::recursive_mutex> guard(CacheLock());
    const ModelImage* image = nullptr;
    LPWSTR path = MdlGetModelFilePath(ctx->printer2);
    if (path != nullptr) {
        image = MdlFindCachedImage(path);
        if (image == nullptr) {
            LPCWSTR driverVersion = ctx->modelRecord ? ctx->modelRecord->driverVersionText : nullptr;
            BOOL write = TRUE;
            if (ModelImage* loaded = MdlLoadCacheFile(path)) {
                WCHAR fileVersion[16] = {};
                MdlReadFileVersion(path, fileVersion);
                WCHAR imageVersion[16] = {};
                std::memcpy(imageVersion, loaded, 2 * kImgFileVersionMax);
                if (VersionsAgree(driverVersion, fileVersion) && VersionsAgree(imageVersion, fileVersion)) {
                    image = loaded;
                } else {
                    MdlFreeImage(loaded);
                    MdlDeleteCacheFile(path);
                    write = VersionsAgree(driverVersion, fileVersion);
                }
            }
            if (image == nullptr) image = MdlCompileImage(ctx, path, write);
            MdlAddCachedImage(image, path);
        }
        CfgFreeBuffer(path);
    }
    StoReleaseSetupMutex(ctx);
    return image;
}
