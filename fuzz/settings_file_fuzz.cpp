// Fuzz target for settings files: the bytes become a file in the machine root that is read
// as a settings file (plain load, preset, quality, stamp, custom-size and defaults reads)
// and walked as 8-bit INI text (section search, key lookups with resume offsets, a merge).
// The first byte picks the read; the rest is the file. Each input starts from the same
// context state, and the ANSI code page alternates between 1252 and the double-byte 932 so
// that double-byte text cut in half reaches the readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <platform/atomic_file.h>
#include <platform/control.h>
#include <platform/windows.h>

#include "qsvl/context.h"
#include "settings/change_flags.h"
#include "store/host.h"
#include "store/ini8_text.h"
#include "store/settings_files.h"
#include "test_contexts.h"
#include "test_printers.h"

namespace {

constexpr DWORD kFlags[] = {0,
                            SF_READ,
                            SF_PRESET | SF_CALLER_MARK,
                            SF_PRESET | SF_DRIVERSECTION,
                            SF_QUALITY | SF_LANGSECTION,
                            SF_QUALITY | SF_WORKONLY,
                            SF_STAMP,
                            SF_FREESIZE,
                            SF_FREESIZE2,
                            SF_STATE,
                            SF_DEFAULTS,
                            SF_VSDSECTION};

constexpr WCHAR kPath[] = u"C:\\fuzz\\settings.vss";

struct Fixture {
    SettingsContext* ctx = nullptr;
    std::vector<BYTE> start;
};

Fixture* Setup() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        CreateDirectoryW(u"C:\\fuzz", nullptr);
        f->ctx = CreateFuzzModelContext(kFuzzModel);
        if (f->ctx != nullptr) f->start.assign(f->ctx->devmode, f->ctx->devmode + kDevmodeBufferSize);
        return f;
    }();
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    Fixture* f = Setup();
    if (f->ctx == nullptr || f->start.empty()) return 0;
    std::copy(f->start.begin(), f->start.end(), f->ctx->devmode);
    PlatSetAnsiCodePage((data[0] & 0x80) ? 932 : 1252);
    const DWORD flags = kFlags[(data[0] & 0x7F) % std::size(kFlags)];
    if (!QsvlWriteFileAtomicW(kPath, data + 1, static_cast<DWORD>(size - 1))) return 0;

    StoLoadSettingsFile(f->ctx->printer, kPath, flags, f->ctx);

    // The in-memory walk on its own: every section a load might look for, keys read with
    // one resume offset (so lookups wrap), and small output buffers.
    std::string image;
    if (StoLoadIni8File(kPath, image, kIni8FileLimit)) {
        for (LPCWSTR section : {u"Fuzz Printer", u"QSVL Fuzz Driver", u"us", u"QSVLVsdSection", u"condition"}) {
            const char* cursor = StoFindIni8Section(section, image.c_str());
            DWORD resume = 0;
            WCHAR small[4];
            WCHAR large[300];
            StoReadIni8String(u"dmCopies", u"", small, 4, cursor, &resume);
            StoReadIni8String(u"VstVersion", u"*", large, 300, cursor, &resume);
            StoReadIni8Int(u"zdmPresetNo", -1, cursor, &resume);
            StoReadIni8String(u"dmCopies", u"", large, 300, cursor, &resume);
        }
        // Merging a small section into the fuzzed file keeps every other byte.
        const char section[] = "[Fuzz Printer]\r\ndmCopies=2\r\n";
        StoMergeIni8Section(f->ctx, kPath, u"Fuzz Printer", section, sizeof(section) - 1);
    }
    StoCheckLockedSettings(f->ctx, kPath, u"Fuzz Printer");
    StoCheckFileConditions(kPath, f->ctx);
    StoIsFileEnabledForModel(kPath, f->ctx);
    PlatSetAnsiCodePage(1252);
    return 0;
}
