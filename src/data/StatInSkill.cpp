/*
 * Builds the card line for one stat change, its name looked up in the stat table.
 */
#include "data/StatInSkill.h"

#include "data/DB.h"
#include "data/FindByName.h"
#include "engine/io/NumberFormat.h"

std::string StatInSkill::getString() const {
    std::string line;
    appendTo(line);
    return line;
}

void StatInSkill::appendTo(std::string& line) const {
    // Without a database, row or text the line begins at the sign.
    const StatData* row = DB::ins ? findByName(DB::ins->statDatas, name) : nullptr;
    if (row && row->ts) line += row->ts->get();
    line += sign == Sign::Plus ? " + " : " - ";
    const float percent = rate * 100.0f;   // single precision, as shown
    line += engine::NumberFormat::general(percent);
    line += "%";
}
