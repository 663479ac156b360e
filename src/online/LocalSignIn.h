#pragma once
// The platform sign-in where the device has no game services (desktop, browser): the device
// itself is the identity. On the first sign-in it makes a random player id and a random secret
// and keeps them in a file of their own beside the save file, readable by the user only; every
// later sign-in reads them back, so the player keeps one account.
//
/// The secret is the account password; the id is not, since the id is the account's e-mail
/// before the at sign. An identity file that cannot be read is left as it is (it may be the
/// player's only key to their account) and the sign-in fails: the game stays offline.
#include <string>

#include "online/DelayedAnswers.h"
#include "online/PlatformSignIn.h"

namespace online {

class LocalSignIn : public PlatformSignIn {
public:
    /// `userName` is what the account shows; empty: the operating system's account name.
    LocalSignIn(std::string identityFile, std::string userName = {});

    void initialise() override {}
    void authenticate(std::function<void(bool success, const std::string& message)> onAnswer) override;
    std::string userId() const override { return id_; }
    std::string userName() const override { return userName_; }
    std::string secret() const override { return secret_; }
    void signOut() override;   // forgets the identity in memory; the file stays
    void deliverAnswers(double now) override { answers_.deliver(now); }
    std::size_t pending() const override { return answers_.size(); }

    static std::string accountName();   // the OS account's name, or "player"

private:
    std::string loadOrMake();           // why it failed, or empty

    std::string file_;
    std::string userName_;
    std::string id_, secret_;           // the secret is never logged
    DelayedAnswers answers_{0};
};

}  // namespace online
