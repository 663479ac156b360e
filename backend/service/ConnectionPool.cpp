/*
 * Keeps idle connections in a list under one mutex: lease() takes one out, and the Lease's
 * destructor returns it.
 */
#include "ConnectionPool.h"

namespace backend {

ConnectionPool::ConnectionPool(ConnectionFactory open, const std::string& where, int size) {
    for (int i = 0; i < size; ++i) free_.push_back(open(where));
}

ConnectionPool::Lease ConnectionPool::lease() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !free_.empty(); });
    auto c = std::move(free_.back());
    free_.pop_back();
    return Lease(*this, std::move(c));
}

void ConnectionPool::giveBack(std::unique_ptr<SqlConnection> c) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(c));
    }
    // One connection came back, so waking one waiter is enough.
    freed_.notify_one();
}

}  // namespace backend
