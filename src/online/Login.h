#pragma once
// Signs the player in: the platform identifies the player, then the game logs in to the back end
// with the account made from that identity, registering it on first use (login, registration,
// login). Failures leave the player offline, silently. The menu asks again, without waiting,
// each time it opens while the player is signed out, so a back end that comes up later is found.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "online/OnlineServices.h"

class Login : public engine::Component {
public:
    const char* typeName() const override { return "Login"; }

    std::string id;          // the back-end player id of the last successful login
    std::string email;
    std::string name;        // user name and display name
    std::string pw;          // never logged
    bool isEditor = false;   // the settings' test account instead of the platform sign-in

    online::OnlineServices* services = nullptr;   // set by the scene
    std::function<void()> onLoggedIn;              // after each successful login; set by the scene

    Login();
    void StartLogin();
    void PlatformLogin();
    void BackendLogin();
    void BackendRegister();
    void PlatformLogout();
    /// StartLogin again when signed out and no sign-in is under way; returns whether it did.
    bool signInAgain();

    bool signedIn() const { return !id.empty(); }
    bool signingIn() const { return signingIn_; }

private:
    void signIn();           // the chain after the platform's initialisation
    bool signingIn_ = false;
};
