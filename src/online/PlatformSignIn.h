#pragma once
// The platform's game-services sign-in: who the local player is. Answers arrive like the back
// end's, on the logic thread when deliverAnswers runs, never inside the call.
#include <cstddef>
#include <functional>
#include <string>

namespace online {

class PlatformSignIn {
public:
    virtual ~PlatformSignIn() = default;

    /// Configures the services (ID token and server auth code, no forced refresh), switches their
    /// debug log on and makes them the active social platform.
    virtual void initialise() = 0;
    virtual void authenticate(std::function<void(bool success, const std::string& message)> onAnswer) = 0;
    virtual std::string userId() const = 0;      // the local player's stable id
    virtual std::string userName() const = 0;
    /// The account password: a random secret kept with the id. The id is the account's e-mail
    /// before the at sign, so it must never be the password.
    virtual std::string secret() const = 0;
    virtual void signOut() = 0;

    virtual void deliverAnswers(double now) = 0;
    virtual std::size_t pending() const { return 0; }   // answers not yet delivered
};

/// The sign-in settings: the e-mail domain, and the test account used when `Login.isEditor` is on.
/// Read from a settings file, never written into the code.
struct SignInSettings {
    std::string emailDomain;
    std::string testEmail;
    std::string testUserName;
    std::string testPassword;   // never logged
};

}  // namespace online
