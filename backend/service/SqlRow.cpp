/*
 * Reads cells by column number, throwing std::out_of_range past the last one.
 */
#include <charconv>

#include "Sql.h"

namespace backend {

std::int64_t SqlRow::integer(std::size_t column) const {
    const auto& cell = cells.at(column);
    if (!cell) return 0;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(cell->data(), cell->data() + cell->size(), v);
    // The whole cell must be used: "12a" stops after 12 and throws.
    if (ec != std::errc() || p != cell->data() + cell->size()) throw StoreError("not a whole number: column " + std::to_string(column));
    return v;
}

const std::string& SqlRow::text(std::size_t column) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    const auto& cell = cells.at(column);
    return cell ? *cell : none;
}

}  // namespace backend
