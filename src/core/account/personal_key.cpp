/*
 * Checks a typed-in key against size and character rules, and builds the masked form shown in
 * place of a key.
 */
#include "core/account/personal_key.h"

#include "core/base/text.h"

namespace tovi {

namespace {
constexpr size_t kMinKeyBytes = 12;
constexpr size_t kShortestMaskedKey = 9;
constexpr char kBullet[] = "\u2022";
}  // namespace

Status validatePersonalKey(std::string_view key) {
    if (key.empty()) return Error{kKeyEmptyText};
    if (key.size() < kMinKeyBytes) return Error{kKeyTooShortText};
    // The loop has no step of its own: i moves only as decodeUtf8 advances it, and a failed decode
    // ends the check with the bad-character error.
    for (size_t i = 0; i < key.size();) {
        char32_t cp;
        if (!decodeUtf8(key, i, cp) || cp < 0x21 || cp > 0x7E || cp == '"' || cp == '\\')
            return Error{kKeyBadCharacterText};
    }
    return {};
}

std::string maskKey(std::string_view key) {
    std::string out;
    // Keys of 8 bytes or fewer show nothing of themselves; a 12-byte key shows 3 bytes, 8 bullets,
    // '-' and its last 4 bytes.
    if (key.size() < kShortestMaskedKey) {
        for (int i = 0; i < 4; ++i) out += kBullet;
        return out;
    }
    out.assign(key.substr(0, 3));
    for (int i = 0; i < 8; ++i) out += kBullet;
    out += '-';
    out += key.substr(key.size() - 4);
    return out;
}

}  // namespace tovi
