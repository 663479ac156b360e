/*
 * Runs the sign-in as a chain of callbacks: the platform's identity or the test account fills
 * email, pw and name, then a login is tried. A login error leads to a registration, and a
 * successful registration to another login; a failed registration ends the chain.
 */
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
        name = platform.userName();
        // Comes after all three assignments, because the login and the registration read these
        // members instead of taking parameters.
        BackendLogin();
    });
}

void Login::BackendLogin() {
    services->backend().loginWithEmail(
        email, pw, [this](const std::string& playerId) { id = playerId; },
        [this](const online::BackendError&) { BackendRegister(); });
}

void Login::BackendRegister() {
    services->backend().registerUser(email, pw, name, name, [this] { BackendLogin(); },
                                     [](const online::BackendError&) {});
}

void Login::PlatformLogout() { services->platform().signOut(); }
