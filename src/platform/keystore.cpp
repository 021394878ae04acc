// The key-and-value text store shared by the registry and the printer data (see keystore.h).
#include "keystore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace plat {

namespace {

// Turns a tree of keys and typed values into text lines and back, and loads and saves that text as
// host files. Saving walks the nodes from the root, writing a section per key and a line per
// value; loading reads line by line, creating keys by path and setting values on the key opened
// last. The formatting and parsing helpers mirror each other, so a change to one form of value
// must be made on both sides. Readers can share parsed trees through a table guarded by a lock,
// which compares the file's full text before it answers a kept tree.
std::u16string WideFromBytes(std::span<const BYTE> data) {
    std::u16string text(data.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
    return text;
}

// Text of a REG_SZ-like value when its bytes are exactly one terminated string.
bool AsText(const std::vector<BYTE>& data, std::u16string& text) {
    // An odd byte count has to be refused here, because WideFromBytes drops a last half character
    // without notice.
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    text = WideFromBytes(data);
    if (text.back() != u'\0') return false;
    text.pop_back();
    // A terminator inside the text would be lost in the "sz:" form, so such data goes to the hex
    // form instead.
    return text.find(u'\0') == std::u16string::npos;
}

// Items of a REG_MULTI_SZ value when its bytes are non-empty strings, each terminated, and a
// final terminator.
bool AsList(const std::vector<BYTE>& data, std::vector<std::u16string>& items) {
    items.clear();
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    const std::u16string text = WideFromBytes(data);
    // A lone terminator is the empty list.
    if (text.size() == 1) return text[0] == u'\0';
    if (text.size() < 2 || text[text.size() - 1] != u'\0' || text[text.size() - 2] != u'\0') return false;
    size_t start = 0;
    // The loop stops before the final terminator. For a, 0, b, 0, 0 it takes "a" at 0 and "b" at
    // 2, then ends with start at 4. The search cannot fail, since the last character is known to
    // be a terminator.
    while (start < text.size() - 1) {
        const size_t end = text.find(u'\0', start);
        // An empty item would look like the end of the list to its readers. The items gathered so
        // far stay in the vector, so the caller must use them only on true.
        if (end == start) return false;
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

std::vector<BYTE> BytesOf(std::u16string_view text) {
    std::vector<BYTE> data(text.size() * 2);
    if (!data.empty()) std::memcpy(data.data(), text.data(), data.size());
    return data;
}

// Each readable form is used only if the parser can rebuild the same bytes from it. A REG_DWORD of
// 3 bytes, for example, falls through to the hex form, which carries the type number and the raw
// bytes.
std::string FormatValue(const KeyValue& v) {
    std::string line = v.name.empty() ? "@" : QuoteText(v.name);
    line += '=';
    std::u16string text;
    std::vector<std::u16string> items;
    char number[32];
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && AsText(v.data, text)) {
        line += v.type == REG_SZ ? "sz:" : "expand:";
        line += QuoteText(text);
    } else if (v.type == REG_MULTI_SZ && AsList(v.data, items) && !(v.data.size() == 2)) {
        line += "multi:";
        for (size_t i = 0; i < items.size(); ++i) line += (i ? "," : "") + QuoteText(items[i]);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d;
        // Copied in the machine's byte order, as ParseValueLine does on the way back: on a
        // little-endian machine the bytes 0a 00 00 00 give dword:0000000a.
        std::memcpy(&d, v.data.data(), 4);
        std::snprintf(number, sizeof number, "dword:%08x", d);
        line += number;
    } else if (v.type == REG_QWORD && v.data.size() == 8) {
        ULONGLONG q;
        std::memcpy(&q, v.data.data(), 8);
        std::snprintf(number, sizeof number, "qword:%016llx", static_cast<unsigned long long>(q));
        line += number;
    } else {
        std::snprintf(number, sizeof number, "hex(%u):", v.type);
        line += number;
        line += HexBytes(v.data);
    }
    return line;
}

// The exact digit count also rules out overflow: 16 digits of 4 bits just fill the 64-bit value.
// On false the value may hold the digits read before the bad one.
bool ParseNumber(std::string_view text, size_t digits, ULONGLONG& value) {
    if (text.size() != digits) return false;
    value = 0;
    for (char c : text) {
        int h = -1;
        if (c >= '0' && c <= '9') h = c - '0';
        if (c >= 'a' && c <= 'f') h = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') h = c - 'A' + 10;
        if (h < 0) return false;
        value = (value << 4) | static_cast<ULONGLONG>(h);
    }
    return true;
}

// On false the value may be partly filled, so Parse hands in a fresh one for each line and drops
// it on failure.
bool ParseValueLine(std::string_view line, KeyValue& v) {
    size_t pos = 0;
    if (line.starts_with("@")) {
        v.name.clear();
        pos = 1;
    } else if (!UnquoteText(line, pos, v.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    const std::string_view data = line.substr(pos + 1);
    std::u16string text;
    ULONGLONG number = 0;
    if (data.starts_with("sz:") || data.starts_with("expand:")) {
        v.type = data.starts_with("sz:") ? REG_SZ : REG_EXPAND_SZ;
        size_t at = data.find(':') + 1;
        // Text after the closing quote makes the line bad.
        if (!UnquoteText(data, at, text) || at != data.size()) return false;
        // Puts back the terminator that AsText took off before the text was written.
        text += u'\0';
        v.data = BytesOf(text);
    } else if (data.starts_with("multi:")) {
        v.type = REG_MULTI_SZ;
        size_t at = 6;
        std::u16string all;
        while (at < data.size()) {
            if (!UnquoteText(data, at, text)) return false;
            all += text;
            all += u'\0';
            if (at < data.size() && data[at++] != ',') return false;
        }
        // The final terminator that closes the list, after the one each item brought: "a","b"
        // becomes a, 0, b, 0, 0.
        all += u'\0';
        v.data = BytesOf(all);
    } else if (data.starts_with("dword:")) {
        if (!ParseNumber(data.substr(6), 8, number)) return false;
        v.type = REG_DWORD;
        const auto d = static_cast<DWORD>(number);
        v.data.assign(reinterpret_cast<const BYTE*>(&d), reinterpret_cast<const BYTE*>(&d) + 4);
    } else if (data.starts_with("qword:")) {
        if (!ParseNumber(data.substr(6), 16, number)) return false;
        v.type = REG_QWORD;
        v.data.assign(reinterpret_cast<const BYTE*>(&number), reinterpret_cast<const BYTE*>(&number) + 8);
    } else if (data.starts_with("hex(")) {
        const size_t close = data.find("):");
        // The type number starts at position 4, so a bracket closing there means that it has no
        // digits.
        if (close == std::string_view::npos || close == 4) return false;
        DWORD type = 0;
        for (char c : data.substr(4, close - 4)) {
            if (c < '0' || c > '9' || type > 0x19999999) return false;
            type = type * 10 + static_cast<DWORD>(c - '0');
        }
        v.type = type;
        if (!ParseHexBytes(data.substr(close + 2), v.data)) return false;
    } else {
        return false;
    }
    return true;
}

void SerializeNode(const KeyNode& node, const std::u16string& path, std::string& out) {
    // The root has an empty path and is written, as "[]", only when it holds values. Other keys
    // are written even without values, or an empty key would vanish at the next load.
    if (!path.empty() || !node.values.empty()) {
        out += "[" + ToUtf8(path) + "]\n";
        for (const KeyValue& v : node.values) out += FormatValue(v) + "\n";
        out += "\n";
    }
    // Sorting makes the text independent of the order in which the keys were created; values keep
    // their order.
    for (const KeyNode* child : node.SortedChildren())
        SerializeNode(*child, path.empty() ? child->name : path + u"\\" + child->name, out);
}

}  // namespace

// The node is owned through its own pointer, so the answer stays valid when siblings are added or
// removed.
const KeyNode* KeyNode::Child(std::u16string_view childName) const {
    for (const auto& child : children)
        if (EqualNoCase(child->name, childName)) return child.get();
    return nullptr;
}

KeyNode* KeyNode::Child(std::u16string_view childName) {
    // The const view selects the other overload; without it this function would call itself
    // without end.
    return const_cast<KeyNode*>(std::as_const(*this).Child(childName));
}

// The answer points into the vector of values, so adding or removing a value of this key may leave
// it dangling.
const KeyValue* KeyNode::Value(std::u16string_view valueName) const {
    for (const KeyValue& v : values)
        if (EqualNoCase(v.name, valueName)) return &v;
    return nullptr;
}

KeyValue* KeyNode::Value(std::u16string_view valueName) {
    return const_cast<KeyValue*>(std::as_const(*this).Value(valueName));
}

// An existing value keeps its place and the case of its name; only type and data change. The data
// must not lie within the bytes of the value being replaced.
void KeyNode::SetValue(std::u16string_view valueName, DWORD type, std::span<const BYTE> data) {
    KeyValue* v = Value(valueName);
    if (v == nullptr) {
        values.push_back(KeyValue{std::u16string(valueName), type, {}});
        v = &values.back();
    }
    v->type = type;
    v->data.assign(data.begin(), data.end());
}

bool KeyNode::RemoveValue(std::u16string_view valueName) {
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const KeyValue& v) { return EqualNoCase(v.name, valueName); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

// Destroys the whole subtree, so pointers to nodes or values below the child end with it.
bool KeyNode::RemoveChild(std::u16string_view childName) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [&](const auto& c) { return EqualNoCase(c->name, childName); });
    if (it == children.end()) return false;
    children.erase(it);
    return true;
}

std::vector<const KeyNode*> KeyNode::SortedChildren() const {
    std::vector<const KeyNode*> sorted;
    for (const auto& child : children) sorted.push_back(child.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const KeyNode* a, const KeyNode* b) { return CompareNoCase(a->name, b->name) < 0; });
    return sorted;
}

std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
    std::vector<std::u16string> names;
    size_t start = 0;
    // Empty names are dropped, so leading, trailing and doubled separators do not matter: "\A\\B\"
    // gives "A" and "B". An empty path gives no names, which Find and Create answer with the root.
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > start) names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool IsValidKeyName(std::u16string_view name) {
    if (name.empty() || name.size() > 255) return false;
    // Refusing control characters also keeps a line break out of a key name, which would split its
    // "[path]" line in the file.
    return std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == u'\\'; });
}

