// Resources of loaded modules: the built resource modules (every test root has them in its
// module map) served as Windows serves a resource-only DLL: strings by id in blocks of 16,
// raw resources by type, name and language, bitmaps as GDI bitmaps.
#include <platform/gdi.h>
#include <platform/resources.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine_root.h"
#include "table_ids.h"
#include "test_paths.h"

namespace {

class ResourcesTest : public MachineRootTest {
protected:
    void TearDown() override {
        for (HMODULE m : modules_) FreeLibrary(m);
    }
    HMODULE Load(const char16_t* name) {
        HMODULE m = LoadLibraryW(name);
        EXPECT_NE(m, nullptr) << PlatLastModuleError();
        if (m != nullptr) modules_.push_back(m);
        return m;
    }
    static std::u16string String(HMODULE m, UINT id) {
        WCHAR buffer[512] = {};
        const int n = LoadStringW(m, id, buffer, 512);
        return std::u16string(buffer, static_cast<size_t>(n));
    }
    // Colour 0xRRGGBB of a pixel of a bitmap, rows counted from the top, read through a
    // memory DC the bitmap is selected into.
    static DWORD Pixel(HBITMAP bitmap, LONG x, LONG y) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF c = old != nullptr ? GetPixel(dc, x, y) : CLR_INVALID;
        SelectObject(dc, old);
        DeleteDC(dc);
        if (c == CLR_INVALID) return 0xFFFFFFFF;
        return (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
    }
    static BITMAP InfoOf(HANDLE bitmap) {
        BITMAP info{};
        EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        return info;
    }

private:
    std::vector<HMODULE> modules_;
};

TEST_F(ResourcesTest, LoadStringCopiesTruncatesAndHandsOutThePointerForLengthZero) {
    HMODULE m = Load(u"QXRESUS.DLL");
    ASSERT_NE(m, nullptr);
    const std::u16string a4 = u"A4 (210 x 297 mm)";
    EXPECT_EQ(String(m, Resource::IDS_PAPERSIZE_A4), a4);

    struct Case {
        int capacity;
        int answer;
        std::u16string text;
    };
    const Case cases[] = {
        {static_cast<int>(a4.size()) + 1, static_cast<int>(a4.size()), a4},
        {static_cast<int>(a4.size()), static_cast<int>(a4.size()) - 1, a4.substr(0, a4.size() - 1)},
        {3, 2, u"A4"},
        {1, 0, u""},
    };
    for (const Case& c : cases) {
        std::vector<WCHAR> buffer(static_cast<size_t>(c.capacity) + 4, u'#');
        EXPECT_EQ(LoadStringW(m, Resource::IDS_PAPERSIZE_A4, buffer.data(), c.capacity), c.answer) << c.capacity;
        EXPECT_EQ(std::u16string(buffer.data()), c.text) << c.capacity;
        EXPECT_EQ(buffer[static_cast<size_t>(c.capacity)], u'#') << "nothing written past the capacity";
    }

    // Length 0: a read-only pointer to the text itself, without a terminator of its own.
    const WCHAR* direct = nullptr;
    EXPECT_EQ(LoadStringW(m, Resource::IDS_PAPERSIZE_A4, reinterpret_cast<LPWSTR>(&direct), 0), static_cast<int>(a4.size()));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, a4.size()), a4);
    EXPECT_NE(direct[a4.size()], 0) << "the next string's length follows, not a terminator";
}

