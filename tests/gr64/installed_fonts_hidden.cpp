// The job headers these tests compare byte for byte name the class font of every TrueType
// family the substitution table lacks: the font enumeration reports only the families a test
// adds, so that no header depends on the fonts this machine has.
#include <platform/gdi_control.h>

#include <gtest/gtest.h>

namespace {

class InstalledFontsHidden : public ::testing::Environment {
public:
    void SetUp() override { PlatHideInstalledFontFamilies(true); }
    void TearDown() override { PlatHideInstalledFontFamilies(false); }
};

const auto* const kInstalledFontsHidden = ::testing::AddGlobalTestEnvironment(new InstalledFontsHidden);

}  // namespace
