#pragma once
// The game's way online: one back-end client, one platform sign-in and their settings, handed
// their answers at the start of every frame on the logic thread. Lives as long as the World.
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "online/BackendClient.h"
#include "online/DisplayName.h"
#include "online/PlatformSignIn.h"
#include "online/ScoreSubmission.h"

namespace online {

/// How the game goes online: the sign-in settings and the back end to talk to.
struct OnlineSettings {
    SignInSettings signIn;
    std::string backendUrl;   // "http://host:port" or "https://host:port"; empty: the back end runs inside the game
    std::string backendCaFile;   // PEM CAs trusted beside the system's for an https back end (a self-signed front)
};

class OnlineServices : public engine::System {
public:
    OnlineServices(const engine::Time& time, std::unique_ptr<BackendClient> backend,
                   std::unique_ptr<PlatformSignIn> platform, SignInSettings settings, DisplayName displayName = DisplayName());
    /// Every request answered with an error a short while later, as without a network.
    static std::unique_ptr<OnlineServices> offline(const engine::Time& time);
    /// What a start of the game uses. With a back-end address: a client of that server. Without
    /// one: the same back end run inside the game on a SQLite file in the data folder, so sign-in
    /// and the leaderboard work on one machine. Headless without an address: offline, so tests
    /// and bots see the same game every time. Where the platform has no threads, offline.
    /// The device's identity lives beside the save file.
    /// Throws std::runtime_error when the settings' CA file cannot be used.
    static std::unique_ptr<OnlineServices> fromSettings(const engine::Time& time, const OnlineSettings& settings,
                                                        bool headless);

    BackendClient& backend() { return *backend_; }
    ScorePoster& scores() { return scores_; }   // the game's score submissions, one at a time
    PlatformSignIn& platform() { return *platform_; }
    const SignInSettings& settings() const { return settings_; }
    DisplayName& displayName() { return displayName_; }
    /// The name the board shows: the chosen one, else the platform's.
    std::string shownName() const { return displayName_.chosen().empty() ? platform_->userName() : displayName_.chosen(); }
    bool loggedIn() const { return loggedIn_; }
    void setLoggedIn(bool on) { loggedIn_ = on; }

    void beginFrame() override;   // delivers the answers that are due
    /// At exit: delivers answers (and what they send on) until none are outstanding or
    /// `maxSeconds` of wall-clock time have passed, so a score posted as the game ends arrives.
    /// Blocks: not for a page, whose answers come only between its frames.
    void settle(double maxSeconds);

private:
    const engine::Time& time_;
    std::unique_ptr<BackendClient> backend_;
    std::unique_ptr<PlatformSignIn> platform_;
    ScorePoster scores_{*backend_};
    SignInSettings settings_;
    DisplayName displayName_;
    bool loggedIn_ = false;
};

}  // namespace online