TEST_F(ResourcesTest, MissingStringsAnswerZeroWithTheDocumentedErrors) {
    HMODULE m = Load(u"QXRESUS.DLL");
    ASSERT_NE(m, nullptr);
    struct Case {
        UINT id;
        DWORD error;
    };
    // Id 4 lies in a block that exists (1-3 and 5 have texts), 60000 in one that does not,
    // 70000 beyond the 16-bit ids.
    const Case cases[] = {{4, ERROR_RESOURCE_NAME_NOT_FOUND}, {60000, ERROR_RESOURCE_NAME_NOT_FOUND},
                          {70000, ERROR_RESOURCE_NAME_NOT_FOUND}};
    for (const Case& c : cases) {
        WCHAR buffer[8] = {u'x', u'y', 0};
        SetLastError(0);
        EXPECT_EQ(LoadStringW(m, c.id, buffer, 8), 0) << c.id;
        EXPECT_EQ(buffer[0], 0) << c.id;
        EXPECT_EQ(GetLastError(), c.error) << c.id;
    }
    EXPECT_EQ(LoadStringW(m, Resource::IDS_PAPERSIZE_A4, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A module without a bundle, and a handle that is no module.
    ASSERT_TRUE(PlatRegisterModule(u"QXTEST.dll", BuiltLibrary("qsvl_plat_test_module")));
    HMODULE plain = Load(u"QXTEST.dll");
    WCHAR buffer[8] = {};
    EXPECT_EQ(LoadStringW(plain, 1, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    int notAModule = 0;
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(&notAModule), MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ResourcesTest, FindResourceMatchesTypeNameAndLanguage) {
    HMODULE us = Load(u"QXRESUS.DLL");
    HMODULE gm = Load(u"qxresgm");
    ASSERT_NE(us, nullptr);
    ASSERT_NE(gm, nullptr);
    const UINT block = (Resource::IDS_PAPERSIZE_A4 >> 4) + 1;
    HRSRC info = FindResourceW(us, MAKEINTRESOURCEW(block), RT_STRING);
    ASSERT_NE(info, nullptr);
    // "#n" names id n, for the type as for the name.
    const std::u16string name = u"#" + U16(std::to_string(block));
    EXPECT_EQ(FindResourceW(us, name.c_str(), u"#6"), info);
    EXPECT_EQ(FindResourceExW(us, RT_STRING, MAKEINTRESOURCEW(block), 0x0409), info);

    // The data: 16 counted strings, the A4 text at its place in the block.
    const DWORD size = SizeofResource(us, info);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(us, info)));
    ASSERT_NE(data, nullptr);
    size_t at = 0;
    for (UINT i = 0; i < (Resource::IDS_PAPERSIZE_A4 & 15); ++i) {
        ASSERT_LE(at + 2, size);
        at += 2 + 2 * static_cast<size_t>(data[at] | data[at + 1] << 8);
    }
    const WCHAR* direct = nullptr;
    const int length = LoadStringW(us, Resource::IDS_PAPERSIZE_A4, reinterpret_cast<LPWSTR>(&direct), 0);
    EXPECT_EQ(static_cast<const void*>(direct), static_cast<const void*>(data + at + 2));
    EXPECT_EQ(data[at] | data[at + 1] << 8, length);

    struct Case {
        HMODULE module;
        LPCWSTR type;
        LPCWSTR name;
        WORD language;
        DWORD error;  // 0: found
    };
    const Case cases[] = {
        {gm, RT_STRING, MAKEINTRESOURCEW(block), 0x0407, 0},
        {gm, RT_STRING, MAKEINTRESOURCEW(block), 0, 0},
        {gm, RT_STRING, MAKEINTRESOURCEW(block), 0x0409, ERROR_RESOURCE_LANG_NOT_FOUND},
        {us, RT_STRING, MAKEINTRESOURCEW(4000), 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {us, RT_MENU, MAKEINTRESOURCEW(20001), 0, 0},
        {us, RT_MENU, MAKEINTRESOURCEW(block), 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {us, MAKEINTRESOURCEW(9), MAKEINTRESOURCEW(block), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},  // no accelerators
        {us, RT_DIALOG, MAKEINTRESOURCEW(4006), 0, 0},
        {us, RT_DIALOG, MAKEINTRESOURCEW(block), 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {us, u"NOSUCHTYPE", MAKEINTRESOURCEW(block), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {us, RT_STRING, u"#", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SetLastError(0);
        HRSRC found = FindResourceExW(c.module, c.type, c.name, c.language);
        if (c.error == 0) {
            EXPECT_NE(found, nullptr) << i;
        } else {
            EXPECT_EQ(found, nullptr) << i;
            EXPECT_EQ(GetLastError(), c.error) << i;
        }
    }
    // A record of one module is not one of another's.
    EXPECT_EQ(LoadResource(gm, info), nullptr);
    EXPECT_EQ(SizeofResource(gm, info), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ResourcesTest, LanguageModulesHoldTheirOwnTextsAndTheFallbackForTheRest) {
    HMODULE gm = Load(u"QXRESGM.DLL");
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(String(gm, Resource::IDS_SOURCE_MULTI), u"Stapelanlage");
    EXPECT_EQ(String(gm, Resource::IDS_MONO), u"Schwarzwei\u00df");
    // Not translated: the English text completes the module.
    EXPECT_EQ(String(gm, Resource::IDS_EMULATION_GL2), u"GL/2");
}

TEST_F(ResourcesTest, BitmapsLoadAsGdiBitmapsThatGetObjectDescribes) {
    // The staple pictures belong to the string modules' range of picture ids.
    HMODULE pictures = Load(u"QXRESUS.DLL");
    ASSERT_NE(pictures, nullptr);
    HBITMAP bitmap = LoadBitmapW(pictures, MAKEINTRESOURCEW(Resource::IDB_E_STP_2L_P));
    ASSERT_NE(bitmap, nullptr);
    const BITMAP info = InfoOf(bitmap);
    EXPECT_EQ(info.bmType, 0);
    // A row of a drawn list: the 16-pixel drawing, then the value's words.
    EXPECT_GT(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 14);
    EXPECT_EQ(info.bmWidthBytes, 4 * info.bmWidth);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmBits, nullptr) << "only a DIB section hands out its bits";
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    // The picture: the transparent colour around a white portrait sheet from x 3 with a dark
    // edge, and the two staples on its left at x 5-6, rows 2-5 and 9-12.
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xCC0033u);
    EXPECT_EQ(Pixel(bitmap, 3, 7), 0x404040u);
    EXPECT_EQ(Pixel(bitmap, 8, 7), 0xFFFFFFu);
    EXPECT_EQ(Pixel(bitmap, 5, 3), 0x282828u);
    EXPECT_EQ(Pixel(bitmap, 6, 10), 0x282828u);
    EXPECT_EQ(Pixel(bitmap, 5, 7), 0xFFFFFFu) << "between the staples";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectW(bitmap, sizeof(BITMAP), nullptr), 0);
    EXPECT_FALSE(DeleteObject(bitmap));

    // Stretched, and as a DIB section with its bits.
    HANDLE small = LoadImageW(pictures, MAKEINTRESOURCEW(Resource::IDB_E_STP_2L_P), IMAGE_BITMAP, 32, 16,
                              LR_CREATEDIBSECTION);
    ASSERT_NE(small, nullptr);
    const BITMAP smallInfo = InfoOf(small);
    EXPECT_EQ(smallInfo.bmWidth, 32);
    EXPECT_EQ(smallInfo.bmHeight, 16);
    EXPECT_NE(smallInfo.bmBits, nullptr);
    EXPECT_TRUE(DeleteObject(small));
}

TEST_F(ResourcesTest, BitmapFailuresNameTheirCause) {
    constexpr WORD kCheckOn = 7003;  // the option list's check mark, a picture of the bitmap module
    HMODULE pictures = Load(u"QXRCSXX.DLL");
    HMODULE strings = Load(u"QXRESUS.DLL");
    // A module with dialogs and menus but no pictures.
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE noPictures = Load(u"QXUSERTEST.DLL");
    struct Case {
        HMODULE module;
        LPCWSTR name;
        UINT type;
        DWORD error;
    };
    const Case cases[] = {
        {pictures, MAKEINTRESOURCEW(Resource::IDB_I_POS_4_M_P), IMAGE_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        // Each module holds only the pictures the driver's ranges give it: the staple
        // pictures the string modules, the check marks the bitmap module.
        {pictures, MAKEINTRESOURCEW(Resource::IDB_E_STP_2L_P), IMAGE_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {strings, MAKEINTRESOURCEW(kCheckOn), IMAGE_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {noPictures, MAKEINTRESOURCEW(Resource::IDB_E_STP_2L_P), IMAGE_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND},
        // Icons are read from a module's icon groups; the picture module has none.
        {pictures, MAKEINTRESOURCEW(kCheckOn), IMAGE_ICON, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {pictures, MAKEINTRESOURCEW(kCheckOn), IMAGE_CURSOR, ERROR_CALL_NOT_IMPLEMENTED},
        {pictures, MAKEINTRESOURCEW(kCheckOn), 7, ERROR_INVALID_PARAMETER},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetLastError(0);
        EXPECT_EQ(LoadImageW(cases[i].module, cases[i].name, cases[i].type, 0, 0, 0), nullptr) << i;
        EXPECT_EQ(GetLastError(), cases[i].error) << i;
    }
}

// A bitmap file of 2 x 2 pixels: 24-bit rows, bottom-up, each padded to 4 bytes.
std::string BitmapFile(DWORD headerSize) {
    std::string bytes = "BM";
    auto u32 = [&](DWORD v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](WORD v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    u32(14 + headerSize + 16);
    u32(0);
    u32(14 + headerSize);
    u32(headerSize);
    u32(2);
    u32(2);
    u16(1);
    u16(24);
    for (DWORD i = 16; i < headerSize; i += 4) u32(0);  // compression, sizes, colours: 0
    // Bottom row: blue, green; top row: red, white (bytes are blue, green, red).
    bytes += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8);
    bytes += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    return bytes;
}

TEST_F(ResourcesTest, BitmapFilesLoadWithLoadFromFile) {
    ASSERT_TRUE(WriteRootFile(u"C:\\pictures\\four.bmp", BitmapFile(40)));
    HANDLE loaded = LoadImageW(nullptr, u"C:\\pictures\\four.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    ASSERT_NE(loaded, nullptr);
    HBITMAP bitmap = static_cast<HBITMAP>(loaded);
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(bitmap, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(bitmap, 0, 1), 0x0000FFu);
    EXPECT_EQ(Pixel(bitmap, 1, 1), 0x00FF00u);
    EXPECT_TRUE(DeleteObject(bitmap));

    // In black and white, each pixel by its brightness.
    HANDLE mono = LoadImageW(nullptr, u"C:\\pictures\\four.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_MONOCHROME);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(Pixel(static_cast<HBITMAP>(mono), 0, 0), 0x000000u);
    EXPECT_EQ(Pixel(static_cast<HBITMAP>(mono), 1, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(static_cast<HBITMAP>(mono), 1, 1), 0xFFFFFFu);
    EXPECT_TRUE(DeleteObject(mono));

    // Cut short, not a bitmap file, or missing.
    ASSERT_TRUE(WriteRootFile(u"C:\\pictures\\cut.bmp", BitmapFile(40).substr(0, 60)));
    ASSERT_TRUE(WriteRootFile(u"C:\\pictures\\text.bmp", "hello, this is not a picture at all........................"));
    for (const char16_t* path : {u"C:\\pictures\\cut.bmp", u"C:\\pictures\\text.bmp", u"C:\\pictures\\none.bmp"}) {
        EXPECT_EQ(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << U8(path);
        EXPECT_NE(GetLastError(), 0u) << U8(path);
    }
}

}  // namespace
