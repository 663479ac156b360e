/*
 * Lets tests run the online code without a network, by implementing the back-end and sign-in
 * interfaces in memory. A request notes itself at once and posts its answer to a DelayedAnswers
 * queue, and the callback runs only when deliverAnswers drains that queue. A test therefore sets
 * the public answer fields, makes its calls and then runs frames. A login or registration is
 * decided when the call is made, while the other answers read their fields at delivery, so a late
 * change to those still counts.
 */
#pragma once
// A back end whose answers the test decides: each request is recorded, and answered at the next
// delivery from what the test set for that operation.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/BackendClient.h"
#include "online/DelayedAnswers.h"
#include "online/PlatformSignIn.h"

struct ScriptedBackend : online::BackendClient {
    std::vector<std::string> sent;   // "login a@b pw", "register ...", "getStats score", "update score 61", ...
    std::vector<std::string> loginAnswers;             // per login, in order: a player id, or "" for an error
    bool registerOk = true;
    // An empty optional and an empty vector differ: the first is a failed request, the second a
    // successful answer that holds no statistic.
    std::optional<std::vector<online::StatisticValue>> stats;   // none: the request fails
    bool updateOk = true;
    std::optional<std::vector<online::LeaderboardEntry>> top, around;

    online::DelayedAnswers answers{0};

    void loginWithEmail(const std::string& email, const std::string& pw, online::OnLogin ok, online::OnError err) override {
        sent.push_back("login " + email + " " + pw);
        // Logins past the end of the list fail as well. With {"", "B7"} the first login is an
        // error, the second gives B7 and a third is an error again.
        std::string answer = logins_ < loginAnswers.size() ? loginAnswers[logins_] : "";
        ++logins_;
        answers.post([=] { answer.empty() ? err({"no account"}) : ok(answer); });
    }
    // registerOk is tested before the insert, so a refused registration leaves the e-mail free for
    // a later attempt. An accepted one makes every further registration of that e-mail fail with
    // "exists".
    void registerUser(const std::string& email, const std::string& pw, const std::string& user, const std::string& display,
                      online::OnDone ok, online::OnError err) override {
        sent.push_back("register " + email + " " + pw + " " + user + " " + display);
        // As a real back end: an e-mail registers once.
        const bool accepted = registerOk && registered_.insert(email).second;
        answers.post([=] { accepted ? ok() : err({"exists"}); });
    }
    void getPlayerStatistics(const std::vector<std::string>& names, online::OnStatistics ok, online::OnError err) override {
        sent.push_back("getStats " + names.at(0));
        answers.post([=, this] { stats ? ok(*stats) : err({"down"}); });
    }
    void updatePlayerStatistics(const std::vector<online::StatisticValue>& u, online::OnDone ok, online::OnError err) override {
        sent.push_back("update " + u.at(0).name + " " + std::to_string(u.at(0).value));
        // The success callback may be empty here, but err is called unchecked, so a caller needs a
        // real one whenever updateOk is false.
        answers.post([=, this] { if (updateOk) { if (ok) ok(); } else err({"update refused"}); });
    }
    void getLeaderboard(const std::string& s, int start, int max, online::OnEntries ok, online::OnError err) override {
        sent.push_back("top " + s + " " + std::to_string(start) + " " + std::to_string(max));
        answers.post([=, this] { top ? ok(*top) : err({"board down"}); });
    }
    void getLeaderboardAroundPlayer(const std::string& s, int max, online::OnEntries ok, online::OnError err) override {
        sent.push_back("around " + s + " " + std::to_string(max));
        answers.post([=, this] { around ? ok(*around) : err({"around down"}); });
    }
    void deliverAnswers(double now) override { answers.deliver(now); }

private:
    std::size_t logins_ = 0;
    std::set<std::string> registered_;
};

struct ScriptedPlatform : online::PlatformSignIn {
    bool accepts = true;
    bool initialised = false, asked = false;
    online::DelayedAnswers answers{0};
    void initialise() override { initialised = true; }
    void authenticate(std::function<void(bool, const std::string&)> onAnswer) override {
        asked = true;
        // accepts is read when the answer is delivered, not when sign-in is asked for.
        answers.post([=, this] { onAnswer(accepts, accepts ? "" : "cancelled"); });
    }
    std::string userId() const override { return "p42"; }
    std::string userName() const override { return "Mia"; }
    std::string secret() const override { return "s3cr3t"; }
    void signOut() override {}
    void deliverAnswers(double now) override { answers.deliver(now); }
};
