#include "scene/manifest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

namespace scene {

namespace {

using nlohmann::json;

struct Ctx {
  std::string file;
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw ManifestError(file + ": " + (where.empty() ? "" : where + ": ") + what);
  }
};

double number(const Ctx& ctx, const json& j, const char* key, double dflt, const std::string& where) {
  if (!j.contains(key)) return dflt;
  if (!j[key].is_number()) ctx.fail(where, std::string("'") + key + "' is not a number");
  double v = j[key].get<double>();
  if (!std::isfinite(v)) ctx.fail(where, std::string("'") + key + "' is not finite");
  return v;
}

int integer(const Ctx& ctx, const json& j, const char* key, int dflt, const std::string& where) {
  if (!j.contains(key)) return dflt;
  if (!j[key].is_number_integer()) ctx.fail(where, std::string("'") + key + "' is not a whole number");
  auto v = j[key].get<long long>();
  if (v < -1000000 || v > 1000000) ctx.fail(where, std::string("'") + key + "' is out of range");
  return static_cast<int>(v);
}

std::string text(const Ctx& ctx, const json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) return {};
  if (!j[key].is_string()) ctx.fail(where, std::string("'") + key + "' is not text");
  return j[key].get<std::string>();
}

ColorSettings color(const Ctx& ctx, const json& j, const std::string& where) {
  ColorSettings c;
  if (!j.is_object()) ctx.fail(where, "'color' is not an object");
  c.red_mul = number(ctx, j, "red_mul", 1, where);
  c.green_mul = number(ctx, j, "green_mul", 1, where);
  c.blue_mul = number(ctx, j, "blue_mul", 1, where);
  c.alpha_mul = number(ctx, j, "alpha_mul", 1, where);
  c.red_off = number(ctx, j, "red_off", 0, where);
  c.green_off = number(ctx, j, "green_off", 0, where);
  c.blue_off = number(ctx, j, "blue_off", 0, where);
  c.alpha_off = number(ctx, j, "alpha_off", 0, where);
  return c;
}

Placement placement(const Ctx& ctx, const json& j, const ClipClass& owner, size_t index) {
  const std::string where = "clip class '" + owner.name + "', item " + std::to_string(index + 1);
  if (!j.is_object()) ctx.fail(where, "is not an object");
  Placement p;
  p.name = text(ctx, j, "name", where);
  p.clip_class = text(ctx, j, "class", where);
  p.drawing = text(ctx, j, "drawing", where);
  if (p.clip_class.empty() == p.drawing.empty())
    ctx.fail(where, "needs exactly one of 'class' and 'drawing'");
  p.from = integer(ctx, j, "from", 1, where);
  p.to = integer(ctx, j, "to", owner.frame_count, where);
  if (p.from < 1 || p.to < p.from || p.to > owner.frame_count)
    ctx.fail(where, "span " + std::to_string(p.from) + "-" + std::to_string(p.to) +
                        " lies outside frames 1-" + std::to_string(owner.frame_count));
  p.pose.x = number(ctx, j, "x", 0, where);
  p.pose.y = number(ctx, j, "y", 0, where);
  p.pose.scale_x = number(ctx, j, "sx", 1, where);
  p.pose.scale_y = number(ctx, j, "sy", 1, where);
  p.pose.alpha = number(ctx, j, "alpha", 1, where);
  if (j.contains("visible")) {
    if (!j["visible"].is_boolean()) ctx.fail(where, "'visible' is not true or false");
    p.visible = j["visible"].get<bool>();
  }
  if (j.contains("color")) p.color = color(ctx, j["color"], where);
  if (j.contains("keys")) {
    if (!j["keys"].is_array() || j["keys"].empty()) ctx.fail(where, "'keys' is not a list of key frames");
    int last = 0;
    for (const auto& k : j["keys"]) {
      if (!k.is_object()) ctx.fail(where, "a key frame is not an object");
      KeyFrame kf;
      kf.frame = integer(ctx, k, "frame", 0, where);
      if (kf.frame <= last || kf.frame > owner.frame_count)
        ctx.fail(where,
                 "key frame " + std::to_string(kf.frame) + " is out of order or outside the class's frames");
      last = kf.frame;
      auto opt = [&](const char* key) -> std::optional<double> {
        if (!k.contains(key)) return std::nullopt;
        return number(ctx, k, key, 0, where);
      };
      kf.x = opt("x");
      kf.y = opt("y");
      kf.scale_x = opt("sx");
      kf.scale_y = opt("sy");
      kf.alpha = opt("alpha");
      p.keys.push_back(kf);
    }
  }
  return p;
}

// The game's deepest chain of classes is five; every walk of the tree (building, ticking,
// drawing, hit-testing) goes down it, so a chain of thousands would run them out of stack.
constexpr size_t kMaxDepth = 64;

