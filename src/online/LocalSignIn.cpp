/*
 * Signs the player in from an identity file: authenticate loads the id and secret, or makes and
 * stores them when there is no file, and queues the outcome for deliverAnswers. An empty reason
 * from loadOrMake means success. The id and secret are then set as soon as authenticate returns,
 * before its callback runs.
 */
#include "online/LocalSignIn.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"

namespace online {
namespace {

constexpr std::size_t idBytes = 16, secretBytes = 16;   // 128 bits each
constexpr std::size_t kMaxIdentityBytes = 4096;          // two hex fields; anything larger is not ours

/// Hex of n bytes from the system's cryptographic source; empty if it fails.
std::string randomHex(std::size_t n) {
    unsigned char bytes[32];
    // getentropy fills the whole request or fails, so no partly random value is returned; 16 bytes
    // give 32 digits.
    if (n > sizeof bytes || ::getentropy(bytes, n) != 0) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

bool isHex(const std::string& s, std::size_t bytes) {
    // Lower case only, as randomHex writes it; 16 bytes need exactly 32 characters.
    if (s.size() != bytes * 2) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

LocalSignIn::LocalSignIn(std::string identityFile, std::string userName)
    : file_(std::move(identityFile)), userName_(userName.empty() ? accountName() : std::move(userName)) {}

std::string LocalSignIn::accountName() {
    // An account without a usable passwd entry falls back to USER, then to a fixed name.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "player";
}

void LocalSignIn::authenticate(std::function<void(bool success, const std::string& message)> onAnswer) {
    const std::string why = loadOrMake();
    answers_.post([why, onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(why.empty(), why);
    });
}

void LocalSignIn::signOut() {
    id_.clear();
    secret_.clear();
}

std::string LocalSignIn::loadOrMake() {
    engine::Files::removeStaleTemporaries(file_);   // an interrupted first sign-in's
    if (engine::Files::exists(file_)) {
        auto text = engine::Files::readText(file_, kMaxIdentityBytes);
        nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        // The order matters: each test guards the next, since get<std::string>() throws on another
        // type. On failure id_ and secret_ keep their former values.
        if (!j.is_object() || !j.contains("playerId") || !j.contains("secret") || !j["playerId"].is_string() ||
            !j["secret"].is_string() || !isHex(j["playerId"].get<std::string>(), idBytes) ||
            !isHex(j["secret"].get<std::string>(), secretBytes))
            return "the identity file " + file_ + " cannot be read";
        ::chmod(file_.c_str(), 0600);   // an identity copied in by hand keeps to its owner too
        id_ = j["playerId"].get<std::string>();
        secret_ = j["secret"].get<std::string>();
        return {};
    }
    std::string id = randomHex(idBytes), secret = randomHex(secretBytes);
    if (id.empty() || secret.empty()) return "no random source";
    const std::string text = nlohmann::json{{"playerId", id}, {"secret", secret}}.dump(2) + "\n";
    std::string why;
    // Written before the members are set, so an identity that could not be stored is never used;
    // mode 0600 limits the file to its owner.
    if (!engine::Files::writeAtomic(file_, text, &why, 0600))
        return "the identity file " + file_ + " cannot be written: " + why;
    id_ = std::move(id);
    secret_ = std::move(secret);
    return {};
}

}  // namespace online
