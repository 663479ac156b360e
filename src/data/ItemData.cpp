/*
 * Clones an item record by filling a default one field by field.
 */
#include "data/ItemData.h"

ItemData ItemData::clone() const {
    ItemData copy;
    copy.name = name;
    copy.giveExp = giveExp;
    copy.cool = cool;
    copy.time = time;
    return copy;
}