// How a chain of classes reads in a message: its first few links and its last, and how many
// classes lie below its last one.
std::string chain_text(const std::vector<const ClipClass*>& chain, size_t below) {
  std::string out;
  for (size_t i = 0; i < chain.size(); ++i) {
    if (i == 3 && chain.size() > 5) {
      out += " > ... (" + std::to_string(chain.size() - 4) + " more)";
      i = chain.size() - 1;
    }
    out += (out.empty() ? "'" : " > '") + chain[i]->name + "'";
  }
  if (below) out += " and " + std::to_string(below) + " classes below it";
  return out;
}

// A class that contains itself, directly or not, would be built without end; a chain deeper than
// any the game has is refused with the chain named. Walked with a stack of its own, not
// recursion: the file decides how deep it goes.
void check_chains(const Ctx& ctx, const Catalog& cat) {
  std::map<std::string, int> state;      // 1 on the current chain, 2 done
  std::map<std::string, size_t> height;  // of a class done: its deepest chain, itself included
  struct Step {
    const ClipClass* cls;
    size_t next = 0;     // the placement to look at next
    size_t deepest = 0;  // the greatest height among the classes it holds
  };
  for (const auto& [name, top] : cat.classes()) {
    if (state[name]) continue;
    std::vector<Step> stack{{&top}};
    std::vector<const ClipClass*> chain{&top};
    state[name] = 1;
    while (!stack.empty()) {
      Step& step = stack.back();
      if (step.next == step.cls->placements.size()) {
        const size_t h = step.deepest + 1;
        state[step.cls->name] = 2;
        height[step.cls->name] = h;
        stack.pop_back();
        chain.pop_back();
        if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, h);
        continue;
      }
      const Placement& p = step.cls->placements[step.next++];
      if (p.clip_class.empty()) continue;
      const int s = state[p.clip_class];
      if (s == 1)
        ctx.fail("clip class '" + step.cls->name + "'", "contains itself through '" + p.clip_class + "'");
      const ClipClass* inner = cat.find_class(p.clip_class);
      const size_t below = s == 2 ? height[inner->name] - 1 : 0;
      chain.push_back(inner);
      if (chain.size() + below > kMaxDepth)
        ctx.fail(
            "clip class '" + chain.front()->name + "'",
            "nests classes more than " + std::to_string(kMaxDepth) + " deep: " + chain_text(chain, below));
      if (s == 2) {
        chain.pop_back();
        step.deepest = std::max(step.deepest, below + 1);
        continue;
      }
      state[inner->name] = 1;
      stack.push_back({inner});
    }
  }
}

// Bounds the clips one instance of each class can grow into (all its placements at once, an
// upper bound over its frames): a small file must not be able to build an enormous tree. The
// game's whole tree is about 7,000 clips; a 1.7 KB file that fanned out to nearly two million took
// ten seconds and a gigabyte to start in the fuzzer.
void check_sizes(const Ctx& ctx, const Catalog& cat) {
  constexpr double kMaxClips = 100'000;
  std::map<std::string, double> size;
  std::function<double(const ClipClass&)> measure = [&](const ClipClass& c) -> double {
    auto it = size.find(c.name);
    if (it != size.end()) return it->second;
    double n = 1;
    for (const auto& p : c.placements) n += p.clip_class.empty() ? 1 : measure(*cat.find_class(p.clip_class));
    if (n > kMaxClips) ctx.fail("clip class '" + c.name + "'", "would grow into more than 100000 clips");
    return size[c.name] = n;
  };
  for (const auto& [name, c] : cat.classes()) measure(c);
}

}  // namespace