const KeyNode* KeyTree::Find(std::u16string_view path) const {
    const KeyNode* node = &root;
    for (const auto& name : SplitKeyPath(path)) {
        node = node->Child(name);
        if (node == nullptr) return nullptr;
    }
    return node;
}

KeyNode* KeyTree::Find(std::u16string_view path) { return const_cast<KeyNode*>(std::as_const(*this).Find(path)); }

// Makes the missing parents on the way too. When a later name is invalid the answer is null, but
// the keys made before it stay and created is already true.
KeyNode* KeyTree::Create(std::u16string_view path, bool& created) {
    created = false;
    KeyNode* node = &root;
    for (const auto& name : SplitKeyPath(path)) {
        KeyNode* child = node->Child(name);
        if (child == nullptr) {
            if (!IsValidKeyName(name)) return nullptr;
            node->children.push_back(std::make_unique<KeyNode>());
            child = node->children.back().get();
            child->name = name;
            created = true;
        }
        node = child;
    }
    return node;
}

// The old content goes first, and on failure the tree keeps what was read before the bad line.
bool KeyTree::Parse(std::string_view text, KeyTree& tree, size_t* badLine) {
    tree.root = KeyNode{};
    KeyNode* current = nullptr;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so that the number matches the file,
        // starting at 1.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        bool ok = true;
        if (line.front() == '[' && line.back() == ']') {
            bool created = false;
            // Only the outer brackets are cut off, so a name may itself contain "]". A path listed
            // twice continues the same key.
            current = tree.Create(FromUtf8(line.substr(1, line.size() - 2)), created);
            ok = current != nullptr;
        } else {
            KeyValue value;
            // A value line before the first key line is an error. A repeated name replaces the
            // earlier value.
            ok = current != nullptr && ParseValueLine(line, value);
            if (ok) current->SetValue(value.name, value.type, value.data);
        }
        if (!ok) {
            if (badLine) *badLine = lineNumber;
            return false;
        }
    }
    return true;
}

