/*
 * Builds seeded lists of steps, replays them on a new game and cuts a failing list down.
 * make_storm only draws numbers; Player::play turns each step into input through apply, while the
 * observer set in the constructor records in runs_ which handlers answered. check then holds runs_
 * and the state of the clips against the rules, so the menus must be marked and runs_ cleared
 * before apply. run makes a new Player each time, which lets shrink replay shorter lists from the
 * same start. describe repeats the arithmetic of apply, so the two must change together.
 */
#include "tests/storm/storm.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "colors/palette_table.h"
#include "scene/figure_parts.h"
#include "scene/scene.h"
#include "tests/support/harness.h"

namespace storm {

namespace {

using scene::Clip;

// How often each kind comes up: mostly presses on live controls, as a player would, with enough
// stray taps, device notices and passing time to meet every timer and ad report.
constexpr std::pair<Kind, int> kWeights[] = {
    {Kind::kPress, 40},   {Kind::kClick, 8},      {Kind::kTap, 8},       {Kind::kDrag, 3},
    {Kind::kAdReport, 5}, {Kind::kPermission, 3}, {Kind::kLifecycle, 3}, {Kind::kFrames, 14},
    {Kind::kTime, 6},     {Kind::kLoopTurn, 10},
};

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::kPress:
      return "press";
    case Kind::kClick:
      return "click";
    case Kind::kTap:
      return "tap";
    case Kind::kDrag:
      return "drag";
    case Kind::kAdReport:
      return "ad report";
    case Kind::kPermission:
      return "permission";
    case Kind::kLifecycle:
      return "lifecycle";
    case Kind::kFrames:
      return "frames";
    case Kind::kTime:
      return "time";
    case Kind::kLoopTurn:
      return "loop turn";
  }
  return "?";
}

// Indexed by s.b % 9, the number apply casts to platform::AdReport, so the order must follow that
// enum or describe names the wrong report.
const char* kAdReports[] = {"initialized", "init failed", "cached", "cache failed", "shown",
                            "show failed", "opened",      "closed", "left app"};
// Same order as the cases of apply's switch on s.b % 4, where 3 is the default case.
const char* kPermissionScripts[] = {"next answer granted", "next answer refused", "next request raises",
                                    "flip the default answer"};
const char* kLifecycleNotices[] = {"activate", "deactivate", "back key"};

// Every control a player can reach now: visible in the tree, listening for e, and the one that
// a pointer at its spot reaches (nothing drawn over it). Covered controls still meet stray taps.
void listening(const scene::Scene& scene, Clip& c, scene::Event e, std::vector<Clip*>& out) {
  // A hidden clip ends the walk for its whole subtree.
  if (!c.visible()) return;
  double x = 0, y = 0;
  if (c.listens(e) && testing_support::hit_centre(c, x, y)) {
    // The hit may land on a child inside the control, so climb to the nearest clip that listens
    // for e. If that is not c, something else would take the pointer here and c is left out.
    Clip* reached = scene.hit(x, y);
    while (reached && !reached->listens(e)) reached = reached->parent();
    if (reached == &c) out.push_back(&c);
  }
  // The copied shared pointers keep the loop valid should the child list change meanwhile. Parents
  // precede their children in out; apply picks by index, so the order decides which control a step
  // means.
  for (const auto& k : std::vector<std::shared_ptr<Clip>>(c.children())) listening(scene, *k, e, out);
}

// The length test comes first because the subtraction would wrap round for a tail longer than s.
bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One handler call as the observer saw it. Name and path are copied at that moment because the
// clip may be gone when the rules are checked; the pointer serves only to tell clips apart within
// one pointer event.
struct HandlerRun {
  const Clip* clip;
  scene::Event event;
  std::string name;
  std::string path;
};

