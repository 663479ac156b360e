#pragma once
// Signs the player in when the game starts: the platform identifies the player, then the game
// logs in to the back end with the account made from that identity, registering it on first use
// (login, registration, login; nothing retries). Failures leave the player offline, silently.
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

    Login();
    void StartLogin();
    void PlatformLogin();
    void BackendLogin();
    void BackendRegister();
    void PlatformLogout();
    /// After a login: the display name, when the back end does not have it yet.
    void SendOwedName();
};
