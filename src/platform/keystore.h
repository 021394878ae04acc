// A tree of keys holding typed values, kept as a readable text file: the registry hives and
// the printer data of each printer use it. The file lists every key as "[path]" followed by
// its values, one per line:
//   "Name"=sz:"text"          REG_SZ (also expand: and multi:"a","b")
//   @=dword:0000000a          the default value; REG_DWORD (also qword:)
//   "Blob"=hex(3):0a0b0c      any other type or any data that is not well-formed text
// Names of keys and values compare without case and keep the case they were created with.
#pragma once

#include "plat_internal.h"

namespace plat {

struct KeyValue {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct KeyNode {
    std::u16string name;
    std::vector<KeyValue> values;  // in the order they were created
    std::vector<std::unique_ptr<KeyNode>> children;

    KeyNode* Child(std::u16string_view childName);
    const KeyNode* Child(std::u16string_view childName) const;
    KeyValue* Value(std::u16string_view valueName);
    const KeyValue* Value(std::u16string_view valueName) const;
    void SetValue(std::u16string_view valueName, DWORD type, std::span<const BYTE> data);
    bool RemoveValue(std::u16string_view valueName);
    bool RemoveChild(std::u16string_view childName);
    // Sub-keys in the order enumerations answer them: by name without case.
    std::vector<const KeyNode*> SortedChildren() const;
};

std::vector<std::u16string> SplitKeyPath(std::u16string_view path);
// A key name may not be empty or hold control characters; the path separator splits names.
bool IsValidKeyName(std::u16string_view name);

class KeyTree {
public:
    KeyNode root;

    KeyNode* Find(std::u16string_view path);
    const KeyNode* Find(std::u16string_view path) const;
    KeyNode* Create(std::u16string_view path, bool& created);

    // False, with the line number in *badLine, for a file that is not in the format.
    static bool Parse(std::string_view text, KeyTree& tree, size_t* badLine = nullptr);
    std::string Serialize(std::string_view headerComment) const;
};

// Loads a tree from a host file (a missing file is an empty tree) and saves it atomically.
// Load answers ERROR_BADDB for a damaged file.
DWORD LoadKeyTree(const std::string& hostPath, KeyTree& tree);
// LoadKeyTree for readers: the tree is parsed once per text of the file. A load whose file
// holds the same text as at the path's last load answers the tree parsed then, shared and not
// to be changed; any other text is parsed afresh. The answers are those of LoadKeyTree.
DWORD LoadSharedKeyTree(const std::string& hostPath, std::shared_ptr<const KeyTree>& tree);
// LoadSharedKeyTree inside a thread's read scope (PlatPrinterReadScope, printer_data.cpp): the
// file is looked at once, until a write through the platform or the scope's end.
DWORD LoadScopedKeyTree(const std::string& hostPath, std::shared_ptr<const KeyTree>& tree);
DWORD SaveKeyTree(const std::string& hostPath, const KeyTree& tree, std::string_view headerComment);

}  // namespace plat
