// Font families a test adds to the enumeration: the faces the screen lists are all TrueType
// families, so the other kinds Windows lists (raster and device fonts, the
// vertical "@" families of East Asian fonts) come from here.
#include <platform/gdi_control.h>

#include <mutex>

#include "fonts.h"

namespace plat::gdi {
namespace {

std::mutex& ExtraMutex() {
    static std::mutex m;
    return m;
}
std::vector<PlatFontFamily>& Extra() {
    static auto& list = *new std::vector<PlatFontFamily>();
    return list;
}
bool g_hideInstalled = false;

}  // namespace

std::vector<PlatFontFamily> ExtraFontFamilies() {
    std::lock_guard lock(ExtraMutex());
    return Extra();
}

bool InstalledFontFamiliesHidden() {
    std::lock_guard lock(ExtraMutex());
    return g_hideInstalled;
}

}  // namespace plat::gdi

void PlatSetExtraFontFamilies(std::vector<PlatFontFamily> families) {
    std::lock_guard lock(plat::gdi::ExtraMutex());
    plat::gdi::Extra() = std::move(families);
}

void PlatHideInstalledFontFamilies(bool hide) {
    std::lock_guard lock(plat::gdi::ExtraMutex());
    plat::gdi::g_hideInstalled = hide;
}
