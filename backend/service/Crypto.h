#pragma once
// Passwords and session tokens, on libsodium.
//
/// Passwords are kept only as Argon2id hashes (salt and cost inside the hash text), so a stolen
/// database gives no password back. Tokens are random and kept only as their hash, so a stolen
/// database gives no session either; a token is checked by hashing what the caller sent.
#include <cstddef>
#include <string>

namespace backend::Crypto {

/// Argon2id cost. `Interactive` is for players; `Minimal` only for tests, where hundreds of
/// accounts are made in seconds.
enum class HashCost { Interactive, Minimal };

void init();                                                          // before any other call; throws on failure
std::string hashPassword(const std::string& password, HashCost cost);   // throws std::bad_alloc when memory is short
bool verifyPassword(const std::string& hash, const std::string& password);
std::string randomToken();                                            // 256 random bits as 64 hex digits
std::string tokenHash(const std::string& token);                       // BLAKE2b-256, hex

}  // namespace backend::Crypto
