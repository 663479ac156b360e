#pragma once
// The back end and the platform sign-in as a player without a network meets them: every request
// is answered with an error half a second later. The game runs, saves and shows its menus as usual.
#include "online/BackendClient.h"
#include "online/DelayedAnswers.h"
#include "online/PlatformSignIn.h"

namespace online {

inline constexpr const char* offlineMessage = "offline: no back end";
inline constexpr double offlineDelaySeconds = 0.5;

class OfflineBackend : public BackendClient {
public:
    void loginWithEmail(const std::string&, const std::string&, OnLogin, OnError onError) override;
    void registerUser(const std::string&, const std::string&, const std::string&, const std::string&, OnDone,
                      OnError onError) override;
    void getPlayerStatistics(const std::vector<std::string>&, OnStatistics, OnError onError) override;
    void updatePlayerStatistics(const std::vector<StatisticValue>&, OnDone, OnError onError) override;
    void getLeaderboard(const std::string&, int, int, OnEntries, OnError onError) override;
    void getLeaderboardAroundPlayer(const std::string&, int, OnEntries, OnError onError) override;
    void deliverAnswers(double now) override { answers_.deliver(now); }

private:
    void refuse(OnError onError);
    DelayedAnswers answers_{offlineDelaySeconds};
};

class OfflinePlatformSignIn : public PlatformSignIn {
public:
    void initialise() override {}
    void authenticate(std::function<void(bool, const std::string&)> onAnswer) override;
    std::string userId() const override { return {}; }
    std::string userName() const override { return {}; }
    std::string secret() const override { return {}; }
    void signOut() override {}
    void deliverAnswers(double now) override { answers_.deliver(now); }

private:
    DelayedAnswers answers_{offlineDelaySeconds};
};

}  // namespace online
