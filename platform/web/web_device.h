#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/house_ads.h"
#include "platform/platform.h"

namespace scene {
class Scene;
}

namespace platform::web {

class WebPainter;

/// The game's device in a browser page: one canvas with the game letterboxed in it at the
/// device's real pixels, pointer events, the title tune, house ads drawn over the game, the share
/// sheet, the save dialog or a download for the saved picture, the page's history for the back
/// key. Nothing blocks: the page's event loop calls turn() for frames (requestAnimationFrame) and
/// for due work (timers), and nothing is scheduled while nothing plays.
class WebDevice {
 public:
  /// architecture is what the page found the device to be ("ARM" on ARM phones).
  WebDevice(HouseAdSettings ads, std::string architecture);
  ~WebDevice();
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;

  /// The services as the game takes them; picture draws the saved picture.
  Platform platform(Picture& picture);
  /// Starts playing the game in the page: listens to the page and schedules the first turn;
  /// first_frame runs once the first frame is on the canvas.
  void run(scene::Scene& scene, WebPainter& painter, std::function<void()> first_frame = {});
  /// Stops the game with a message on the page (a fault it cannot go on from).
  void fail(const std::string& message);

  /// One turn of the loop: due work, a tick when one is due, the frame if anything changed.
  void turn();
  /// The pointer: kind 0 moved (hover), 1 down, 2 up, 3 cancelled; at canvas device pixels.
  /// With input_waits (more input waits behind this: a tap's release handled in the same task
  /// as its down) the screen is drawn in a turn of its own after this task, not at once: a
  /// frame drawn now would never be seen, and an animation frame asked for now would make the
  /// browser hold the painters' answers to the input behind it until that frame.
  void pointer(int kind, double x, double y, bool input_waits = false);
  /// The canvas now measures width x height device pixels.
  void resize(int width, int height);
  void set_visible(bool visible);
  /// The browser's or the phone's back.
  void back();
  /// Draws the screen anew from its plan, whole, forgetting what is shown: the canvas lost what it
  /// held (its context was lost and restored), or the tests compare the two.
  void redraw();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::web
