#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scene/catalog.h"
#include "scene/clip.h"

namespace app {

struct SaveClip;  // app/save.cpp

/// The state the `app_root` holds for the whole run, and the platform it reaches the device
/// through. Fields keep the names the game's art and logic use for them.
struct Shell {
  explicit Shell(const platform::Platform& p) : platform(p) {}

  platform::Platform platform;
  scene::Clip* app_root = nullptr;  ///< set when the root is built

  // Sound.
  bool soundOn = false;
  bool sndBtnTap = false;
  std::string myMusic;  ///< the music asset's name
  std::shared_ptr<platform::Channel> myChannel;

  // Ads.
  std::string _bannerAdUID, _intersAdUID;
  std::unique_ptr<platform::AdClient> _banner, _inters;
  bool _initOK = false, _cacheOK = false, _isShow = false;
  int cdDec = 1, ts = 2, cds = 2;
  std::unique_ptr<platform::Timer> adTimer;

  // Saving: what the save button and the permission dialog make when they are built. Kept for
  // the whole run: a permission answer arrives later, on the handle that asked.
  std::vector<std::shared_ptr<SaveClip>> save_clips;

  /// The app_root; throws std::logic_error before it is built.
  [[nodiscard]] scene::Clip& root() const;
};

}  // namespace app