// Plays one storm and keeps the rules that hold across steps.
class Player {
 public:
  // The observer captures this, so a Player must stay where it was built. It is set before the
  // game starts, so handlers of the start-up count in the stats, though play clears them from
  // runs_ before the first step.
  explicit Player(const RunOptions& options)
      : h_({.architecture = options.architecture}), stats_(options.stats) {
    // Called once per Player, so a counter kept inside the callback begins again at each replay of
    // shrink.
    if (options.after_step) after_step_ = options.after_step();
    h_.scene().set_handler_observer([this](const Clip& c, scene::Event e, const std::string& name) {
      runs_.push_back({&c, e, name, c.path()});
      if (stats_) {
        ++stats_->handler_runs;
        ++stats_->handlers[name];
      }
    });
    if (options.from_stage)
      h_.to_stage();
    else
      h_.start();
  }

  // Stops at the first broken rule. An exception from the step or from the after_step_ hook counts
  // as the rule "no exception", with its text only in the detail.
  std::optional<Failure> play(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      note_menus();
      runs_.clear();
      try {
        apply(steps[i]);
        if (after_step_) after_step_(h_, steps[i]);
        if (stats_) ++stats_->steps;
      } catch (const std::exception& e) {
        return Failure{i, "no exception", e.what()};
      }
      if (auto broken = check()) return Failure{i, broken->first, broken->second};
    }
    return std::nullopt;
  }

 private:
  using Broken = std::optional<std::pair<std::string, std::string>>;

  Clip& root() { return h_.root(); }

  // One pointer event; no handler may run twice for it on the same clip.
  void pointer(bool down, double x, double y) {
    // The down and up of one step share runs_, so only the entries added from here on belong to
    // this event.
    const size_t before = runs_.size();
    if (down)
      h_.scene().pointer_down(x, y);
    else
      h_.scene().pointer_up(x, y);
    std::set<std::tuple<const Clip*, scene::Event, std::string>> seen;
    // A repeat means same clip, same event and same handler name; one name on two clips is
    // allowed. Only the first repeat is kept.
    for (size_t i = before; i < runs_.size(); ++i)
      if (!seen.emplace(runs_[i].clip, runs_[i].event, runs_[i].name).second && !twice_)
        twice_ = runs_[i].path + " ran '" + runs_[i].name + "' twice for one pointer event";
  }

  void apply(const Step& s) {
    auto& p = h_.platform();
    switch (s.kind) {
      case Kind::kPress:
      case Kind::kClick: {
        std::vector<Clip*> live;
        listening(h_.scene(), root(), s.kind == Kind::kPress ? scene::Event::kPress : scene::Event::kClick,
                  live);
        // With nothing to press the step does nothing, yet it still counts as played and the rules
        // are still checked.
        if (live.empty()) return;
        double x = 0, y = 0;
        // The choice depends on how many controls listen now: s.a = 17 takes index 2 of 5 but
        // index 1 of 8. The same step can therefore press another control once shrink has removed
        // earlier ones.
        testing_support::hit_centre(*live[s.a % live.size()], x, y);
        pointer(true, x, y);
        pointer(false, x, y);
        return;
      }
      case Kind::kTap:
        pointer(true, s.a % 540, s.b % 960);
        pointer(false, s.a % 540, s.b % 960);
        return;
      case Kind::kDrag:
        pointer(true, s.a % 540, s.b % 960);
        // One drag in four is cancelled, on average. Otherwise s.c gives both end coordinates:
        // 1000000 gives x = 460 and, from the quotient 1851, y = 891.
        if (s.d % 4 == 0)
          h_.scene().pointer_cancel();
        else
          pointer(false, s.c % 540, (s.c / 540) % 960);
        return;
      case Kind::kAdReport:
        // Guards the modulo below against a division by zero while no client exists.
        if (p.ads.clients.empty()) return;
        p.ads.clients[s.a % p.ads.clients.size()]->report(static_cast<platform::AdReport>(s.b % 9));
        return;
      case Kind::kPermission:
        switch (s.b % 4) {
          case 0:
            p.storage.answers.push_back(platform::Permission::kGranted);
            return;
          case 1:
            p.storage.answers.push_back(platform::Permission::kDenied);
            return;
          case 2:
            ++p.storage.fail_requests;
            return;
          default:
            p.storage.fallback = p.storage.fallback == platform::Permission::kGranted
                                     ? platform::Permission::kDenied
                                     : platform::Permission::kGranted;
            return;
        }
      case Kind::kLifecycle:
        switch (s.b % 3) {
          case 0:
            p.lifecycle.activate();
            return;
          case 1:
            p.lifecycle.deactivate();
            return;
          default:
            p.lifecycle.key(platform::Key::kBack);
            return;
        }
      case Kind::kFrames:
        h_.advance_frames(1 + static_cast<int>(s.a % 30));
        return;
      case Kind::kTime:
        h_.advance_ms(s.a % 2001);
        return;
      case Kind::kLoopTurn:
        h_.run_pending();
        return;
    }
  }

  // A menu's frame before the step. The weak pointer lets a menu destroyed during the step drop
  // out of the comparison, and a new clip of the same name is not mistaken for it.
  struct MenuMark {
    std::weak_ptr<Clip> clip;
    int frame = 0;
  };

  MenuMark mark(const char* name) {
    Clip* c = root().child(name);
    // An absent menu gives an empty mark, which check_menus skips.
    if (!c) return {};
    return {c->shared_from_this(), c->current_frame()};
  }

  void note_menus() {
    options_menu_ = mark("options_menu");
    colors_menu_ = mark("all_colors_menu");
  }

  // The three kinds of control that may move the two menus.
  bool menu_mover_ran() const {
    // One such run excuses both menus for the whole step, whichever of them moved. opt001 and
    // opt002 count only under hair_hl_options, so the same names elsewhere excuse nothing.
    return std::any_of(runs_.begin(), runs_.end(), [](const HandlerRun& r) {
      return ends_with(r.name, "_bt_fct") || r.name == "color01_btn00" || r.name == "color02_btn00" ||
             ((r.name == "opt001" || r.name == "opt002") &&
              r.path.find("hair_hl_options") != std::string::npos);
    });
  }

  Broken check_menus() {
    for (auto* m : {&options_menu_, &colors_menu_}) {
      auto c = m->clip.lock();
      if (c && c->in_tree() && c->current_frame() != m->frame && !menu_mover_ran())
        return std::make_pair("menus moved only by their controls",
                              c->path() + " went from frame " + std::to_string(m->frame) + " to " +
                                  std::to_string(c->current_frame()) +
                                  " with no category button, highlight "
                                  "toggle or colour-layer switch pressed");
    }
    return std::nullopt;
  }

  Broken check_items() {
    for (std::string_view item : scene::kTwoColourItems) {
      Clip* lead = root().find(scene::item_layer_path(item, scene::kItemLayerSuffixes[0]));
      // Without its first layer an item is skipped; once that layer exists, each further layer
      // must exist too and match it in visibility and frame.
      if (!lead) continue;
      for (size_t i = 1; i < scene::kItemLayerSuffixes.size(); ++i) {
        const std::string path = scene::item_layer_path(item, scene::kItemLayerSuffixes[i]);
        Clip* other = root().find(path);
        if (!other) return std::make_pair("item layers together", path + " is missing");
        if (other->visible() != lead->visible() || other->current_frame() != lead->current_frame())
          return std::make_pair("item layers together",
                                path + " " + look(*other) + " but " + lead->path() + " " + look(*lead));
      }
    }
    return std::nullopt;
  }

  static std::string look(const Clip& c) {
    return std::string(c.visible() ? "shown" : "hidden") + " on frame " + std::to_string(c.current_frame());
  }

  Broken check_hair() {
    static const char* kLayers[] = {"hairs.hair_color",   "hairs.hair_hl",    "hairs.hair_stripes",
                                    "hairs.hair_shades",  "bangs.bang_color", "bangs.bang_hl",
                                    "bangs.bang_stripes", "bangs.bang_shades"};
    Clip* doll = root().find(scene::kDollPath);
    if (!doll) return std::nullopt;
    Clip* first = doll->find(kLayers[0]);
    for (const char* l : kLayers) {
      Clip* c = doll->find(l);
      // A missing first layer is caught here on the first pass, before first is read.
      if (!c || !first) return std::make_pair("hair on one style", std::string(l) + " is missing");
      if (c->current_frame() != first->current_frame())
        return std::make_pair("hair on one style",
                              std::string(l) + " " + look(*c) + " but hair_color " + look(*first));
    }
    for (auto [a, b] : {std::pair{"hairs.hair_hl", "bangs.bang_hl"},
                        std::pair{"hairs.hair_stripes", "bangs.bang_stripes"}}) {
      // No null test is needed: the loop above has returned if any of these four layers is
      // missing.
      Clip* x = doll->find(a);
      Clip* y = doll->find(b);
      if (x->visible() != y->visible() || x->current_frame() != y->current_frame() ||
          !(x->color() == y->color()))
        return std::make_pair("hair and bang highlights alike",
                              std::string(a) + " and " + b + " differ in look or tint");
    }
    return std::nullopt;
  }

  Broken check_background() {
    // The flag stays set for the rest of the run. Until a background option or the reset has run,
    // both backgrounds may be shown or hidden together without breaking the rule.
    for (const auto& r : runs_)
      if (r.name == "resetbt" || r.path.find("options_menu.bg_options") != std::string::npos)
        background_used_ = true;
    if (!background_used_) return std::nullopt;
    Clip* bg01 = root().find("scenario.bg01");
    Clip* bg02 = root().find("scenario.bg02");
    if (!bg01 || !bg02) return std::nullopt;
    if (bg01->visible() == bg02->visible())
      return std::make_pair("one background",
                            std::string("bg01 and bg02 are both ") + (bg01->visible() ? "shown" : "hidden"));
    return std::nullopt;
  }

  Broken check_palettes() {
    for (const auto& r : runs_) {
      for (const auto& row : colors::palette_table()) {
        // Matches a name made of the prefix and exactly two more characters: a prefix of 5 accepts
        // names of 7 that begin with it. The path test below then ties the run to this row's
        // holder.
        if (r.name.size() != row.handler_prefix.size() + 2 || r.name.rfind(row.handler_prefix, 0) != 0)
          continue;
        if (r.path.find("all_colors_menu." + row.holder) == std::string::npos) continue;
        // The first target is the yardstick for the others, so a matching row needs at least one.
        // Targets not in the tree now are passed over.
        Clip* first = root().find(row.tint_targets.front());
        if (!first) continue;
        for (const auto& t : row.tint_targets) {
          Clip* c = root().find(t);
          if (c && !(c->color() == first->color()))
            return std::make_pair("palette targets alike", r.name + " of " + row.holder + " left " + t +
                                                               " unlike " + row.tint_targets.front());
        }
      }
    }
    return std::nullopt;
  }

  Broken check() {
    if (twice_) return std::make_pair("one run per handler and pointer event", *twice_);
    // The other rules are applied only while the root stands on frame 2; elsewhere just the menus
    // are compared.
    if (root().current_frame() != 2) return check_menus();
    // The order decides which rule is reported when several break at once, and shrink then follows
    // that one.
    for (auto fn : {&Player::check_menus, &Player::check_items, &Player::check_hair,
                    &Player::check_background, &Player::check_palettes})
      if (auto broken = (this->*fn)()) return broken;
    return std::nullopt;
  }

  testing_support::Harness h_;
  RunOptions::AfterStep after_step_;
  Stats* stats_ = nullptr;
  std::vector<HandlerRun> runs_;
  std::optional<std::string> twice_;
  MenuMark options_menu_, colors_menu_;
  bool background_used_ = false;
};

}  // namespace

