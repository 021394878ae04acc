// Resources of loaded modules: strings, raw resource data and bitmaps.
//
// A resource module is one of our shared libraries carrying a compiled resource bundle
// (built from the source folder resources/ by resources/compile_resources.py) under the
// exported symbol "QsvlResourceBundle". The functions find resources in it by type, name
// and language the way Windows finds them in a module's resource section: integer ids or
// case-insensitive names ("#123" names id 123), strings in blocks of 16, bitmaps stored as a
// device-independent bitmap without its file header.
#pragma once

#include <platform/gdi.h>
#include <platform/nls.h>
#include <platform/wintypes.h>

struct HRSRC__;
using HRSRC = HRSRC__*;

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

// Resource types.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_VERSION MAKEINTRESOURCEW(16)

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#define ERROR_INVALID_HANDLE_STATE 1609L

// LoadImageW.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

extern "C" {

// The resource's record, or null: ERROR_RESOURCE_DATA_NOT_FOUND when the module has no
// bundle, ERROR_RESOURCE_TYPE_NOT_FOUND / ERROR_RESOURCE_NAME_NOT_FOUND when the type or the
// name is missing, ERROR_RESOURCE_LANG_NOT_FOUND when FindResourceExW asks for a language the
// resource is not in (language 0 takes any), ERROR_MOD_NOT_FOUND for a handle that is no
// loaded module. A null module is the process's own program.
HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
// The resource's data, read-only and valid while the module stays loaded.
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Copies string uID (at most cchBufferMax - 1 characters and a terminator) and answers the
// characters copied; 0 when the string is missing (the buffer then holds an empty string).
// With cchBufferMax 0 the buffer receives a read-only pointer to the string itself, which
// has no terminator, and the answer is its length.
int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

// A bitmap from a bitmap resource (or, with LR_LOADFROMFILE, a bitmap file named by name),
// as a 32-bit GDI bitmap (gdi.h) that selects into a memory DC; cx/cy other than 0 stretch
// it. DeleteObject frees the bitmap. IMAGE_ICON reads a module's icon (user.h) at the image
// nearest cx (LR_DEFAULTSIZE: 32; else the first image), shared with LR_SHARED; icons from
// files and cursors are not served (ERROR_CALL_NOT_IMPLEMENTED).
HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);

}  // extern "C"
