#include "data/TransString.h"

#include "data/DB.h"

std::string TransString::get() const {
    if (!DB::ins || !DB::ins->userData) return "";
    switch (DB::ins->userData->curCountry) {
        case Country::usa: return usa;
        case Country::japan: return japan;
        case Country::korea: return korea;
    }
    return "";
}
