#pragma once
// The upgrades bought for good: their levels, in a file of their own beside the save
// ("<data folder>Progress.json"), so the save keeps its shape byte for byte.
//
// A purchase or a refund changes two files, this one (the levels) and the save (the gold), and
// a crash between the two writes must neither lose the gold nor hand out a level for nothing.
// So this file is written first, with the new levels and a note of the move: the gold before
// and after it and the levels before. Then the save gets the new gold, then the note is
// cleared. At the next start a note still there is settled against the save's gold: the gold
// from before means the save was not written yet, and it is written now; the gold from after
// means only the clearing was missed. Both files are replaced whole (written beside, renamed
// over), so each is always the old one or the new one.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/UpgradeData.h"

struct UserData;

class Progress {
public:
    std::vector<int> levels;                        // by Boost::Kind; 0 for none bought

    Progress();
    static std::string path();                      // "<data folder>Progress.json"

    int level(Boost::Kind kind) const;
    /// The gold every level bought so far has cost, by the table's prices.
    float spent(const std::vector<UpgradeData>& table) const;

    /// Buys the next level of `row` with the user's gold and stores both files. False, changing
    /// nothing, at the top level, with too little gold, or while either file cannot be written
    /// over (see load).
    bool buy(const UpgradeData& row, UserData& user);
    /// Every level back to 0 and its gold back to the user; both files stored. The gold returned,
    /// 0 when there was nothing to refund or it cannot be stored.
    float refundAll(const std::vector<UpgradeData>& table, UserData& user);

    /// The stored levels, with a purchase a crash interrupted settled against `user`'s gold (the
    /// save written again when it missed it). No file: none bought. A file that is not one of
    /// ours is moved aside ("<file>.corrupt-<time>") with one line; a file that cannot be read is
    /// left where it is, with one line, and nothing is bought or refunded in this process; so
    /// too while the save itself could not be read (Data::isKept), the note kept for later.
    static std::shared_ptr<Progress> load(UserData& user);

    // The file's JSON: {"upgrades":{"maxHp":1,...}[,"move":{"goldBefore":..,"goldAfter":..,"upgrades":{..}}]}
    std::string toJson() const;
    static std::shared_ptr<Progress> fromJson(std::string_view json);

private:
    /// A purchase or refund on its way: the gold it moves and the levels it replaces.
    struct Move {
        float goldBefore = 0, goldAfter = 0;
        std::vector<int> levelsBefore;
    };
    std::optional<Move> move_;
    bool kept_ = false;                             // the file could not be read: never written over

    bool store() const;
    /// Moves to `newLevels` and `gold` through the note described above.
    bool commit(std::vector<int> newLevels, float gold, UserData& user);
    void settle(UserData& user);
};
