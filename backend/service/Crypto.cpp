/*
 * Hashes passwords slowly, with a salt, and session tokens with one fast unkeyed digest, all
 * through libsodium. init() has to succeed before the rest is used.
 */
#include "Crypto.h"

#include <sodium.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace backend::Crypto {
namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
    // sodium_bin2hex also writes a closing zero byte: 32 bytes need 65 characters, and pop_back
    // leaves 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

}  // namespace

void init() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string hashPassword(const std::string& password, HashCost cost) {
    // Interactive: 2 passes over 19 MiB, the commonly advised Argon2id floor for logins.
    const unsigned long long ops = cost == HashCost::Interactive ? 2 : crypto_pwhash_OPSLIMIT_MIN;
    const std::size_t mem = cost == HashCost::Interactive ? 19u * 1024 * 1024 : crypto_pwhash_MEMLIMIT_MIN;
    std::vector<char> out(crypto_pwhash_STRBYTES);
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();
    return out.data();
}

bool verifyPassword(const std::string& hash, const std::string& password) {
    // Salt and cost are read from the hash text, so hashes made at either HashCost verify here.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string randomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

// Unsalted on purpose of lookup: the same token has to give the same hash each time.
std::string tokenHash(const std::string& token) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return hex(digest, sizeof digest);
}

}  // namespace backend::Crypto
