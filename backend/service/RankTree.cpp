#include "RankTree.h"

namespace backend::RankTree {
namespace {
std::int64_t lowbit(std::int64_t n) { return n & -n; }
}  // namespace

std::vector<std::int64_t> nodesAbove(std::int64_t score) {
    // Scores above `score` are the keys below maxScore - score: the prefix ending at that node.
    std::vector<std::int64_t> nodes;
    for (std::int64_t n = maxScore - score; n > 0; n -= lowbit(n)) nodes.push_back(n);
    return nodes;
}

void addPath(std::map<std::int64_t, std::int64_t>& changes, std::int64_t score, std::int64_t delta) {
    for (std::int64_t n = maxScore - score + 1; n <= treeSize; n += lowbit(n)) {
        auto& c = changes[n];
        c += delta;
        if (c == 0) changes.erase(n);
    }
}

}  // namespace backend::RankTree