// Each step takes five draws whatever its kind, so a shorter storm is the beginning of a longer
// one from the same seed. Changing the weights or the number of draws changes what a known seed
// plays.
std::vector<Step> make_storm(uint64_t seed, size_t n) {
  std::mt19937_64 rng(seed);
  int total = 0;
  for (auto [k, w] : kWeights) total += w;
  std::vector<Step> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // The weights add up to 100, so pick runs from 0 to 99. A pick of 50 loses 40 for press and 8
    // for click, and the 2 left is below 8, which makes a tap.
    int pick = static_cast<int>(rng() % static_cast<uint64_t>(total));
    Kind kind = kWeights[0].first;
    for (auto [k, w] : kWeights) {
      if (pick < w) {
        kind = k;
        break;
      }
      pick -= w;
    }
    // Braces evaluate their entries from left to right, so a, b, c and d get the draws in a fixed
    // order.
    out.push_back({kind, static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()),
                   static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())});
  }
  return out;
}

std::string describe(const Step& s) {
  std::ostringstream o;
  o << kind_name(s.kind);
  switch (s.kind) {
    case Kind::kPress:
    case Kind::kClick:
      // The raw number, not the index: how many controls listen is known only while the step runs.
      o << " live control #" << s.a;
      break;
    case Kind::kTap:
      o << " at (" << s.a % 540 << ", " << s.b % 960 << ")";
      break;
    case Kind::kDrag:
      o << " from (" << s.a % 540 << ", " << s.b % 960 << ") "
        << (s.d % 4 == 0
                ? std::string("cancelled")
                : "to (" + std::to_string(s.c % 540) + ", " + std::to_string((s.c / 540) % 960) + ")");
      break;
    case Kind::kAdReport:
      o << " '" << kAdReports[s.b % 9] << "' from client #" << s.a;
      break;
    case Kind::kPermission:
      o << ": " << kPermissionScripts[s.b % 4];
      break;
    case Kind::kLifecycle:
      o << ": " << kLifecycleNotices[s.b % 3];
      break;
    case Kind::kFrames:
      o << " x" << 1 + s.a % 30;
      break;
    case Kind::kTime:
      o << " " << s.a % 2001 << " ms";
      break;
    case Kind::kLoopTurn:
      break;
  }
  return o.str();
}

