#pragma once
// Lists of rows looked up by an enum: row i must be the row of the enum's value i.

#include <array>
#include <cstddef>

namespace yubimaru {

// Whether each row's `key` is the enum value of its place in `rows`.
template <typename Row, std::size_t count, typename Enum>
constexpr bool inEnumOrder(const std::array<Row, count>& rows, Enum Row::*key) {
    for (std::size_t i = 0; i < count; ++i) {
        if (rows.at(i).*key != static_cast<Enum>(i)) return false;
    }
    return true;
}

}  // namespace yubimaru
