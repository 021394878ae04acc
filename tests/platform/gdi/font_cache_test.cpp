// The font catalogue kept between processes: what it reports from its cache is what the
// font files say, and a font file that changed, came or went is read again.
#include "fonts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using plat::gdi::FontFile;
using plat::gdi::ScanFontFolders;

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kSerifBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Writes one line per face, such as "b.TTF#0 DejaVu Serif/Bold w700 ...", so that comparing two
// strings compares whole scans, order included. Names are cut to one byte per character, which is
// enough for the ASCII names used here.
std::string Describe(const std::vector<FontFile>& files) {
    std::string out;
    for (const FontFile& f : files) {
        out += fs::path(f.path).filename().string() + "#" + std::to_string(f.index) + " ";
        for (char16_t c : f.family) out.push_back(char(c));
        out += "/";
        for (char16_t c : f.style) out.push_back(char(c));
        out += " w" + std::to_string(f.weight) + (f.italic ? " italic" : "") + (f.fixedPitch ? " fixed" : "") + " kind" +
               std::to_string(f.familyKind) + " cs";
        for (BYTE c : f.charsets) out += " " + std::to_string(c);
        out += "\n";
    }
    return out;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a following scan opens it.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {kSans, kSerifBold, kMono})
            if (!fs::exists(f)) GTEST_SKIP() << f << " is not installed";
        dir_ = fs::temp_directory_path() / ("qsvl-font-cache-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left; copy_file would throw on
        // a file that is already there.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fonts" / "sub");
        fs::copy_file(kSans, dir_ / "fonts" / "a.ttf");
        // The subfolder and the upper-case extension are deliberate test input: the scan has to go
        // down into folders and accept either case.
        fs::copy_file(kSerifBold, dir_ / "fonts" / "sub" / "b.TTF");
        // The folder "cache" is not created here, so writing the cache includes creating its
        // folder.
        cache_ = (dir_ / "cache" / "fonts.cache").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<FontFile> Scan() { return ScanFontFolders({(dir_ / "fonts").string()}, cache_); }
    // The reference for the comparisons: it is not given cache_, so its answer can't come from
    // that file.
    std::string Fresh() { return Describe(ScanFontFolders({(dir_ / "fonts").string()}, "")); }

    fs::path dir_;
    std::string cache_;
};

TEST_F(FontCacheTest, TheCacheReportsWhatTheFilesSayAndIsUsed) {
    const std::string fresh = Fresh();
    ASSERT_NE(fresh.find("a.ttf#0 DejaVu Sans/Book"), std::string::npos) << fresh;
    ASSERT_NE(fresh.find("b.TTF#0 DejaVu Serif/Bold w700"), std::string::npos) << fresh;
    EXPECT_EQ(Describe(Scan()), fresh) << "written";
    ASSERT_TRUE(fs::exists(cache_));
    EXPECT_EQ(Describe(Scan()), fresh) << "read back";
    // A family name changed in the cache alone shows that the files were not read again.
    std::string bytes = Contents(cache_);
    // The cache stores names as UTF-16 with the low byte first. The length is given because the
    // literal contains zero bytes: 12 characters make 24 bytes, and offset 22 is the final "f".
    const std::string name("D\0e\0j\0a\0V\0u\0 \0S\0e\0r\0i\0f\0", 24);
    const size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 22] = 'g';
    Put(cache_, bytes);
    EXPECT_NE(Describe(Scan()).find("DejaVu Serig/Bold"), std::string::npos);
}

TEST_F(FontCacheTest, AFileThatChangedCameOrWentIsReadAgain) {
    Scan();
    struct Step {
        const char* what;
        std::function<void(const fs::path& fonts)> change;
    };
    // The steps build on each other in this order, and the checks after the loop look at their
    // combined result.
    const Step steps[] = {
        {"a file replaced by another font with the old modification time",
         [](const fs::path& fonts) {
             // The times are taken before the copy and put back after it, so the modification time
             // alone can't reveal the new contents.
             struct stat before {};
             ASSERT_EQ(::stat((fonts / "a.ttf").c_str(), &before), 0);
             fs::copy_file(kMono, fonts / "a.ttf", fs::copy_options::overwrite_existing);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (fonts / "a.ttf").c_str(), times, 0), 0);
         }},
        {"a file added", [](const fs::path& fonts) { fs::copy_file(kSans, fonts / "sub" / "c.otf"); }},
        {"a file removed", [](const fs::path& fonts) { fs::remove(fonts / "sub" / "b.TTF"); }},
        {"the cache cut short",
         [this](const fs::path&) {
             // Half a cache must lead to the full list again, not to the part that can still be
             // read.
             const std::string bytes = Contents(cache_);
             Put(cache_, bytes.substr(0, bytes.size() / 2));
         }},
        {"the cache's header changed",
         [this](const fs::path&) {
             std::string bytes = Contents(cache_);
             bytes[bytes.find("freetype") + 1] = 'R';
             Put(cache_, bytes);
         }},
    };
    for (const Step& step : steps) {
        step.change(dir_ / "fonts");
        const std::string fresh = Fresh();
        // The first scan has to notice the change and the second has to agree after reading the
        // cache the first one left. Fresh runs after the change, so it describes the new state.
        EXPECT_EQ(Describe(Scan()), fresh) << step.what;
        EXPECT_EQ(Describe(Scan()), fresh) << step.what << ", read back";
    }
    const std::string last = Fresh();
    EXPECT_NE(last.find("a.ttf#0 DejaVu Sans Mono/Book"), std::string::npos) << last;
    EXPECT_NE(last.find("c.otf#0 DejaVu Sans/Book"), std::string::npos) << last;
    EXPECT_EQ(last.find("b.TTF"), std::string::npos) << last;
}

}  // namespace