std::optional<Failure> run(const std::vector<Step>& steps, const RunOptions& options) {
  Player player(options);
  return player.play(steps);
}

std::vector<Step> shrink(std::vector<Step> steps, const Failure& failure, const RunOptions& options,
                         int max_runs) {
  // Steps after the failing one never ran, so they can go without a replay.
  steps.resize(std::min(steps.size(), failure.step + 1));
  auto still_fails = [&](const std::vector<Step>& s) {
    // Each replay uses up one of max_runs. When none is left both loops stop, and the list
    // returned still fails but may not be the shortest.
    --max_runs;
    // The replay adds to options.stats too if that is set; callers who want clean figures clear it
    // first.
    auto f = run(s, options);
    // Only the rule has to match; the step and the detail may differ from the first failure.
    return f && f->rule == failure.rule;
  };
  // Remove chunks, halving their size, until no single step can go.
  for (size_t chunk = std::max<size_t>(1, steps.size() / 2); chunk >= 1 && max_runs > 0; chunk /= 2) {
    // After a removal at stays put, since the following steps have moved down into its place; it
    // advances only past a chunk that is needed.
    for (size_t at = 0; at < steps.size() && max_runs > 0;) {
      std::vector<Step> trial(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
      // The last chunk may be short: with 5 steps, at = 4 and chunk = 2, the tail starts at min(5,
      // 6) = 5 and is empty.
      trial.insert(trial.end(),
                   steps.begin() + static_cast<std::ptrdiff_t>(std::min(steps.size(), at + chunk)),
                   steps.end());
      if (!trial.empty() && still_fails(trial))
        steps = std::move(trial);
      else
        at += chunk;
    }
    if (chunk == 1) break;
  }
  return steps;
}

}  // namespace storm
