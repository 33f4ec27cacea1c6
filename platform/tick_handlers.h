#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// The handlers of a repeating timer, by name: registering a name already there changes
/// nothing, and a tick runs each handler once, in the order they came.
class TickHandlers {
 public:
  void add(const std::string& name, std::function<void()> fn) {
    for (const auto& h : list_)
      if (h.first == name) return;
    list_.emplace_back(name, std::move(fn));
  }
  void remove(const std::string& name) {
    std::erase_if(list_, [&](const auto& h) { return h.first == name; });
  }
  /// Runs a copy of the list: a handler may unregister itself or stop its timer.
  void run() const {
    auto copy = list_;
    for (auto& h : copy) h.second();
  }
  [[nodiscard]] size_t size() const { return list_.size(); }

 private:
  std::vector<std::pair<std::string, std::function<void()>>> list_;
};

}  // namespace platform
