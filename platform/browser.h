#pragma once
#include <string>

namespace platform {

/// The system browser.
class Browser {
 public:
  virtual ~Browser() = default;
  /// Opens an address; target "_blank" asks for a new window. Nothing is reported back.
  virtual void open_url(const std::string& url, const std::string& target) = 0;
};

}  // namespace platform
