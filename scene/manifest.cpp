#include "scene/manifest.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scene {

namespace {

using nlohmann::json;

// The manifest as JSON text, seen through the same few questions the CBOR form answers, so that
// one reading of the manifest serves both forms and they refuse the same faults in the same words.
class JsonValue {
 public:
  explicit JsonValue(const json& j) : j_(&j) {}
  [[nodiscard]] bool is_boolean() const { return j_->is_boolean(); }
  [[nodiscard]] bool is_number() const { return j_->is_number(); }
  [[nodiscard]] bool is_integer() const { return j_->is_number_integer(); }
  [[nodiscard]] bool is_string() const { return j_->is_string(); }
  [[nodiscard]] bool is_array() const { return j_->is_array(); }
  [[nodiscard]] bool is_object() const { return j_->is_object(); }
  [[nodiscard]] bool boolean() const { return j_->get<bool>(); }
  [[nodiscard]] double number() const { return j_->get<double>(); }
  [[nodiscard]] long long integer() const {
    // Beyond 64 bits a whole number would wrap into range; it reads as the largest instead.
    if (j_->is_number_unsigned() && j_->get<unsigned long long>() > LLONG_MAX) return LLONG_MAX;
    return j_->get<long long>();
  }
  [[nodiscard]] std::string_view text() const { return j_->get_ref<const std::string&>(); }
  [[nodiscard]] size_t size() const { return j_->size(); }
  [[nodiscard]] std::optional<JsonValue> find(std::string_view key) const {
    if (!j_->is_object()) return std::nullopt;
    const auto it = j_->find(key);
    if (it == j_->end()) return std::nullopt;
    return JsonValue(*it);
  }

  struct Member;
  template <bool kMembers>
  struct Cursor {
    json::const_iterator it;
    bool operator!=(const Cursor& o) const { return it != o.it; }
    Cursor& operator++() {
      ++it;
      return *this;
    }
    auto operator*() const;
  };
  template <bool kMembers>
  struct Range {
    Cursor<kMembers> first, last;
    Cursor<kMembers> begin() const { return first; }
    Cursor<kMembers> end() const { return last; }
  };
  [[nodiscard]] Range<false> elements() const {
    if (!j_->is_array()) return {{j_->cend()}, {j_->cend()}};
    return {{j_->cbegin()}, {j_->cend()}};
  }
  [[nodiscard]] Range<true> members() const {
    if (!j_->is_object()) return {{j_->cend()}, {j_->cend()}};
    return {{j_->cbegin()}, {j_->cend()}};
  }

 private:
  const json* j_;
};

struct JsonValue::Member {
  std::string_view key;
  JsonValue value;
};

template <bool kMembers>
auto JsonValue::Cursor<kMembers>::operator*() const {
  if constexpr (kMembers)
    return Member{it.key(), JsonValue(it.value())};
  else
    return JsonValue(*it);
}

struct Ctx {
  std::string file;
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw ManifestError(file + ": " + (where.empty() ? "" : where + ": ") + what);
  }
};

template <class V>
double number(const Ctx& ctx, const V& j, const char* key, double dflt, const std::string& where) {
  const auto v = j.find(key);
  if (!v) return dflt;
  if (!v->is_number()) ctx.fail(where, std::string("'") + key + "' is not a number");
  const double x = v->number();
  if (!std::isfinite(x)) ctx.fail(where, std::string("'") + key + "' is not finite");
  return x;
}

template <class V>
int integer(const Ctx& ctx, const V& j, const char* key, int dflt, const std::string& where) {
  const auto v = j.find(key);
  if (!v) return dflt;
  if (!v->is_integer()) ctx.fail(where, std::string("'") + key + "' is not a whole number");
  const long long x = v->integer();
  if (x < -1000000 || x > 1000000) ctx.fail(where, std::string("'") + key + "' is out of range");
  return static_cast<int>(x);
}

template <class V>
std::string text(const Ctx& ctx, const V& j, const char* key, const std::string& where) {
  const auto v = j.find(key);
  if (!v) return {};
  if (!v->is_string()) ctx.fail(where, std::string("'") + key + "' is not text");
  return std::string(v->text());
}

template <class V>
bool flag(const Ctx& ctx, const V& j, const char* key, bool dflt, const std::string& where) {
  const auto v = j.find(key);
  if (!v) return dflt;
  if (!v->is_boolean()) ctx.fail(where, std::string("'") + key + "' is not true or false");
  return v->boolean();
}

