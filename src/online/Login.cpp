/*
 * Runs sign-in as a chain of callbacks: platform authentication, back-end login and, when that
 * login fails, a registration whose success leads back to the login. The credentials pass between
 * the steps in the fields email, name and pw, so these must be filled before BackendLogin runs.
 * signingIn_ stays true while an answer is awaited and drops where the chain ends.
 */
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
    // Refusing while signingIn_ is set keeps two chains from running at once and overwriting each
    // other's credentials.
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
        name = platform.userName();
        BackendLogin();
    });
}

void Login::BackendLogin() {
    signingIn_ = true;
    services->backend().loginWithEmail(
        email, pw,
        [this](const std::string& playerId) {
            // id is set before onLoggedIn runs, so the callback already finds signedIn() true and
            // signingIn() false.
            id = playerId;
            signingIn_ = false;
            if (onLoggedIn) onLoggedIn();
        },
        [this](const online::BackendError&) { BackendRegister(); });
}

void Login::BackendRegister() {
    signingIn_ = true;
    services->backend().registerUser(email, pw, name, name, [this] { BackendLogin(); },
                                     [this](const online::BackendError&) { signingIn_ = false; });
}

void Login::PlatformLogout() { services->platform().signOut(); }