Catalog parse_manifest(const std::string& text_in, const std::string& file,
                       const std::filesystem::path& assets_dir) {
  Ctx ctx{file};
  json doc;
  try {
    doc = json::parse(text_in);
  } catch (const json::exception& e) {  // parse errors, and numbers too large for any type
    ctx.fail("", std::string("is not valid JSON (") + e.what() + ")");
  }
  if (!doc.is_object()) ctx.fail("", "is not a JSON object");
  Catalog cat;
  cat.source = file;
  if (doc.contains("stage")) {
    const auto& s = doc["stage"];
    if (!s.is_object()) ctx.fail("stage", "is not an object");
    cat.stage_width = integer(ctx, s, "width", 540, "stage");
    cat.stage_height = integer(ctx, s, "height", 960, "stage");
    cat.fps = integer(ctx, s, "fps", 60, "stage");
    if (cat.stage_width < 1 || cat.stage_height < 1 || cat.fps < 1 || cat.fps > 240)
      ctx.fail("stage", "has an impossible size or frame rate");
  }
  cat.root_class = text(ctx, doc, "root", "");
  if (cat.root_class.empty()) cat.root_class = "app_root";

  if (!doc.contains("drawings") || !doc["drawings"].is_object()) ctx.fail("", "has no 'drawings' object");
  std::set<std::string> checked_files;
  for (const auto& [id, d] : doc["drawings"].items()) {
    const std::string where = "drawing '" + id + "'";
    if (!d.is_object()) ctx.fail(where, "is not an object");
    Drawing dr;
    dr.id = id;
    dr.file = text(ctx, d, "file", where);
    if (dr.file.empty()) ctx.fail(where, "names no file");
    if (dr.file.find("..") != std::string::npos || dr.file.front() == '/')
      ctx.fail(where, "file '" + dr.file + "' lies outside the assets folder");
    if (!assets_dir.empty() && checked_files.insert(dr.file).second) {
      std::error_code ec;
      const auto status = std::filesystem::status(assets_dir / dr.file, ec);
      if (!std::filesystem::exists(status)) ctx.fail(where, "file '" + dr.file + "' is missing");
      if (std::filesystem::is_directory(status))
        ctx.fail(where, "file '" + dr.file + "' is a folder, not a file");
    }
    if (d.contains("hit")) {
      const auto& h = d["hit"];
      if (!h.is_array() || h.size() != 4) ctx.fail(where, "'hit' is not [x, y, w, h]");
      for (const auto& v : h)
        if (!v.is_number()) ctx.fail(where, "'hit' is not [x, y, w, h]");
      dr.hittable = true;
      dr.hit_x = h[0].get<double>();
      dr.hit_y = h[1].get<double>();
      dr.hit_w = h[2].get<double>();
      dr.hit_h = h[3].get<double>();
    }
    std::string shape = text(ctx, d, "shape", where);
    if (shape == "ellipse")
      dr.shape = HitShape::kEllipse;
    else if (!shape.empty() && shape != "rect")
      ctx.fail(where, "unknown hit shape '" + shape + "'");
    cat.add_drawing(std::move(dr));
  }

  if (!doc.contains("classes") || !doc["classes"].is_object()) ctx.fail("", "has no 'classes' object");
  for (const auto& [name, c] : doc["classes"].items()) {
    const std::string where = "clip class '" + name + "'";
    if (!c.is_object()) ctx.fail(where, "is not an object");
    ClipClass cls;
    cls.name = name;
    cls.frame_count = integer(ctx, c, "frames", 0, where);
    if (cls.frame_count < 1 || cls.frame_count > 100000) ctx.fail(where, "needs 'frames' of at least 1");
    if (c.contains("autoplay")) {
      if (!c["autoplay"].is_boolean()) ctx.fail(where, "'autoplay' is not true or false");
      cls.autoplay = c["autoplay"].get<bool>();
    }
    if (c.contains("stop_at_end")) {
      if (!c["stop_at_end"].is_boolean()) ctx.fail(where, "'stop_at_end' is not true or false");
      cls.stop_at_end = c["stop_at_end"].get<bool>();
    }
    if (c.contains("labels")) {
      if (!c["labels"].is_object()) ctx.fail(where, "'labels' is not an object");
      for (const auto& [label, f] : c["labels"].items()) {
        if (!f.is_number_integer() || f.get<long long>() < 1 || f.get<long long>() > cls.frame_count)
          ctx.fail(where, "label '" + label + "' names no frame of the class");
        cls.labels[label] = f.get<int>();
      }
    }
    if (c.contains("items")) {
      if (!c["items"].is_array()) ctx.fail(where, "'items' is not a list");
      size_t i = 0;
      for (const auto& item : c["items"]) cls.placements.push_back(placement(ctx, item, cls, i++));
    }
    cat.add_class(std::move(cls));
  }
  for (const auto& [name, cls] : cat.classes())
    for (size_t i = 0; i < cls.placements.size(); ++i) {
      const auto& p = cls.placements[i];
      const std::string where = "clip class '" + name + "', item " + std::to_string(i + 1);
      if (!p.clip_class.empty() && !cat.find_class(p.clip_class))
        ctx.fail(where, "names the missing clip class '" + p.clip_class + "'");
      if (!p.drawing.empty() && !cat.find_drawing(p.drawing))
        ctx.fail(where, "names the unknown drawing id '" + p.drawing + "'");
    }
  if (!cat.find_class(cat.root_class))
    ctx.fail("", "the root clip class '" + cat.root_class + "' is missing");
  check_chains(ctx, cat);
  check_sizes(ctx, cat);
  return cat;
}

Catalog load_manifest(const std::filesystem::path& assets_dir) {
  const auto path = assets_dir / "manifest.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ManifestError(path.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_manifest(ss.str(), path.string(), assets_dir);
}

}  // namespace scene
