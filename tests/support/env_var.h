#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

/// Sets an environment variable (unsets it for nullptr) for one test and puts the old value
/// back.
struct EnvVar {
  EnvVar(const char* n, const char* value) : name(n) {
    if (const char* old = std::getenv(n)) saved = old;
    if (value)
      ::setenv(n, value, 1);
    else
      ::unsetenv(n);
  }
  ~EnvVar() {
    if (saved)
      ::setenv(name, saved->c_str(), 1);
    else
      ::unsetenv(name);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  const char* name;
  std::optional<std::string> saved;
};

}  // namespace testing_support
