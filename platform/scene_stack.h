#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/house_ads.h"
#include "platform/repeat_guard.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace platform {

/// One ad on the screen: its own little scene of the ad's art, standing at (x, y) of the game's
/// coordinates.
struct AdOverlay {
  std::unique_ptr<scene::Catalog> catalog;
  std::unique_ptr<scene::Scene> scene;
  double x = 0, y = 0, w = 0, h = 0;

  [[nodiscard]] bool contains(double gx, double gy) const {
    return gx >= x && gy >= y && gx < x + w && gy < y + h;
  }
};

/// The scenes on the screen, as every backend shows them: the game at the bottom, the house
/// banner over its bottom centre and the house interstitial over everything (taking all input
/// while it shows). Every pointer event, in the game's coordinates, comes here and goes to
/// whichever of the three stands under it; the ads are the AdDisplay the house network shows.
class SceneStack : public AdDisplay {
 public:
  /// banner_url is where a click on the banner leads, through browser; none: it only takes clicks.
  /// Clicks on it within a second of the last one it took through are the same request.
  SceneStack(Browser& browser, const Clock& clock, std::string banner_url);
  ~SceneStack() override;

  /// The game the ads stand over; they show only once it is set.
  void set_game(scene::Scene& game) { game_ = &game; }
  bool show_interstitial(std::function<void()> on_closed) override;
  bool show_banner(std::function<void()> on_clicked) override;

  /// The pointer went down at a point of the game.
  void pointer_down(double gx, double gy);
  /// The pointer came up at a point of the game, or outside it (none).
  void pointer_up(std::optional<std::pair<double, double>> at);
  /// Whatever the pointer holds is let go without a click.
  void pointer_cancel();
  /// Whether the pointing hand shows at a point of the game.
  [[nodiscard]] bool hand_cursor_at(double gx, double gy) const;

  [[nodiscard]] bool animating() const;
  /// One frame of the ads' own scenes (the game ticks on its own).
  void tick();
  /// Closes an interstitial whose close button was clicked: never inside its own click, so the
  /// loop calls this after the events. Returns whether it closed one.
  bool settle();

  /// Changes whenever anything the ads draw changes (shown, closed, moved, held).
  [[nodiscard]] uint64_t stamp() const;
  [[nodiscard]] const AdOverlay* banner() const { return banner_ ? &*banner_ : nullptr; }
  [[nodiscard]] const AdOverlay* interstitial() const { return interstitial_ ? &*interstitial_ : nullptr; }

 private:
  scene::Scene* scene_at(double gx, double gy, double& dx, double& dy) const;

  Browser* browser_;
  RepeatGuard banner_click_;
  std::string banner_url_;
  scene::Scene* game_ = nullptr;
  std::optional<AdOverlay> interstitial_, banner_;
  std::function<void()> interstitial_closed_;
  bool close_interstitial_ = false;
  uint64_t shown_ = 0;               // counts ads shown and closed
  scene::Scene* pressed_ = nullptr;  // the scene that took the pointer down
  double pressed_dx_ = 0, pressed_dy_ = 0;
};

}  // namespace platform
