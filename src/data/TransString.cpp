/*
 * Picks the text for the user's current language, read afresh at each call.
 */
#include "data/TransString.h"

#include "data/DB.h"

const std::string& TransString::get() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    if (!DB::ins || !DB::ins->userData) return none;
    switch (DB::ins->userData->curCountry) {
        case Country::usa: return usa;
        case Country::japan: return japan;
        case Country::korea: return korea;
    }
    return none;
}
