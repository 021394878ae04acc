// The model for the library's users: the nodes and values of a model image, paper sizes
// and geometry, the condition programs and judge hooks, derived settings, and compiling,
// checking, dumping and caching model images.
#pragma once

#include <platform/wintypes.h>

#include <string>
#include <string_view>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/model_image.h"

struct ModelParseState;

// A statement a compile did not take, or took in part, and why.
struct ParseDiagnostic {
    int line;
    std::string reason;
    bool warning = false;  // taken as written, but worth a look (a block declared twice)
};

// A paper size in 0.1 mm.
struct MdlSize {
    LONG width;
    LONG length;
};
// Walking the nodes of an image and the value records of a node.
inline const ModelNode* MdlFirstNode(const ModelImage* image) {
    return image ? reinterpret_cast<const ModelNode*>(ImgPtr(image, kImgNodeList)) : nullptr;
}
inline const ModelNode* MdlNodeNext(const ModelNode* n) { return reinterpret_cast<const ModelNode*>(ImgPtr(n, kNodeNext)); }
inline WORD MdlNodeTypeWord(const ModelNode* n) { return ImgU16(n, kNodeTypeWord); }
inline SHORT MdlNodeNameKey(const ModelNode* n) { return ImgI16(n, kNodeNameKey); }
inline SHORT MdlNodeVariant(const ModelNode* n) { return ImgI16(n, kNodeVariant); }
inline const BYTE* MdlNodeValueData(const ModelNode* n) { return ImgPtr(n, kNodeValues); }
inline const BYTE* MdlNodeOptionCommand(const ModelNode* n) { return ImgPtr(n, kNodeOptionCommand); }
inline const BYTE* MdlValueNext(const BYTE* e) { return ImgPtr(e, kValueNext); }
inline WORD MdlValueCode(const BYTE* e) { return ImgU16(e, kValueCode); }
inline const char* MdlValueText(const BYTE* e) { return reinterpret_cast<const char*>(ImgPtr(e, kValueText)); }
// The model node of an ItemId in the context's image, or none.
const ModelNode* MdlFindNode(WORD itemId, const SettingsContext* ctx);
// The size of the paper an ItemId holds (source or output paper); 1 when known.
LONG MdlGetPaperSize(SettingsContext* ctx, MdlSize* out, WORD itemId);
// The current paper's two extents from the model's paper list, exchanged in landscape; 1 when
// the paper's entry is found, 0 without a ModelImage, paper node or entry.
LONG MdlGetPaperExtent(SettingsContext* ctx, MdlSize* out);

// The output paper's geometry settings (dots, offsets, printable area) for a paper code.
LONG CfgComputeOutputGeometry(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode);

// The result of a program; 0 for none. The stack is left as it was found, and a
// program that would leave the 256 entries ends with 0.
LONG MdlRunJudge(const JudgeProgram* program, SettingsContext* ctx);

// The value of a judge hook setting: for wdmJudgeHookCore00, 1 when zdmFrontFunc has bit
// 0x100, zdmAPIUseFlag is 0, bit 0 of zdmJobBinder is clear and the low bytes of
// zdmPreviewPrint and zdmPLInstalled are both non-zero; 0 otherwise, and 0 for every other
// ItemId and without a context.
LONG MdlEvalJudgeHook(SettingsContext* ctx, WORD itemId);

// The value of one derived setting: 0 or 1 (0 for every ItemId without a rule).
LONG MdlGetDerivedValue(SettingsContext* ctx, WORD itemId);

// Frees a state and everything allocated for it.
void MdlFreeParseState(ModelParseState* state);

// Compiles the bytes of a description file into a new parse state, or none.
ModelParseState* MdlCompileModelText(std::string_view bytes);
// The statements a compile did not take (or took in part), and warnings, in file order.
const std::vector<ParseDiagnostic>& MdlParseDiagnostics(const ModelParseState* state);
// True when some statement of the compile made a node (the file describes something).
bool MdlParseHasNodes(const ModelParseState* state);

// The image's size as stored in its header.
inline size_t MdlImageSize(const ModelImage* image) { return ImgU32(image, kImgTotalSize); }
// Builds an unrelocated image from a state (consumed in every case); *size receives
// its length. None when memory runs out or the state cannot be laid out.
BYTE* MdlBuildImage(ModelParseState* state, size_t* size);
// Compiles the description file into a relocated image, or none. With the write flag
// the unrelocated image is written as the cache file, provided no context is given or
// the context's driver version text equals the image's FileVersion.
ModelImage* MdlCompileImage(SettingsContext* ctx, LPCWSTR path, BOOL write);
// Frees an image built or read by this library (the cache owns shared images).
void MdlFreeImage(const ModelImage* image);
// 1 when every reference and length of the unrelocated block lies inside it, every text
// ends inside it, records do not overlap, chains do not loop and every JudgeProgram
// passes MdlValidateProgram; 0 otherwise (reason in *reason when given).
BOOL MdlCheckImage(const BYTE* block, size_t size, const char** reason = nullptr);
// Turns every stored offset into an address (none when working memory is short; the
// block is then untouched). Only for blocks built by MdlSerializeImage
// or accepted by MdlCheckImage.
ModelImage* MdlRelocateImage(BYTE* block);
// MdlCheckImage and MdlRelocateImage in one walk: the relocated image when the block passes
// every check, else none (reason in *reason when given) and the block, partly relocated,
// is only fit to be freed.
ModelImage* MdlCheckAndRelocateImage(BYTE* block, size_t size, const char** reason = nullptr);

// Counts of the records of an image.
struct MdlImageCounts {
    size_t nodes = 0;
    size_t values = 0;        // list entries, plus one per single value record
    size_t blocks = 0;        // NodeConditionBlocks
    size_t programs = 0;      // distinct JudgePrograms reached from blocks and command groups
};
// Counts of an image (for `qsvl model compile`).
MdlImageCounts MdlCountImage(const ModelImage* image);
// A readable listing of an image, node by node.
std::string MdlDumpImage(const ModelImage* image);

// The cache file's name: the description file's name with the extension of its file
// name replaced by "BCS" (".BCS" appended when the file name has no dot; dots in
// folder names are left alone). False when the name does not fit 264 characters.
bool MdlCacheFileName(LPCWSTR path, WCHAR (&out)[264]);
// Frees every cached image; called at process detach.
void MdlFreeImageCache();
