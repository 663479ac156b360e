#include "online/Login.h"

Login::Login() {
    publish("StartLogin", [this] { StartLogin(); });
    publish("PlatformLogout", [this] { PlatformLogout(); });
}

void Login::StartLogin() {
    services->platform().initialise();
    signIn();
}

bool Login::signInAgain() {
    if (!services || signedIn() || signingIn_) return false;
    signIn();
    return true;
}

void Login::signIn() {
    signingIn_ = true;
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
    signingIn_ = true;
    services->platform().authenticate([this](bool success, const std::string&) {
        if (!success) {
            signingIn_ = false;
            return;
        }
        online::PlatformSignIn& platform = services->platform();
        email = platform.userId() + "@" + services->settings().emailDomain;
        pw = platform.secret();
        name = services->shownName();
        BackendLogin();
    });
}

void Login::BackendLogin() {
    signingIn_ = true;
    services->backend().loginWithEmail(
        email, pw,
        [this](const std::string& playerId) {
            id = playerId;
            signingIn_ = false;
            services->setLoggedIn(true);
            SendOwedName();
            if (onLoggedIn) onLoggedIn();
        },
        [this](const online::BackendError&) { BackendRegister(); });
}

void Login::BackendRegister() {
    signingIn_ = true;
    services->backend().registerUser(
        email, pw, name, name,
        [this] {
            if (!isEditor) services->displayName().delivered();   // registered under it
            BackendLogin();
        },
        [this](const online::BackendError&) { signingIn_ = false; });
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
