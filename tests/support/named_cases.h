#pragma once
// Tables of test cases whose rows carry a `name`: each test is named after its row, and failure
// messages name the row rather than dump its bytes. In the namespace of a table's row type:
//   using testing_support::PrintTo;
// and for INSTANTIATE_TEST_SUITE_P's last argument, testing_support::case_name.
#include <ostream>
#include <string>
#include <string_view>

namespace testing_support {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  std::string_view(c.name);
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

}  // namespace testing_support
