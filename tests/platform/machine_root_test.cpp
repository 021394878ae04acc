// The machine root decided from QSVL_ROOT and HOME: what PlatMachineRootProblem says of each
// kind of bad root, and that an empty QSVL_ROOT never falls back to the default root.
#include "machine_root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Decides the machine root anew from the environment and checks the problem text, the chosen path
// and what was created on disk. SetUp saves QSVL_ROOT and HOME and points HOME into the test's own
// folder, so even the default root stays inside it. Each case then goes through UseRootVariable,
// which sets or clears QSVL_ROOT before asking for a new decision. TearDown restores both
// variables and then the root the fixture started with.
class RootProblemTest : public MachineRootTest {
protected:
    void SetUp() override {
        for (const char* name : {"QSVL_ROOT", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        home_ = RootPath() + "/home";
        ::setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& s : saved_) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        PlatSetMachineRoot(RootPath());
    }
    // Decides the root again, from QSVL_ROOT set to the value (unset for none).
    static void UseRootVariable(const char* value) {
        if (value != nullptr)
            ::setenv("QSVL_ROOT", value, 1);
        else
            ::unsetenv("QSVL_ROOT");
        PlatSetMachineRoot("");
    }
    std::string DefaultRoot() const { return home_ + "/.local/share/qsvl"; }

    struct Saved {
        const char* name;
        // Kept apart from the value because a variable set to "" and one not set at all mean
        // different things here, and each must be restored as it was.
        bool set;
        std::string value;
    };
    std::vector<Saved> saved_;
    std::string home_;
};

TEST_F(RootProblemTest, UsableRootsHaveNoProblem) {
    EXPECT_EQ(PlatMachineRootProblem(), "");
    // Neither folder exists yet: a root that is only missing is created with its parents and is no
    // problem.
    const std::string fresh = RootPath() + "/new/deeper";
    UseRootVariable(fresh.c_str());
    EXPECT_EQ(PlatMachineRootProblem(), "");
    EXPECT_EQ(PlatGetMachineRoot(), fresh);
    EXPECT_TRUE(std::filesystem::is_directory(fresh + "/drive_c/Windows"));
    UseRootVariable(nullptr);
    EXPECT_EQ(PlatMachineRootProblem(), "");
    EXPECT_EQ(PlatGetMachineRoot(), DefaultRoot());
}

TEST_F(RootProblemTest, EmptyRootVariableIsAnErrorNotTheDefault) {
    UseRootVariable("");
    EXPECT_NE(PlatMachineRootProblem().find("QSVL_ROOT is set but empty"), std::string::npos)
        << PlatMachineRootProblem();
    // The root must not quietly become the default one, where the writes below would then succeed.
    EXPECT_NE(PlatGetMachineRoot(), DefaultRoot());
    // Nothing is written anywhere: every operation on the root fails.
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\Windows\\Temp\\x.ini"));
    PlatPrinterSpec spec;
    spec.name = u"P";
    spec.driver.name = u"D";
    spec.driver.driverPath = u"qsvlgr.dll";
    EXPECT_FALSE(PlatAddPrinter(spec));
    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\QSVL", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(DefaultRoot())) << "the default root stays untouched";
}

TEST_F(RootProblemTest, BadRootsAreNamedWithTheirPath) {
    const std::string file = RootPath() + "/plain-file";
    std::ofstream(file) << "x";
    const std::string readOnly = RootPath() + "/read-only";
    std::filesystem::create_directories(readOnly);
    // Mode 0555 leaves the folder there to be listed but not written to, which has its own
    // message, apart from a root that is not a folder.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    // A folder cannot be made below a plain file, so creating this root fails with the host's own
    // error text, "Not a directory".
    const std::string underFile = file + "/below";
    struct Case {
        std::string root;
        std::string problem;
    };
    const Case cases[] = {
        {file, "the machine root " + file + " is not a folder"},
        {readOnly, "the machine root " + readOnly + " is read-only"},
        {underFile, "the machine root " + underFile + " cannot be created: Not a directory"},
    };
    for (const Case& c : cases) {
        UseRootVariable(c.root.c_str());
        EXPECT_EQ(PlatMachineRootProblem(), c.problem);
    }
    ::chmod(readOnly.c_str(), 0755);
}

}  // namespace
