#include "online/Login.h"

Login::Login() {
    publish("StartLogin", [this] { StartLogin(); });
    publish("PlatformLogout", [this] { PlatformLogout(); });
}

void Login::StartLogin() {
    services->platform().initialise();
    if (!isEditor) {
        PlatformLogin();
        return;
    }
    const online::SignInSettings& s = services->settings();
    email = s.testEmail;
    name = s.testUserName;
    pw = s.testPassword;
    BackendLogin();
}

void Login::PlatformLogin() {
    services->platform().authenticate([this](bool success, const std::string&) {
        if (!success) return;
        online::PlatformSignIn& platform = services->platform();
        email = platform.userId() + "@" + services->settings().emailDomain;
        pw = platform.secret();
        name = services->shownName();
        BackendLogin();
    });
}

void Login::BackendLogin() {
    services->backend().loginWithEmail(
        email, pw,
        [this](const std::string& playerId) {
            id = playerId;
            services->setLoggedIn(true);
            SendOwedName();
        },
        [this](const online::BackendError&) { BackendRegister(); });
}

void Login::BackendRegister() {
    services->backend().registerUser(
        email, pw, name, name,
        [this] {
            if (!isEditor) services->displayName().delivered();   // registered under it
            BackendLogin();
        },
        [](const online::BackendError&) {});
}

void Login::SendOwedName() {
    online::DisplayName& chosen = services->displayName();
    if (isEditor || !chosen.owed()) return;
    const std::string sent = services->shownName();
    services->backend().setDisplayName(
        sent,
        [this, sent] {
            if (services->shownName() == sent) services->displayName().delivered();
        },
        [](const online::BackendError&) {});   // owed still: the next login tries again
}

void Login::PlatformLogout() { services->platform().signOut(); }
