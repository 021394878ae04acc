// The FreeType functions the platform calls, loaded from the library at the first call.
//
// The platform is linked without FreeType: each function below has FreeType's own name and
// signature and forwards to the library, which is opened at the first call. A command that
// draws no text (a settings change, a printer list) then does not map FreeType and the
// libraries it needs (zlib, libpng, brotli), nor relocate them at every start. The names are
// kept local to the platform library (freetype_loader.map), so they are not exported: other
// libraries that link FreeType themselves (cairo) still bind to the real ones.
#include <dlfcn.h>

#include "library_table.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

namespace {

#define QSVL_FREETYPE_FUNCTIONS(X)                                                                  \
    X(FT_Init_FreeType) X(FT_Library_Version) X(FT_New_Face) X(FT_Done_Face) X(FT_Set_Transform)     \
    X(FT_Get_Char_Index) X(FT_Load_Glyph) X(FT_Set_Pixel_Sizes) X(FT_Render_Glyph)                   \
    X(FT_Outline_Decompose) X(FT_Get_Sfnt_Name_Count) X(FT_Get_Sfnt_Name) X(FT_Get_Sfnt_Table)

struct FreeType {
#define QSVL_FREETYPE_POINTER(name) decltype(&::name) name = nullptr;
    QSVL_FREETYPE_FUNCTIONS(QSVL_FREETYPE_POINTER)
#undef QSVL_FREETYPE_POINTER
};

// The library's functions, or null when it cannot be loaded or lacks one of them: every call
// then fails as FreeType fails when it cannot open a resource, and no text is drawn.
const FreeType* Api() {
    static const FreeType* loaded = plat::OpenLibraryTable<FreeType>("libfreetype.so.6", [](void* library, FreeType* table) {
        bool all = true;
        QSVL_FREETYPE_FUNCTIONS(QSVL_LIBRARY_FIND)
        return all;
    });
    return loaded;
}
#undef QSVL_FREETYPE_FUNCTIONS

constexpr FT_Error kNotLoaded = FT_Err_Cannot_Open_Resource;

}  // namespace

extern "C" {

FT_Error FT_Init_FreeType(FT_Library* alibrary) {
    const FreeType* ft = Api();
    if (ft == nullptr) {
        if (alibrary != nullptr) *alibrary = nullptr;
        return kNotLoaded;
    }
    return ft->FT_Init_FreeType(alibrary);
}

void FT_Library_Version(FT_Library library, FT_Int* amajor, FT_Int* aminor, FT_Int* apatch) {
    if (const FreeType* ft = Api()) ft->FT_Library_Version(library, amajor, aminor, apatch);
}

FT_Error FT_New_Face(FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface) {
    const FreeType* ft = Api();
    if (ft == nullptr) {
        if (aface != nullptr) *aface = nullptr;
        return kNotLoaded;
    }
    return ft->FT_New_Face(library, filepathname, face_index, aface);
}

FT_Error FT_Done_Face(FT_Face face) {
    const FreeType* ft = Api();
    return ft == nullptr ? kNotLoaded : ft->FT_Done_Face(face);
}

void FT_Set_Transform(FT_Face face, FT_Matrix* matrix, FT_Vector* delta) {
    if (const FreeType* ft = Api()) ft->FT_Set_Transform(face, matrix, delta);
}

FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
    const FreeType* ft = Api();
    return ft == nullptr ? 0 : ft->FT_Get_Char_Index(face, charcode);
}

FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags) {
    const FreeType* ft = Api();
    return ft == nullptr ? kNotLoaded : ft->FT_Load_Glyph(face, glyph_index, load_flags);
}

FT_Error FT_Set_Pixel_Sizes(FT_Face face, FT_UInt pixel_width, FT_UInt pixel_height) {
    const FreeType* ft = Api();
    return ft == nullptr ? kNotLoaded : ft->FT_Set_Pixel_Sizes(face, pixel_width, pixel_height);
}

FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode render_mode) {
    const FreeType* ft = Api();
    return ft == nullptr ? kNotLoaded : ft->FT_Render_Glyph(slot, render_mode);
}

FT_Error FT_Outline_Decompose(FT_Outline* outline, const FT_Outline_Funcs* func_interface, void* user) {
    const FreeType* ft = Api();
    return ft == nullptr ? kNotLoaded : ft->FT_Outline_Decompose(outline, func_interface, user);
}

FT_UInt FT_Get_Sfnt_Name_Count(FT_Face face) {
    const FreeType* ft = Api();
    return ft == nullptr ? 0 : ft->FT_Get_Sfnt_Name_Count(face);
}

FT_Error FT_Get_Sfnt_Name(FT_Face face, FT_UInt idx, FT_SfntName* aname) {
    const FreeType* ft = Api();
    return ft == nullptr ? kNotLoaded : ft->FT_Get_Sfnt_Name(face, idx, aname);
}

void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
    const FreeType* ft = Api();
    return ft == nullptr ? nullptr : ft->FT_Get_Sfnt_Table(face, tag);
}

}  // extern "C"
