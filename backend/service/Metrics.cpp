/*
 * Counts requests, errors and durations and prints them as one Prometheus page. Histograms and the
 * connection gauge are atomics, so worker threads update them without a lock; the two labelled
 * maps share a mutex.
 */
#include "Metrics.h"

#include <cstdio>

namespace backend {

void Histogram::observe(double seconds) {
    // Finds the first bound not below the value: 0.003 passes 0.0005, 0.001 and 0.0025 and lands
    // at index 3 (0.005). Past the last bound, i is bounds.size(), the extra slot for +Inf.
    std::size_t i = 0;
    while (i < bounds.size() && seconds > bounds[i]) ++i;
    ++counts_[i];
    // Kept as whole microseconds so an integer atomic can add it; 0.0000015 s adds 1.
    sumMicros_ += static_cast<std::uint64_t>(seconds * 1e6);
}

std::string Histogram::text(const std::string& name, const std::string& labels) const {
    std::string out;
    std::uint64_t total = 0;
    char line[256];
    const std::string sep = labels.empty() ? "" : ",";
    for (std::size_t i = 0; i <= bounds.size(); ++i) {
        // Slots hold separate counts, but the format wants cumulative ones: slots 2, 0, 3 print as
        // 2, 2, 5.
        total += counts_[i];
        if (i < bounds.size())
            std::snprintf(line, sizeof line, "%s_bucket{%s%sle=\"%g\"} %llu\n", name.c_str(), labels.c_str(), sep.c_str(),
                          bounds[i], static_cast<unsigned long long>(total));
        else
            std::snprintf(line, sizeof line, "%s_bucket{%s%sle=\"+Inf\"} %llu\n", name.c_str(), labels.c_str(),
                          sep.c_str(), static_cast<unsigned long long>(total));
        out += line;
    }
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    // Reuses the running total, so _count equals the +Inf bucket even while other threads are
    // observing.
    std::snprintf(line, sizeof line, "%s_sum%s %.6f\n%s_count%s %llu\n", name.c_str(), braces.c_str(),
                  static_cast<double>(sumMicros_) / 1e6, name.c_str(), braces.c_str(),
                  static_cast<unsigned long long>(total));
    return out + line;
}

void Metrics::request(const std::string& route, int status, double seconds) {
    latency_.observe(seconds);
    std::lock_guard lock(mutex_);
    // A pair seen for the first time starts at zero. Each distinct pair becomes a series of its
    // own, so routes must come from a small fixed set.
    ++requests_[{route, status}];
}

void Metrics::error(const std::string& kind) {
    std::lock_guard lock(mutex_);
    ++errors_[kind];
}

std::string Metrics::text() {
    std::string out = "# HELP hordeline_requests_total Requests answered, by route and status.\n"
                      "# TYPE hordeline_requests_total counter\n";
    {
        std::lock_guard lock(mutex_);
        // Labels are written unescaped, so a route or kind must hold no quote, backslash or line
        // break.
        for (const auto& [key, n] : requests_)
            out += "hordeline_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
                   std::to_string(n) + "\n";
        out += "# HELP hordeline_errors_total Requests refused or failed, by kind.\n"
               "# TYPE hordeline_errors_total counter\n";
        for (const auto& [kind, n] : errors_)
            out += "hordeline_errors_total{kind=\"" + kind + "\"} " + std::to_string(n) + "\n";
    }
    // The lock is released by now: what follows reads atomics only.
    out += "# HELP hordeline_request_seconds Time from a request's arrival to its answer.\n"
           "# TYPE hordeline_request_seconds histogram\n" +
           latency_.text("hordeline_request_seconds", "") +
           "# HELP hordeline_store_seconds Time a request held a store connection.\n"
           "# TYPE hordeline_store_seconds histogram\n" +
           store_.text("hordeline_store_seconds", "") +
           "# HELP hordeline_open_connections Client connections open now.\n"
           "# TYPE hordeline_open_connections gauge\n"
           "hordeline_open_connections " + std::to_string(open_.load()) + "\n";
    return out;
}

}  // namespace backend
