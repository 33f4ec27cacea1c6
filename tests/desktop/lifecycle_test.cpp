// The desktop's notices of the app's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/desktop_lifecycle.h"

namespace {

using platform::Key;
using platform::sdl::DesktopLifecycle;

TEST(Lifecycle, EachChangeIsToldOnce) {
  DesktopLifecycle life;
  std::vector<std::string> told;
  life.on_activate([&] { told.push_back("activate"); });
  life.on_deactivate([&] { told.push_back("deactivate"); });
  life.set_active(true);   // it starts active: nothing changes
  life.set_active(false);  // focus lost
  life.set_active(false);  // then minimised as well
  life.set_active(true);   // restored
  life.set_active(true);   // and focused
  EXPECT_EQ(told, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(Lifecycle, KeysTitleAndEnding) {
  DesktopLifecycle life;
  std::vector<Key> keys;
  life.key(Key::kBack);  // nobody listens yet
  life.on_key([&](Key k) { keys.push_back(k); });
  life.key(Key::kOther);
  life.key(Key::kBack);
  EXPECT_EQ(keys, (std::vector<Key>{Key::kOther, Key::kBack}));

  std::string title;
  life.set_accessibility_name("Pellandor Tovalin Dress Up Game");  // before the window exists
  life.set_title_sink([&](const std::string& t) { title = t; });
  EXPECT_EQ(title, "Pellandor Tovalin Dress Up Game");

  EXPECT_FALSE(life.quit());
  life.exit_app();
  EXPECT_TRUE(life.quit());
}

TEST(Lifecycle, ArchitectureFromTheCompiler) {
  const std::string arch = DesktopLifecycle().architecture();
#if defined(__aarch64__) || defined(__arm__)
  EXPECT_EQ(arch, "ARM");
#else
  EXPECT_NE(arch, "ARM");
  EXPECT_FALSE(arch.empty());
#endif
}

}  // namespace
