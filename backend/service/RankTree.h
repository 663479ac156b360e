#pragma once
// The arithmetic of the leaderboard's counting tree (a Fenwick tree over every possible score),
// kept apart from the SQL so it can be proved alone.
//
/// Why: "how many players scored more than v" decides a player's place. An index can only answer
/// it by walking every entry above v, which grows with the crowd. The tree keeps, per node, the
/// number of players in a range of scores; any such count is the sum of at most 32 nodes, and a
/// changed score touches at most 32 nodes on each of its old and new paths. Nodes are rows of a
/// table, so the same holds on SQLite and PostgreSQL.
///
/// Keys run the other way from scores (key = maxScore - score), so a prefix of keys is the top of
/// the board. Nodes are numbered 1..treeSize; node n covers keys [n - lowbit(n), n - 1].
#include <cstdint>
#include <map>
#include <vector>

namespace backend::RankTree {

inline constexpr std::int64_t maxScore = 2147483647;          // scores are 0..maxScore
inline constexpr std::int64_t treeSize = maxScore + 1;        // 2^31 nodes
inline constexpr int maxPath = 32;                            // nodes on any path

/// The nodes whose counts add up to the number of players scoring more than `score`.
std::vector<std::int64_t> nodesAbove(std::int64_t score);
/// Adds `delta` players at `score` to a change set (node -> change); changes that cancel vanish.
void addPath(std::map<std::int64_t, std::int64_t>& changes, std::int64_t score, std::int64_t delta);

}  // namespace backend::RankTree
