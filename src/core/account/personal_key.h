#pragma once
// The personal access key: the rules a well-formed key obeys and its display form.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi {

inline constexpr char kKeyEmptyText[] = "Введите ключ доступа.";
inline constexpr char kKeyTooShortText[] = "Ключ слишком короткий.";
inline constexpr char kKeyBadCharacterText[] = "Ключ содержит недопустимые символы.";

// Checks a key that the caller has already trimmed: not empty, at least 12 bytes,
// only the characters 0x21..0x7E other than '"' and '\'. The first broken rule
// gives the error; invalid UTF-8 counts as a forbidden character.
Status validatePersonalKey(std::string_view key);

// The display form: "••••" for 8 bytes or fewer, else the first 3 bytes,
// "••••••••-" and the last 4 bytes.
std::string maskKey(std::string_view key);

}  // namespace tovi
