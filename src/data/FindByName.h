#pragma once
// Lookups by name in an authored table: the first row in table order whose `name` matches.
#include <vector>

template <class Row, class NameT>
const Row* findByName(const std::vector<Row>& rows, NameT name) {
    for (const auto& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}
