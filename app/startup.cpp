// The app root: the launch through the logo and the title screen to the game frame, the
// start-up that runs once on entering it, the lifecycle handlers and the zoom buttons.
#include <stdexcept>

#include "app/ads.h"
#include "app/install.h"
#include "app/shell.h"

namespace app {

namespace {

using scene::Clip;
using scene::Event;

constexpr const char* kAccessibilityName = "Pellandor Tovalin Dress Up Game";
constexpr const char* kGameScene = "Scene 2";
constexpr const char* kMusicAsset = "TitleMusic";
constexpr int kMusicLoops = 9999;
// The logo animation hands over to the game on this frame; the art may hold more.
constexpr int kLogoHandOverFrame = 215;
// The architecture on which the app follows the device's background and back key.
constexpr const char* kLifecycleArchitecture = "ARM";

void checkMute(Shell& shell) {
  if (shell.soundOn) {
    shell.platform.log.line("play sounds");
    shell.myChannel->set_volume(1);
  } else {
    shell.platform.log.line("mute");
    shell.myChannel->set_volume(0);
  }
}

void handleActivate(Shell& shell) {
  shell.myChannel->set_volume(1);
  if (shell.sndBtnTap) checkMute(shell);
}

void handleDeactivate(Shell& shell) {
  shell.myChannel->set_volume(0);
}

void handleKeys(Shell& shell, platform::Key key) {
  if (key == platform::Key::kBack) shell.platform.lifecycle.exit_app();
}

void fullbodybtn(Shell& shell) {
  const Zoom z = zoom();
  shell.root().at(z.path).set_scale(z.full_body, z.full_body);
}

void halfbodybtn(Shell& shell) {
  const Zoom z = zoom();
  shell.root().at(z.path).set_scale(z.half_body, z.half_body);
}

// Runs once a run: nothing moves the root off its game frame again.
void start_game(Shell& shell, Clip& root) {
  root.stop();
  shell.soundOn = true;
  shell.myMusic = kMusicAsset;
  shell.myChannel = shell.platform.audio.play_music(shell.myMusic, 0, kMusicLoops);
  shell.sndBtnTap = false;
  auto& lifecycle = shell.platform.lifecycle;
  if (lifecycle.architecture() == kLifecycleArchitecture) {
    lifecycle.on_activate([&shell] { handleActivate(shell); });
    lifecycle.on_deactivate([&shell] { handleDeactivate(shell); });
    lifecycle.on_key([&shell](platform::Key k) { handleKeys(shell, k); });
  }
  setup_ads(shell);
  root.at("full_body_btn").on(Event::kClick, "fullbodybtn", [&shell](Clip&) { fullbodybtn(shell); });
  root.at("half_body_btn").on(Event::kClick, "halfbodybtn", [&shell](Clip&) { halfbodybtn(shell); });
}

void playbtn(Shell& shell) {
  ShowInterstitial(shell);
  shell.root().at("intro_screen").show_frame(2);
}

}  // namespace

Zoom zoom() {
  return Zoom{"scenario.doll", 1, 2};
}

void install_shell(scene::Catalog& catalog, Shell& shell) {
  catalog.require(
      {catalog.root_class,
       2,
       {"logo_screen", "scenario", "scenario.doll", "intro_screen", "full_body_btn", "half_body_btn"}});
  catalog.require({"logo_screen", kLogoHandOverFrame, {}});
  catalog.require({"intro_screen", 2, {"play_btn"}});
  const scene::ClipClass* root = catalog.find_class(catalog.root_class);
  if (root) {
    auto label = root->labels.find(kGameScene);
    if (label == root->labels.end() || label->second != 2)
      throw std::invalid_argument("clip class '" + catalog.root_class + "' needs frame 2 labelled '" +
                                  kGameScene + "'");
  }

  catalog.set_script(catalog.root_class, 1, [](Clip& r) { r.stop(); });
  catalog.set_script(catalog.root_class, 2, [&shell](Clip& r) { start_game(shell, r); });
  catalog.set_script("logo_screen", kLogoHandOverFrame,
                     [&shell](Clip&) { shell.root().show_frame(kGameScene); });
  catalog.set_script("intro_screen", 1, [&shell](Clip& intro) {
    intro.stop();
    intro.at("play_btn").on(Event::kPress, "playbtn", [&shell](Clip&) { playbtn(shell); });
  });
  catalog.set_script("intro_screen", 2, [&shell](Clip&) { banner_fnc(shell); });
}

void on_root_built(Shell& shell, scene::Clip& root) {
  shell.platform.lifecycle.set_accessibility_name(kAccessibilityName);
  shell.app_root = &root;
}

}  // namespace app