template <class V>
ColorSettings color(const Ctx& ctx, const V& j, const std::string& where) {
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

template <class V>
Placement placement(const Ctx& ctx, const V& j, const ClipClass& owner, size_t index) {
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
  p.visible = flag(ctx, j, "visible", true, where);
  if (const auto c = j.find("color")) p.color = color(ctx, *c, where);
  if (const auto keys = j.find("keys")) {
    if (!keys->is_array() || keys->size() == 0) ctx.fail(where, "'keys' is not a list of key frames");
    int last = 0;
    for (const V& k : keys->elements()) {
      if (!k.is_object()) ctx.fail(where, "a key frame is not an object");
      KeyFrame kf;
      kf.frame = integer(ctx, k, "frame", 0, where);
      if (kf.frame <= last || kf.frame > owner.frame_count)
        ctx.fail(where,
                 "key frame " + std::to_string(kf.frame) + " is out of order or outside the class's frames");
      last = kf.frame;
      auto opt = [&](const char* key) -> std::optional<double> {
        if (!k.find(key)) return std::nullopt;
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

// A class with the classes its placements hold (nullptr for a drawing), each looked up by name
// once: the game's class names share long beginnings, and the checks below follow every link.
struct Linked {
  const ClipClass* cls;
  std::vector<Linked*> inner;
  int state = 0;      // for the chains: 1 on the current chain, 2 done
  size_t height = 0;  // of a class done: its deepest chain, itself included
  double size = 0;    // the clips one instance grows into, once measured
};

// Links every placement to what it names, refusing a name that is not there.
std::vector<Linked> link(const Ctx& ctx, const Catalog& cat) {
  std::vector<Linked> all;
  all.reserve(cat.classes().size());
  std::unordered_map<std::string_view, Linked*> by_name;
  for (const auto& [name, cls] : cat.classes()) by_name[name] = &all.emplace_back(Linked{&cls});
  for (Linked& l : all) {
    const auto& placements = l.cls->placements;
    l.inner.reserve(placements.size());
    for (size_t i = 0; i < placements.size(); ++i) {
      const auto& p = placements[i];
      auto where = [&] { return "clip class '" + l.cls->name + "', item " + std::to_string(i + 1); };
      Linked* inner = nullptr;
      if (!p.clip_class.empty()) {
        const auto it = by_name.find(p.clip_class);
        if (it == by_name.end()) ctx.fail(where(), "names the missing clip class '" + p.clip_class + "'");
        inner = it->second;
      }
      if (!p.drawing.empty() && !cat.find_drawing(p.drawing))
        ctx.fail(where(), "names the unknown drawing id '" + p.drawing + "'");
      l.inner.push_back(inner);
    }
  }
  return all;
}

// A class that contains itself, directly or not, would be built without end; a chain deeper than
// any the game has is refused with the chain named. Walked with a stack of its own, not
// recursion: the file decides how deep it goes.
void check_chains(const Ctx& ctx, std::vector<Linked>& all) {
  struct Step {
    Linked* at;
    size_t next = 0;     // the placement to look at next
    size_t deepest = 0;  // the greatest height among the classes it holds
  };
  for (Linked& top : all) {
    if (top.state) continue;
    std::vector<Step> stack{{&top}};
    std::vector<const ClipClass*> chain{top.cls};
    top.state = 1;
    while (!stack.empty()) {
      Step& step = stack.back();
      if (step.next == step.at->inner.size()) {
        const size_t h = step.deepest + 1;
        step.at->state = 2;
        step.at->height = h;
        stack.pop_back();
        chain.pop_back();
        if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, h);
        continue;
      }
      Linked* inner = step.at->inner[step.next++];
      if (!inner) continue;
      const int s = inner->state;
      if (s == 1)
        ctx.fail("clip class '" + step.at->cls->name + "'",
                 "contains itself through '" + inner->cls->name + "'");
      const size_t below = s == 2 ? inner->height - 1 : 0;
      chain.push_back(inner->cls);
      if (chain.size() + below > kMaxDepth)
        ctx.fail(
            "clip class '" + chain.front()->name + "'",
            "nests classes more than " + std::to_string(kMaxDepth) + " deep: " + chain_text(chain, below));
      if (s == 2) {
        chain.pop_back();
        step.deepest = std::max(step.deepest, below + 1);
        continue;
      }
      inner->state = 1;
      stack.push_back({inner});
    }
  }
}

// Bounds the clips one instance of each class can grow into (all its placements at once, an
// upper bound over its frames): a small file must not be able to build an enormous tree. The
// game's whole tree is about 7,000 clips; a 1.7 KB file that fanned out to nearly two million took
// ten seconds and a gigabyte to start in the fuzzer. Recursion is safe here: the chains are
// checked first.
constexpr double kMaxClips = 100'000;

double measure(const Ctx& ctx, Linked& l) {
  if (l.size > 0) return l.size;
  double n = 1;
  for (Linked* inner : l.inner) n += inner ? measure(ctx, *inner) : 1;
  if (n > kMaxClips) ctx.fail("clip class '" + l.cls->name + "'", "would grow into more than 100000 clips");
  return l.size = n;
}

void check_sizes(const Ctx& ctx, std::vector<Linked>& all) {
  for (Linked& l : all) measure(ctx, l);
}

// The manifest's reading, whichever form it came in.
template <class V>
Catalog read_manifest(const Ctx& ctx, const V& doc, const std::filesystem::path& assets_dir) {
  if (!doc.is_object()) ctx.fail("", "is not a JSON object");
  Catalog cat;
  cat.source = ctx.file;
  if (const auto s = doc.find("stage")) {
    if (!s->is_object()) ctx.fail("stage", "is not an object");
    cat.stage_width = integer(ctx, *s, "width", 540, "stage");
    cat.stage_height = integer(ctx, *s, "height", 960, "stage");
    cat.fps = integer(ctx, *s, "fps", 60, "stage");
    if (cat.stage_width < 1 || cat.stage_height < 1 || cat.fps < 1 || cat.fps > 240)
      ctx.fail("stage", "has an impossible size or frame rate");
  }
  cat.root_class = text(ctx, doc, "root", "");
  if (cat.root_class.empty()) cat.root_class = "app_root";

  const auto drawings = doc.find("drawings");
  if (!drawings || !drawings->is_object()) ctx.fail("", "has no 'drawings' object");
  std::set<std::string> checked_files;
  for (const auto& [id_text, d] : drawings->members()) {
    const std::string id(id_text);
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
    if (const auto h = d.find("hit")) {
      if (!h->is_array() || h->size() != 4) ctx.fail(where, "'hit' is not [x, y, w, h]");
      double box[4];
      size_t n = 0;
      for (const V& v : h->elements()) {
        if (!v.is_number()) ctx.fail(where, "'hit' is not [x, y, w, h]");
        box[n++] = v.number();
      }
      dr.hittable = true;
      dr.hit_x = box[0];
      dr.hit_y = box[1];
      dr.hit_w = box[2];
      dr.hit_h = box[3];
    }
    std::string shape = text(ctx, d, "shape", where);
    if (shape == "ellipse")
      dr.shape = HitShape::kEllipse;
    else if (!shape.empty() && shape != "rect")
      ctx.fail(where, "unknown hit shape '" + shape + "'");
    cat.add_drawing(std::move(dr));
  }

  const auto classes = doc.find("classes");
  if (!classes || !classes->is_object()) ctx.fail("", "has no 'classes' object");
  for (const auto& [name_text, c] : classes->members()) {
    const std::string name(name_text);
    const std::string where = "clip class '" + name + "'";
    if (!c.is_object()) ctx.fail(where, "is not an object");
    ClipClass cls;
    cls.name = name;
    cls.frame_count = integer(ctx, c, "frames", 0, where);
    if (cls.frame_count < 1 || cls.frame_count > 100000) ctx.fail(where, "needs 'frames' of at least 1");
    cls.autoplay = flag(ctx, c, "autoplay", false, where);
    cls.stop_at_end = flag(ctx, c, "stop_at_end", false, where);
    if (const auto labels = c.find("labels")) {
      if (!labels->is_object()) ctx.fail(where, "'labels' is not an object");
      for (const auto& [label, f] : labels->members()) {
        if (!f.is_integer() || f.integer() < 1 || f.integer() > cls.frame_count)
          ctx.fail(where, "label '" + std::string(label) + "' names no frame of the class");
        cls.labels[std::string(label)] = static_cast<int>(f.integer());
      }
    }
    if (const auto items = c.find("items")) {
      if (!items->is_array()) ctx.fail(where, "'items' is not a list");
      size_t i = 0;
      for (const V& item : items->elements()) cls.placements.push_back(placement(ctx, item, cls, i++));
    }
    cat.add_class(std::move(cls));
  }
  std::vector<Linked> linked = link(ctx, cat);
  if (!cat.find_class(cat.root_class))
    ctx.fail("", "the root clip class '" + cat.root_class + "' is missing");
  check_chains(ctx, linked);
  check_sizes(ctx, linked);
  return cat;
}

}  // namespace

Catalog parse_manifest(const std::string& text_in, const std::string& file,
                       const std::filesystem::path& assets_dir) {
  const Ctx ctx{file};
  json doc;
  try {
    doc = json::parse(text_in);
  } catch (const json::exception& e) {  // parse errors, and numbers too large for any type
    ctx.fail("", std::string("is not valid JSON (") + e.what() + ")");
  }
  return read_manifest(ctx, JsonValue(doc), assets_dir);
}

Catalog parse_manifest(const CborDocument& doc, const std::string& file,
                       const std::filesystem::path& assets_dir) {
  return read_manifest(Ctx{file}, doc.root(), assets_dir);
}

CborDocument cbor_manifest(std::vector<uint8_t> bytes, const std::string& file) {
  try {
    return CborDocument(std::move(bytes));
  } catch (const CborError& e) {
    throw ManifestError(file + ": is not valid CBOR (" + e.what() + ")");
  }
}

Catalog load_manifest(const std::filesystem::path& assets_dir) {
  const auto path = assets_dir / "manifest.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ManifestError(path.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_manifest(ss.str(), path.string(), assets_dir);
}

Catalog load_packed_manifest(const std::filesystem::path& file, const std::filesystem::path& assets_dir) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ManifestError(file.string() + ": cannot be read");
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return parse_manifest(cbor_manifest(std::move(bytes), file.string()), file.string(), assets_dir);
}

}  // namespace scene
