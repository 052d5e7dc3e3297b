#pragma once
// ECDSA signatures over P-256 with SHA-256, checked by the system's cryptography (CNG).
#include <string_view>

namespace tovi::update {

// True only when signature (raw r || s, 64 bytes) is a valid signature of message
// under publicKey (X || Y, 64 bytes). Any failure of the system's functions, and any
// other length, is false.
bool verifyEcdsaP256(std::string_view publicKey, std::string_view message,
                     std::string_view signature);

}  // namespace tovi::update
