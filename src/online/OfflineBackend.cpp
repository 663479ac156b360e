/*
 * Answers each request with the same offline error, whatever its arguments. The back-end methods
 * drop their success callback and pass the error callback to refuse(), which queues it; the
 * sign-in queues a failed answer in a queue of its own.
 */
#include "online/OfflineBackend.h"

namespace online {

void OfflineBackend::refuse(OnError onError) {
    // Due half a second after the last delivery's time: with that at 10.0, the error is handed out
    // by the first delivery at 10.5 or later.
    answers_.post([onError = std::move(onError)] {
        if (onError) onError(BackendError{offlineMessage});
    });
}

void OfflineBackend::loginWithEmail(const std::string&, const std::string&, OnLogin, OnError onError) {
    refuse(std::move(onError));
}
void OfflineBackend::registerUser(const std::string&, const std::string&, const std::string&, const std::string&,
                                  OnDone, OnError onError) {
    refuse(std::move(onError));
}
void OfflineBackend::getPlayerStatistics(const std::vector<std::string>&, OnStatistics, OnError onError) {
    refuse(std::move(onError));
}
void OfflineBackend::updatePlayerStatistics(const std::vector<StatisticValue>&, OnDone, OnError onError) {
    refuse(std::move(onError));
}
void OfflineBackend::getLeaderboard(const std::string&, int, int, OnEntries, OnError onError) {
    refuse(std::move(onError));
}
void OfflineBackend::getLeaderboardAroundPlayer(const std::string&, int, OnEntries, OnError onError) {
    refuse(std::move(onError));
}

void OfflinePlatformSignIn::authenticate(std::function<void(bool, const std::string&)> onAnswer) {
    answers_.post([onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(false, offlineMessage);
    });
}

}  // namespace online
