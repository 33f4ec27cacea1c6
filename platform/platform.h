#pragma once
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace platform {

/// Everything the device gives the game; each backend (desktop, web, null) fills all of it.
struct Platform {
  Log& log;
  Clock& clock;
  Audio& audio;
  Lifecycle& lifecycle;
  AdNetwork& ads;
  Storage& storage;
  Browser& browser;
  Random& random;
  Picture& picture;
};

}  // namespace platform
