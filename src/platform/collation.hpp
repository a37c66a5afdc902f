#pragma once

// Comparing and sorting names as the user's locale orders them.

#include <string>
#include <string_view>
#include <vector>

namespace kormalt::platform {

// Locale-aware, case-insensitive comparison in the user's default locale: <0, 0 or >0.
int collateNoCase(std::string_view a, std::string_view b);

// A reusable comparison for sorting many names: sort keys are computed once per name.
// sortNoCase sorts in place, ascending, by collateNoCase's order.
void sortNoCase(std::vector<std::string>& names);

} // namespace kormalt::platform