// The header must be a single line, since only its start gets the comment sign.
std::string KeyTree::Serialize(std::string_view headerComment) const {
    std::string out = "; " + std::string(headerComment) + "\n\n";
    SerializeNode(root, u"", out);
    return out;
}

DWORD LoadKeyTree(const std::string& hostPath, KeyTree& tree) {
    std::string text;
    int err = 0;
    if (!ReadHostFile(hostPath, text, &err, kMaxIniFileBytes)) {
        tree.root = KeyNode{};
        return err == ENOENT ? ERROR_SUCCESS : ERROR_CANTREAD;
    }
    // An empty file parses as an empty tree.
    return KeyTree::Parse(text, tree) ? ERROR_SUCCESS : ERROR_BADDB;
}

namespace {

// The trees LoadSharedKeyTree parsed, by path, each with the text it was parsed from. A text
// larger than kSharedTreeBytes is parsed at every load; past kSharedTrees paths the kept trees
// are let go (a tree still in use lives on with its user).
constexpr size_t kSharedTreeBytes = 1u << 20;
constexpr size_t kSharedTrees = 16;

// The tree is the parse of exactly this text, so the two are replaced together.
struct ParsedText {
    std::string text;
    std::shared_ptr<const KeyTree> tree;
};

// The lock guards the map only; the trees are constant and are read without it.
struct SharedTrees {
    std::mutex lock;
    std::unordered_map<std::string, ParsedText> byPath;
};

SharedTrees& Shared() {
    static auto* shared = new SharedTrees;  // outlives every static destructor
    return *shared;
}

}  // namespace

