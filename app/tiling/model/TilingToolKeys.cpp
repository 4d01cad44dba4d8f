/*
 * Holds the fixed toolbar shortcut table and the rules for prefix keys. The table lists each
 * toolbar name with its default letter and whether older files may lack it, and the numpad pairs
 * map physical keys to logical ones. The prefix functions turn a physical key into the binding it
 * would produce, either alone or with a letter. isAllowedPrefix and prefixSignature both go
 * through prefixKeyBinding, so there is only one list of allowed prefixes. Table positions are the
 * toolbar indices that the other functions take.
 */
#include "tiling/model/TilingToolKeys.h"

namespace corvant {

namespace {

// One toolbar row: the name as saved, the default letter as an uppercase ASCII character, and
// whether a saved file may lack it.
struct ToolbarEntry {
    const char* name;
    char letter;
    bool optional;
};

// The order here defines each toolbar index. The 25 letters are all distinct; M is the only letter
// not used.
constexpr std::array<ToolbarEntry, TilingToolKeys::toolbarCount> toolbarTable{{
    {"settings", 'S', false}, {"close", 'W', true},        {"windowMenu", 'A', true},
    {"errorLog", 'E', true},  {"open", 'O', false},        {"init", 'N', false},
    {"clone", 'C', false},    {"search", 'Q', false},      {"newBranch", 'B', false},
    {"changes", 'I', false},  {"history", 'H', false},     {"graph", 'G', false},
    {"diff", 'D', false},     {"stash", 'T', false},       {"branches", 'V', false},
    {"tags", 'L', false},     {"notes", 'J', true},        {"photo", 'K', true},
    {"conflicts", 'Z', true}, {"orientation", 'Y', false}, {"refresh", 'R', false},
    {"reset", 'X', false},    {"pull", 'U', false},        {"push", 'P', false},
    {"fetch", 'F', false},
}};

} // namespace

const std::array<QString, TilingToolKeys::toolbarCount>& TilingToolKeys::toolbarNames() {
    // Built once on first call, and thread-safe because it is a function-local static. Each later
    // call returns the same array.
    static const auto names = [] {
        std::array<QString, toolbarCount> list;
        for (int i = 0; i < toolbarCount; ++i)
            list[i] = QString::fromLatin1(toolbarTable[i].name);
        return list;
    }();
    return names;
}

int TilingToolKeys::toolbarIndex(const QString& name) {
    const auto& names = toolbarNames();
    // A linear, case-sensitive search that returns the first match. An empty or unknown name falls
    // through to -1.
    for (int i = 0; i < toolbarCount; ++i) {
        if (names[i] == name)
            return i;
    }
    return -1;
}

keys::Physical TilingToolKeys::defaultLetter(int index) {
    // The letter becomes a zero-based alphabet index: 'S' - 'A' = 18. The index must be a real
    // table position (0 to toolbarCount-1), such as a toolbarIndex result other than -1, because
    // std::array's subscript does no range check.
    return keys::physical::letter(toolbarTable[index].letter - 'A');
}

bool TilingToolKeys::isOptional(int index) {
    return toolbarTable[index].optional;
}

const std::array<TilingToolKeys::NumpadKey, 16>& TilingToolKeys::numpadKeys() {
    using namespace keys;
    static const std::array<NumpadKey, 16> table{{
        {physical::numpadDigit(0), logical::numpadDigit(0)},
        {physical::numpadDigit(1), logical::numpadDigit(1)},
        {physical::numpadDigit(2), logical::numpadDigit(2)},
        {physical::numpadDigit(3), logical::numpadDigit(3)},
        {physical::numpadDigit(4), logical::numpadDigit(4)},
        {physical::numpadDigit(5), logical::numpadDigit(5)},
        {physical::numpadDigit(6), logical::numpadDigit(6)},
        {physical::numpadDigit(7), logical::numpadDigit(7)},
        {physical::numpadDigit(8), logical::numpadDigit(8)},
        {physical::numpadDigit(9), logical::numpadDigit(9)},
        {physical::numpadAdd, logical::numpadAdd},
        {physical::numpadSubtract, logical::numpadSubtract},
        {physical::numpadMultiply, logical::numpadMultiply},
        {physical::numpadDivide, logical::numpadDivide},
        {physical::numpadDecimal, logical::numpadDecimal},
        {physical::numpadEnter, logical::numpadEnter},
    }};
    return table;
}

std::optional<keys::Physical> TilingToolKeys::numpadPhysical(keys::Logical logical) {
    // A reverse lookup through the same sixteen pairs that numpadKeys returns, so the two cannot
    // disagree.
    for (const auto& pair : numpadKeys()) {
        if (pair.logical == logical)
            return pair.physical;
    }
    return std::nullopt;
}

QString TilingToolKeys::keyLabel(keys::Physical key) {
    if (key == keys::physical::altRight)
        return QStringLiteral("Right Alt");
    if (key == keys::physical::altLeft)
        return QStringLiteral("Left Alt");
    // Any key other than the two Alt keys is shown by its number, for example "Key 57".
    return QStringLiteral("Key ") + QString::number(key);
}

bool TilingToolKeys::isAllowedPrefix(keys::Physical key) {
    return prefixKeyBinding(key).has_value();
}

std::optional<TilingBinding> TilingToolKeys::prefixBinding(keys::Physical prefix,
                                                           keys::Physical letter) {
    // Rejects a key that is not a letter before a logical letter is built from the index.
    const int index = keys::letterIndex(letter);
    if (index < 0)
        return std::nullopt;
    const keys::Logical key = keys::logical::letter(index);
    using namespace keys::physical;
    // The left and right keys of a modifier give the same binding, because the binding keeps only
    // which modifier flag is set. Any other prefix, such as Caps Lock or F13, has no letter form.
    switch (prefix) {
    case altLeft:
    case altRight:
        return TilingBinding(key, true, false, false, false);
    case controlLeft:
    case controlRight:
        return TilingBinding(key, false, true, false, false);
    case metaLeft:
    case metaRight:
        return TilingBinding(key, false, false, false, true);
    default:
        return std::nullopt;
    }
}

std::optional<TilingBinding> TilingToolKeys::prefixKeyBinding(keys::Physical prefix) {
    using namespace keys;
    switch (prefix) {
    case physical::altRight:
        return TilingBinding(logical::altRight);
    case physical::altLeft:
        return TilingBinding(logical::altLeft);
    case physical::controlLeft:
        return TilingBinding(logical::controlLeft);
    case physical::controlRight:
        return TilingBinding(logical::controlRight);
    case physical::metaLeft:
        return TilingBinding(logical::metaLeft);
    case physical::metaRight:
        return TilingBinding(logical::metaRight);
    case physical::printScreen:
        return TilingBinding(logical::printScreen);
    case physical::capsLock:
        return TilingBinding(logical::capsLock);
    default:
        break;
    }
    // This relies on F13 to F24 having consecutive physical codes. For example, f15 gives 13 + 2 =
    // logical function 15.
    if (prefix >= physical::f13 && prefix <= physical::f24)
        return TilingBinding(logical::function(13 + static_cast<int>(prefix - physical::f13)));
    // The numpad digits are checked one by one because their physical codes are compared through
    // numpadDigit rather than as a range.
    for (int digit = 0; digit <= 9; ++digit) {
        if (prefix == physical::numpadDigit(digit))
            return TilingBinding(logical::numpadDigit(digit));
    }
    return std::nullopt;
}

QString TilingToolKeys::prefixSignature(keys::Physical prefix) {
    const auto binding = prefixKeyBinding(prefix);
    return binding ? binding->signature() : QString();
}

} // namespace corvant
