#pragma once
// The display name the player chose in the settings, kept in a file of its own beside the save
// (DisplayName.json: the name, and whether the back end has it yet). Until a name is chosen the
// platform's user name stands (on a desktop or a page: a name made from the player id).
//
/// The back end learns the name at registration, or after a login when the file says it has not
/// yet (a name chosen offline, or an account registered under an older name).
#include <string>

namespace online {

class DisplayName {
public:
    /// `file` empty: kept in memory only, nothing owed to the back end.
    explicit DisplayName(std::string file = {});

    const std::string& chosen() const { return name_; }   // empty: none chosen
    bool owed() const { return owed_; }                   // the back end does not have it yet
    /// Keeps `name` (checked by the caller) as owed; false when the file cannot be written.
    bool choose(const std::string& name);
    void delivered();                                     // the back end has it now

private:
    bool write() const;

    std::string file_, name_;
    bool owed_ = false;
};

}  // namespace online