DWORD LoadSharedKeyTree(const std::string& hostPath, std::shared_ptr<const KeyTree>& tree) {
    // Cleared first, so that a failed load leaves no tree behind.
    tree.reset();
    std::string text;
    int err = 0;
    if (!ReadHostFile(hostPath, text, &err, kMaxIniFileBytes)) {
        if (err != ENOENT) return ERROR_CANTREAD;
        // One empty tree serves every missing file and takes no place in the table.
        static const auto* empty = new std::shared_ptr<const KeyTree>(std::make_shared<const KeyTree>());
        tree = *empty;
        return ERROR_SUCCESS;
    }
    SharedTrees& shared = Shared();
    {
        // The lock is released before parsing, so a long parse does not hold up other loads. Two
        // threads may then parse the same text, and the later one's tree is kept.
        std::lock_guard guard(shared.lock);
        const auto it = shared.byPath.find(hostPath);
        if (it != shared.byPath.end() && it->second.text == text) {
            tree = it->second.tree;
            return ERROR_SUCCESS;
        }
    }
    auto parsed = std::make_shared<KeyTree>();
    // A damaged text is not remembered, so it is parsed and refused again at the next load.
    if (!KeyTree::Parse(text, *parsed)) return ERROR_BADDB;
    tree = parsed;
    if (text.size() <= kSharedTreeBytes) {
        std::lock_guard guard(shared.lock);
        // Only a new path can make the table grow: the 17th path empties it and is then stored
        // alone, while a known path just replaces its entry.
        if (shared.byPath.size() >= kSharedTrees && shared.byPath.find(hostPath) == shared.byPath.end())
            shared.byPath.clear();
        shared.byPath.insert_or_assign(hostPath, ParsedText{std::move(text), tree});
    }
    return ERROR_SUCCESS;
}

// The shared trees need no update here, as the next shared load compares the new text and parses
// it if it differs.
DWORD SaveKeyTree(const std::string& hostPath, const KeyTree& tree, std::string_view headerComment) {
    DWORD error = ERROR_SUCCESS;
    return WriteHostFileAtomic(hostPath, tree.Serialize(headerComment), &error) ? ERROR_SUCCESS : WriteError(error);
}

}  // namespace plat
