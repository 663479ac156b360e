#pragma once
// What an operator watches, in the Prometheus text format: requests by route and status, their
// latency, errors by kind, and the time requests hold a store connection.
//
//   metrics.request("login", 401, 0.012);   metrics.error("limited");
//   std::string page = metrics.text();
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace backend {

/// Counts of observations at or under each bound, as Prometheus histograms keep them.
class Histogram {
public:
    static constexpr std::array<double, 12> bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    void observe(double seconds);
    std::string text(const std::string& name, const std::string& labels) const;

private:
    std::array<std::atomic<std::uint64_t>, bounds.size() + 1> counts_{};
    std::atomic<std::uint64_t> sumMicros_{0};
};

class Metrics {
public:
    void request(const std::string& route, int status, double seconds);
    void error(const std::string& kind);
    Histogram& store() { return store_; }
    void setOpenConnections(std::int64_t n) { open_ = n; }
    std::string text();

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, std::uint64_t> errors_;
    Histogram latency_, store_;
    std::atomic<std::int64_t> open_{0};
};

}  // namespace backend
