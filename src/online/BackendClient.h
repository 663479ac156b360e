#pragma once
// What the game asks of the online game back end: e-mail accounts, the player's statistics and
// the leaderboards. Every answer arrives later, on the logic thread, when deliverAnswers runs
// (once a frame, in its first phase): never inside the call that sent the request, and in any
// order relative to other answers. A callback may send further requests.
//
//   client.loginWithEmail(email, pw, [](const std::string& id) { ... }, [](const BackendError& e) { ... });
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace online {

struct BackendError {
    std::string message;
};

struct StatisticValue {
    std::string name;
    int value = 0;
};

struct LeaderboardEntry {
    int position = 0;           // 0-based place
    std::string displayName;    // from the player's profile
    int value = 0;
};

using OnError = std::function<void(const BackendError&)>;
using OnDone = std::function<void()>;
using OnLogin = std::function<void(const std::string& playerId)>;
using OnStatistics = std::function<void(const std::vector<StatisticValue>&)>;
using OnEntries = std::function<void(const std::vector<LeaderboardEntry>&)>;

class BackendClient {
public:
    virtual ~BackendClient() = default;

    // Accounts. A successful login is kept and used by every later call.
    virtual void loginWithEmail(const std::string& email, const std::string& password, OnLogin onResult,
                                OnError onError) = 0;
    virtual void registerUser(const std::string& email, const std::string& password, const std::string& userName,
                              const std::string& displayName, OnDone onResult, OnError onError) = 0;

    // The logged-in player's statistics, and the leaderboards; all need the login.
    virtual void getPlayerStatistics(const std::vector<std::string>& names, OnStatistics onResult,
                                     OnError onError) = 0;
    virtual void updatePlayerStatistics(const std::vector<StatisticValue>& updates, OnDone onResult,
                                        OnError onError) = 0;
    virtual void getLeaderboard(const std::string& statistic, int startPosition, int maxResults, OnEntries onResult,
                                OnError onError) = 0;
    virtual void getLeaderboardAroundPlayer(const std::string& statistic, int maxResults, OnEntries onResult,
                                            OnError onError) = 0;

    /// Runs the callbacks of the answers that are due; `now` is the game time in seconds.
    virtual void deliverAnswers(double now) = 0;
    /// Calls sent whose answer has not been delivered yet (none where answers cannot come later).
    virtual std::size_t pending() const { return 0; }
};

}  // namespace online
