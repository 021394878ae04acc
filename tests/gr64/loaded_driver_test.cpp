// The graphics driver as the print subsystem meets it: the shared library loaded by name,
// its exports found, and a PDEV made and released through the hook table alone.
#include "gr_fixture.h"
#include "driver_hooks.h"
#include "test_paths.h"

namespace {

using EnableDriverFn = BOOL(APIENTRY*)(ULONG, ULONG, DRVENABLEDATA*);
using EnablePdevFn = DHPDEV(APIENTRY*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, GDIINFO*, ULONG, DEVINFO*, HDEV,
                                       LPWSTR, HANDLE);
using DisablePdevFn = void(APIENTRY*)(DHPDEV);

template <typename F>
F As(PFN f) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

TEST_F(GrDriverTest, LoadedLibraryExportsFourEntriesAndServesAPdev) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    ASSERT_TRUE(PlatRegisterModule(u"qsvlgr.dll", BuiltLibrary("qsvlgr")));
    HMODULE module = LoadLibraryW(u"qsvlgr.dll");
    ASSERT_NE(module, nullptr) << PlatLastModuleError();
    for (const char* name : {"DllMain", "DrvQueryDriverInfo", "DrvEnableDriver", "DrvDisableDriver"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    // The hooks are reached through the table only.
    EXPECT_EQ(GetProcAddress(module, "DrvEnablePDEV"), nullptr);

    auto enable = As<EnableDriverFn>(GetProcAddress(module, "DrvEnableDriver"));
    ASSERT_NE(enable, nullptr);
    DRVENABLEDATA ded{};
    ASSERT_TRUE(enable(0x30101, sizeof ded, &ded));
    ASSERT_EQ(ded.c, 30u);
    ASSERT_EQ(ded.pdrvfn[0].iFunc, static_cast<ULONG>(INDEX_DrvEnablePDEV));
    ASSERT_EQ(ded.pdrvfn[1].iFunc, static_cast<ULONG>(INDEX_DrvDisablePDEV));
    GDIINFO gdi{};
    DEVINFO dev{};
    DHPDEV pdev = As<EnablePdevFn>(ded.pdrvfn[0].pfn)(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev,
                                                      &dev, nullptr, nullptr, printer);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(gdi.ulLogPixelsX, 600u);
    EXPECT_EQ(gdi.szlPhysSize.cx, 4961);
    As<DisablePdevFn>(ded.pdrvfn[1].pfn)(pdev);
    EXPECT_TRUE(FreeLibrary(module));
}
