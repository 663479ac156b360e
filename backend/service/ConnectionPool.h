#pragma once
// A fixed set of connections shared by the server's threads: a request leases one, uses it alone
// and hands it back when the lease ends. As many connections as threads, so nobody waits long.
//
//   auto db = pool.lease();   db->query(...);
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Sql.h"

namespace backend {

class ConnectionPool {
public:
    /// Opens `size` connections at once, so a wrong address fails at start (StoreError).
    ConnectionPool(ConnectionFactory open, const std::string& where, int size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> c)
            : pool_(&pool), c_(std::move(c)), since_(std::chrono::steady_clock::now()) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (!c_) return;
            if (pool_->onHeld) pool_->onHeld(std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count());
            pool_->giveBack(std::move(c_));
        }
        SqlConnection* operator->() { return c_.get(); }
        SqlConnection& operator*() { return *c_; }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<SqlConnection> c_;
        std::chrono::steady_clock::time_point since_;
    };

    Lease lease();   // waits until a connection is free
    /// Told how long each lease held its connection (seconds); set before the pool is shared.
    std::function<void(double)> onHeld;

private:
    void giveBack(std::unique_ptr<SqlConnection> c);

    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<SqlConnection>> free_;
};

}  // namespace backend
