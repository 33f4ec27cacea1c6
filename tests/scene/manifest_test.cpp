/*
 * Checks how a manifest becomes a catalog, and whether that catalog suits the app's start-up. JSON
 * text goes straight to parse_manifest, while packed bytes first pass through cbor_manifest, and
 * the load functions do the same from disk. Refusals arrive as ManifestError with the source's
 * name in front, so most tests are tables of broken inputs and the message pieces they must
 * produce. describe() turns a catalog into text to compare the two forms. The closing tests work
 * on a null platform, where the app's needs are checked against altered or tiny art.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/install.h"
#include "app/shell.h"
#include "platform/null/null_platform.h"
#include "scene/manifest.h"
#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;

// Five levels of classes, each placing ten of the next: 111,111 clips from a few hundred bytes.
std::string fanned_out_manifest() {
  std::string classes;
  // Level 0 is app_root and levels 1 to 4 are c1 to c4. Counting the root, the tree has 1 + 10 +
  // 100 + 1,000 + 10,000 + 100,000 clips, just past the limit of 100,000 that the test expects.
  for (int level = 0; level < 5; ++level) {
    std::string items;
    for (int i = 0; i < 10; ++i)
      items += std::string(i ? ", " : "") + "{\"class\": \"c" + std::to_string(level + 1) + "\"}";
    // The trailing comma is valid because c5 is appended after the loop as the last entry.
    classes += std::string(level == 0 ? "\"app_root\"" : "\"c" + std::to_string(level) + "\"") +
               ": {\"frames\": 1, \"items\": [" + items + "]}, ";
  }
  // c5 places nothing, which ends the nesting.
  return R"({"drawings": {}, "classes": {)" + classes + R"("c5": {"frames": 1}}})";
}

// A chain of `length` classes, each holding the next; `inward` names them so that the innermost
// is met first, `closed` makes the last hold the first again.
std::string chain_manifest(int length, bool inward, bool closed) {
  // The zero padding makes alphabetical order match numeric order. With length 3 and `inward` set,
  // name(0) is c000002 and the innermost class, name(2), is c000000, so it sorts first.
  auto name = [&](int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "c%06d", inward ? length - 1 - i : i);
    return std::string(buf);
  };
  // The leading z sorts the root behind the chain's classes, since nlohmann::json keeps object
  // keys in sorted order by default.
  std::string classes = "\"z_root\": {\"frames\": 1, \"items\": [{\"class\": \"" + name(0) + "\"}]}";
  for (int i = 0; i < length; ++i) {
    const bool last = i + 1 == length;
    // Only the last class differs: it has no items in an open chain and places name(0) in a closed
    // one. A closed chain of 3 runs c000000, c000001, c000002 and back to c000000.
    const std::string items =
        last && !closed ? "" : ", \"items\": [{\"class\": \"" + name(last ? 0 : i + 1) + "\"}]";
    classes += ", \"" + name(i) + "\": {\"frames\": 1" + items + "}";
  }
  return R"({"root": "z_root", "drawings": {}, "classes": {)" + classes + "}}";
}

// One small manifest per fault; each must stop loading with a message that names the file, the
// clip class (where there is one) and what is wrong.
TEST(Manifest, BrokenFilesStopWithOneClearMessage) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> message;  // every piece must appear
  };
  // Items are counted from 1 in the messages, and a manifest that names no root is expected to use
  // app_root. The two closed chains give different messages: 40,000 classes pass the depth limit
  // of 64 long before the loop closes, while a loop of 3 closes within it and is reported as a
  // cycle.
  const std::vector<Case> cases = {
      {"malformed JSON", R"({"drawings": {}, "classes": {"app_root": {"frames": 2,)", {"is not valid JSON"}},
      {"not an object", R"([1, 2])", {"is not a JSON object"}},
      {"missing clip class",
       R"({"drawings": {}, "classes": {"app_root": {"frames": 2, "items": [{"name": "logo", "class": "logo_screen"}]}}})",
       {"clip class 'app_root', item 1", "names the missing clip class 'logo_screen'"}},
      {"unknown drawing id",
       R"({"drawings": {"a": {"file": "art/a.svg"}}, "classes": {"app_root": {"frames": 1, "items": [{"drawing": "play_face"}]}}})",
       {"clip class 'app_root', item 1", "unknown drawing id 'play_face'"}},
      {"span outside the parent's frames",
       R"({"drawings": {}, "classes": {"app_root": {"frames": 2, "items": [{"name": "t", "class": "t", "from": 2, "to": 3}]}, "t": {"frames": 1}}})",
       {"clip class 'app_root', item 1", "span 2-3 lies outside frames 1-2"}},
      {"span that starts before frame 1",
       R"({"drawings": {}, "classes": {"app_root": {"frames": 2, "items": [{"class": "t", "from": 0, "to": 1}]}, "t": {"frames": 1}}})",
       {"clip class 'app_root', item 1", "span 0-1"}},
      {"no frames",
       R"({"drawings": {}, "classes": {"app_root": {"frames": 0}}})",
       {"clip class 'app_root'", "'frames'"}},
      {"label past the last frame",
       R"({"drawings": {}, "classes": {"app_root": {"frames": 1, "labels": {"Scene 2": 2}}}})",
       {"clip class 'app_root'", "label 'Scene 2' names no frame"}},
      {"no root class",
       R"({"drawings": {}, "classes": {"other": {"frames": 1}}})",
       {"root clip class 'app_root' is missing"}},
      {"a class inside itself",
       R"({"drawings": {}, "classes": {"app_root": {"frames": 1, "items": [{"class": "app_root"}]}}})",
       {"clip class 'app_root'", "contains itself"}},
      {"drawing outside the assets",
       R"({"drawings": {"a": {"file": "../secret.svg"}}, "classes": {"app_root": {"frames": 1}}})",
       {"drawing 'a'", "lies outside the assets folder"}},
      {"a tree too large to build",
       fanned_out_manifest(),
       {"clip class 'app_root'", "would grow into more than 100000 clips"}},
      {"a chain of 20,000 nested classes",
       chain_manifest(20000, false, false),
       {"clip class 'c000000'", "nests classes more than 64 deep",
        "'c000000' > 'c000001' > 'c000002' > ..."}},
      {"the same chain met from its innermost class",
       chain_manifest(20000, true, false),
       {"nests classes more than 64 deep", "classes below it"}},
      {"a chain of 40,000 classes closed into a cycle",
       chain_manifest(40000, false, true),
       {"nests classes more than 64 deep"}},
      {"a short cycle", chain_manifest(3, false, true), {"contains itself through"}},
  };
  for (const auto& c : cases) {
    std::string msg;
    // ADD_FAILURE records the fault without throwing, so the remaining rows still run after a
    // manifest that wrongly loads.
    try {
      (void)scene::parse_manifest(c.text, "assets/manifest.json");
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const scene::ManifestError& e) {
      msg = e.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(msg.rfind("assets/manifest.json: ", 0), 0u) << c.what << ": " << msg;
      for (const auto& piece : c.message)
        EXPECT_NE(msg.find(piece), std::string::npos) << c.what << ": " << msg;
      EXPECT_EQ(msg.find('\n'), std::string::npos) << c.what << ": one line";
    }
    // The same manifest packed as CBOR is refused in the same words, under its own name.
    if (!nlohmann::json::accept(c.text)) continue;
    try {
      // The reading step is given another name, m.cbor, on purpose. The message expected below
      // starts with assets/manifest.cbor, so it can only match if the bytes were read without
      // complaint and parse_manifest did the refusing.
      const auto doc = scene::cbor_manifest(nlohmann::json::to_cbor(nlohmann::json::parse(c.text)), "m.cbor");
      (void)scene::parse_manifest(doc, "assets/manifest.cbor");
      ADD_FAILURE() << c.what << ": loaded from CBOR";
    } catch (const scene::ManifestError& e) {
      // The JSON name holds no colon, so the first colon in `msg` ends the name. All that follows
      // it must be the same for both forms.
      EXPECT_EQ(std::string(e.what()), "assets/manifest.cbor" + msg.substr(msg.find(':'))) << c.what;
    }
  }
}

// Everything a catalog holds that the manifest sets, as text: two catalogs read alike exactly
// when these agree.
std::string describe(const scene::Catalog& cat) {
  std::ostringstream out;
  // Seventeen significant digits are enough to tell any two different doubles apart, where the
  // stream's default of six would hide small differences.
  out.precision(17);
  out << cat.root_class << " " << cat.stage_width << "x" << cat.stage_height << "@" << cat.fps << "\n";
  // An unset value prints as a dash, which keeps a key frame that leaves x alone distinct from one
  // that sets x to 0.
  auto opt = [&](const std::optional<double>& v) { return v ? std::to_string(*v) : std::string("-"); };
  for (const auto& [name, c] : cat.classes()) {
    out << "class " << name << " " << c.frame_count << " " << c.autoplay << c.stop_at_end;
    for (const auto& [label, f] : c.labels) out << " " << label << "=" << f;
    out << "\n";
    for (const auto& p : c.placements) {
      const auto& k = p.color;
      out << "  " << p.name << "|" << p.clip_class << "|" << p.drawing << " " << p.from << "-" << p.to << " "
          << p.pose.x << "," << p.pose.y << "," << p.pose.scale_x << "," << p.pose.scale_y << ","
          << p.pose.alpha << " " << p.visible << " " << k.red_mul << "," << k.green_mul << "," << k.blue_mul
          << "," << k.alpha_mul << "," << k.red_off << "," << k.green_off << "," << k.blue_off << ","
          << k.alpha_off;
      // The opening " [" is written only for key frames, and the test below looks for it to be
      // sure that the manifest has some.
      for (const auto& f : p.keys)
        out << " [" << f.frame << " " << opt(f.x) << " " << opt(f.y) << " " << opt(f.scale_x) << " "
            << opt(f.scale_y) << " " << opt(f.alpha) << "]";
      out << "\n";
    }
  }
  // Booleans print as 0 or 1, so ".svg 1 " in the text means a drawing with an SVG file that can
  // be hit.
  for (const auto& [id, d] : cat.drawings())
    out << "drawing " << id << " " << d.file << " " << d.hittable << " " << d.hit_x << "," << d.hit_y << ","
        << d.hit_w << "," << d.hit_h << " " << static_cast<int>(d.shape) << "\n";
  return out.str();
}

// The web build reads the manifest packed as CBOR (with the ink table beside it, which the
// catalog does not take); the game must be the same one the desktop reads from the JSON.
TEST(Manifest, TheCborFormReadsAsTheSameCatalog) {
  std::ifstream in(testing_support::assets_dir() / "manifest.json", std::ios::binary);
  // The braces keep this a variable. With round brackets the same line would be parsed as the
  // declaration of a function.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  nlohmann::json packed = nlohmann::json::parse(text);
  // The extra key goes into the packed form only, so the comparison also shows that it leaves the
  // catalog unchanged.
  packed["ink"] = {{"some_drawing", {1.5, -2, 30, 40}}};
  const auto doc = scene::cbor_manifest(nlohmann::json::to_cbor(packed), "manifest.cbor");
  const scene::Catalog from_json = scene::parse_manifest(text, "manifest.json");
  const scene::Catalog from_cbor = scene::parse_manifest(doc, "manifest.cbor", testing_support::assets_dir());
  EXPECT_EQ(from_cbor.source, "manifest.cbor");
  const std::string want = describe(from_json), got = describe(from_cbor);
  // Two nearly empty catalogs would also agree, so the size and the two searches below make sure
  // there is something to compare.
  EXPECT_GT(from_json.classes().size(), 300u);
  // The shipped manifest has key frames and drawings that take presses.
  for (const char* kind : {" [", ".svg 1 "}) EXPECT_NE(want.find(kind), std::string::npos) << kind;
  // EXPECT_EQ would print both descriptions on a mismatch, and with over 300 classes these are
  // very long.
  EXPECT_TRUE(want == got) << "the two forms read differently";
#ifdef DRESSUP_MANIFEST_FILE
  // The file the desktop build packed and the desktop game reads.
  const scene::Catalog built =
      scene::load_packed_manifest(DRESSUP_MANIFEST_FILE, testing_support::assets_dir());
  // This part is compiled only when the build defines the path of its packed file. The source must
  // be that path exactly as it was passed in.
  EXPECT_EQ(built.source, DRESSUP_MANIFEST_FILE);
  EXPECT_TRUE(describe(built) == want) << "the desktop's packed manifest reads differently from the JSON";
#endif
}

// A packed manifest that is not there or is cut short ends the launch naming the file.
TEST(Manifest, AMissingOrCutPackedManifestNamesItsFile) {
  const auto dir = testing_support::scratch_path("packed");
  std::filesystem::create_directories(dir);
  const auto whole = nlohmann::json::to_cbor(
      nlohmann::json::parse(R"({"drawings": {}, "classes": {"app_root": {"frames": 1, "items": []}}})"));
  struct Case {
    const char* what;
    // No value and an empty vector are separate cases: the first leaves no file on disk, the
    // second writes one of zero bytes. Their messages differ too, "cannot be read" against "is not
    // valid CBOR".
    std::optional<std::vector<uint8_t>> bytes;  // none: no file
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, ": cannot be read"},
      {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 3), ": is not valid CBOR ("},
      {"empty", std::vector<uint8_t>{}, ": is not valid CBOR ("},
  };
  for (const auto& c : cases) {
    const auto file = dir / "manifest.cbor";
    // The rows share one path, so the file of an earlier row or run has to go first. Removing a
    // file that does not exist is not an error.
    std::filesystem::remove(file);
    if (c.bytes)
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(c.bytes->data()),
                 static_cast<std::streamsize>(c.bytes->size()));
    try {
      (void)scene::load_packed_manifest(file, dir);
      ADD_FAILURE() << c.what << ": read";
    } catch (const scene::ManifestError& e) {
      // The comparison stops at the opening bracket, which leaves the detail inside it free to
      // change.
      EXPECT_EQ(std::string(e.what()).rfind(file.string() + c.message, 0), 0u) << c.what << ": " << e.what();
    }
  }
  // The whole file reads.
  std::ofstream(dir / "manifest.cbor", std::ios::binary)
      .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
  // The temporary stream above is destroyed at the end of its statement, so the file is flushed
  // and closed before it is read here.
  EXPECT_EQ(scene::load_packed_manifest(dir / "manifest.cbor", dir).root_class, "app_root");
  std::filesystem::remove_all(dir);
}

// A start-up file damaged in any way, or cut short anywhere, is refused naming it, never read
// as a smaller game.
TEST(Manifest, DamagedCborNamesItsFile) {
  // The document mixes text, lists, objects, whole numbers, fractions and a negative number, so
  // the cuts at the end of the test fall inside many kinds of item.
  const auto whole = nlohmann::json::to_cbor(nlohmann::json::parse(
      R"({"drawings": {"a": {"file": "art/a.svg", "hit": [1, 2.5, 3, 4]}}, "classes": {"app_root": {"frames": 2, "items": [{"drawing": "a", "x": -7, "alpha": 0.5}]}}})"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Offsets in the messages count from 0 and point at the item at fault. In the byte string row
  // three bytes come before it, hence "byte 3".
  std::vector<Case> cases = {
      {"empty", {}, "byte 0: the data is cut short"},
      {"a list of more items than there are bytes", {0x9a, 0x00, 0x10, 0x00, 0x00, 0x01}, "cut short"},
      {"text running past the end", {0xa1, 0x61, 'a', 0x7a, 0x7f, 0xff, 0xff, 0xff, 'x'}, "cut short"},
      {"a byte string", {0xa1, 0x61, 'a', 0x41, 0x00}, "byte 3: a byte string"},
      {"a tag", {0xc1, 0x00}, "byte 0: a tag"},
      {"indefinite length", {0xbf, 0xff}, "byte 0: an item of indefinite length"},
      {"a key that is not text", {0xa1, 0x01, 0x02}, "byte 1: an object's key is not text"},
      {"an undefined simple value", {0xf7}, "a simple value other than"},
      {"bytes after the document", whole, "more follows the end of the document"},
      {"lists nested 65 deep", std::vector<uint8_t>(65, 0x81), "nest more than 64 deep"},
  };
  // These indexes depend on the order of the rows above: 8 is the complete document and 9 the
  // nested lists. The first gets one byte too many. The second gets an innermost value, so that
  // its depth is the only thing wrong. A row inserted before them shifts both.
  cases[8].bytes.push_back(0x00);
  cases[9].bytes.push_back(0x00);
  for (const auto& c : cases) {
    try {
      (void)scene::cbor_manifest(c.bytes, "web/manifest.cbor");
      ADD_FAILURE() << c.what << ": read";
    } catch (const scene::ManifestError& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind("web/manifest.cbor: is not valid CBOR (", 0), 0u) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    }
  }
  // Lists nested as deep as allowed still read.
  std::vector<uint8_t> deep(64, 0x81);
  // The 64 bytes open 64 lists, and this value fills the innermost so that the data is complete.
  deep.push_back(0x00);
  // cbor_manifest judges only the encoding, so a list passes here although parse_manifest insists
  // on an object.
  EXPECT_NO_THROW((void)scene::cbor_manifest(deep, "deep.cbor"));
  EXPECT_NO_THROW((void)scene::parse_manifest(scene::cbor_manifest(whole, "m.cbor"), "m.cbor"));
  // The cuts run from 0 bytes to one short of the whole. The full length is left out because the
  // line above has just shown that it reads.
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_THROW((void)scene::cbor_manifest({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)},
                                            "m.cbor"),
                 scene::ManifestError)
        << "cut at " << cut;
}

// A scratch assets folder that is deleted again when the test ends, even if an exception ends it.
// The art folder is made up front because opening an output stream does not create missing
// folders.
struct TempAssets {
  fs::path dir = testing_support::scratch_path("dressup_manifest");
  TempAssets() { fs::create_directories(dir / "art"); }
  ~TempAssets() { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk when write()
  // returns.
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

TEST(Manifest, LoadingNamesTheFileAndChecksTheDrawingsFilesExist) {
  TempAssets t;
  EXPECT_THROW(
      {
        try {
          (void)scene::load_manifest(t.dir);
        } catch (const scene::ManifestError& e) {
          EXPECT_NE(std::string(e.what()).find((t.dir / "manifest.json").string() + ": cannot be read"),
                    std::string::npos);
          // The message is checked in the inner handler, then the exception is passed on, because
          // EXPECT_THROW has to see it leave the block to accept its type.
          throw;
        }
      },
      scene::ManifestError);
  // From here on the manifest stays the same and only what stands at art/shell.svg changes:
  // nothing, then a folder, then a file.
  t.write(
      "manifest.json",
      R"({"drawings": {"face": {"file": "art/shell.svg"}}, "classes": {"app_root": {"frames": 1, "items": [{"drawing": "face"}]}}})");
  try {
    (void)scene::load_manifest(t.dir);
    ADD_FAILURE() << "loaded with a missing drawing file";
  } catch (const scene::ManifestError& e) {
    EXPECT_NE(std::string(e.what()).find("drawing 'face': file 'art/shell.svg' is missing"),
              std::string::npos)
        << e.what();
  }
  // A folder of that name exists as a path, so a plain existence check would let it through.
  fs::create_directories(t.dir / "art" / "shell.svg");
  try {
    (void)scene::load_manifest(t.dir);
    ADD_FAILURE() << "loaded with a folder for a drawing's file";
  } catch (const scene::ManifestError& e) {
    EXPECT_NE(std::string(e.what()).find("drawing 'face': file 'art/shell.svg' is a folder, not a file"),
              std::string::npos)
        << e.what();
  }
  // The folder must go before a file can be opened under the same name. fs::remove deletes a
  // folder only when it is empty, which this one is.
  fs::remove(t.dir / "art" / "shell.svg");
  t.write("art/shell.svg", "<svg/>");
  EXPECT_EQ(scene::load_manifest(t.dir).source, (t.dir / "manifest.json").string());
}

// The shipped manifest with one thing broken that the start-up relies on: the fault names the
// clip class and what is wrong.
TEST(Manifest, ArtThatDoesNotFitTheStartUpIsNamed) {
  const scene::Catalog shipped = scene::load_manifest(testing_support::assets_dir());
  // Returns a copy of the shipped catalog with one class altered, so the cases do not affect each
  // other or `shipped`. `cls` must name a class that exists there, since the lookup result is
  // dereferenced unchecked.
  auto with = [&](const std::string& cls, auto change) {
    scene::Catalog c = shipped;
    scene::ClipClass k = *c.find_class(cls);
    change(k);
    c.add_class(k);
    return c;
  };
  struct Case {
    const char* what;
    scene::Catalog catalog;
    std::vector<std::string> message;
  };
  std::vector<Case> cases;
  // The cut to 200 frames leaves the class short of the 215 that the message has to mention.
  cases.push_back({"short logo",
                   with("logo_screen", [](scene::ClipClass& k) { k.frame_count = 200; }),
                   {"clip class 'logo_screen'", "215"}});
  cases.push_back({"no game scene label",
                   with("app_root", [](scene::ClipClass& k) { k.labels.clear(); }),
                   {"clip class 'app_root'", "'Scene 2'"}});
  cases.push_back({"title without its dismissed frame",
                   with("intro_screen",
                        [](scene::ClipClass& k) {
                          // The placements are cleared along with the frames so that none is left
                          // with a span reaching past the only frame.
                          k.frame_count = 1;
                          k.placements.clear();
                        }),
                   {"clip class 'intro_screen'", "frame 2"}});
  // The frames stay as shipped here, so the missing child is what gets reported, not a missing
  // frame.
  cases.push_back({"title without a play button",
                   with("intro_screen", [](scene::ClipClass& k) { k.placements.clear(); }),
                   {"clip class 'intro_screen'", "has no child 'play_btn'"}});
  cases.push_back({"no zoom button",
                   with("app_root",
                        [](scene::ClipClass& k) {
                          // Only the one button is removed, and the other children of app_root
                          // stay in place.
                          std::erase_if(k.placements,
                                        [](const auto& p) { return p.name == "half_body_btn"; });
                        }),
                   {"clip class 'app_root'", "has no child 'half_body_btn'"}});
  {
    scene::Catalog c = shipped;
    platform::null::NullPlatform null;
    app::Shell shell(null.platform());
    // Taking the count before install_shell limits validate_since to the requirements that the
    // installation adds. This block is the control for the cases below: unaltered art may yield
    // only faults that mention "doll".
    const size_t first = c.requirement_count();
    app::install_shell(c, shell);
    for (const auto& f : c.validate_since(first))
      EXPECT_NE(f.find("doll"), std::string::npos) << "the shipped start-up art fits: " << f;
  }
  for (auto& c : cases) {
    // Platform and shell are made anew for each case. The platform is declared first so that it
    // outlives the shell built on it.
    platform::null::NullPlatform null;
    app::Shell shell(null.platform());
    std::string all;
    try {
      const size_t first = c.catalog.requirement_count();
      app::install_shell(c.catalog, shell);
      for (const auto& f : c.catalog.validate_since(first)) all += f + "\n";
    } catch (const std::invalid_argument& e) {
      // install_shell can refuse the art by throwing, or it can leave requirements that
      // validate_since then finds unmet. Both end up in `all`, so a case passes whichever way its
      // fault is reported.
      all = e.what();
    }
    for (const auto& piece : c.message)
      EXPECT_NE(all.find(piece), std::string::npos) << c.what << ": " << all;
  }
}

// Art that does not fit stops the game before anything is built, naming the manifest.
TEST(Manifest, TheGameRefusesArtThatDoesNotFitBeforeBuildingAnything) {
  // The manifest is sound in itself, with the label on an existing frame, so parse_manifest
  // accepts it and the refusal has to come from building the game.
  const char* text = R"({"drawings": {}, "classes": {"app_root": {"frames": 2, "labels": {"Scene 2": 2}}}})";
  platform::null::NullPlatform null;
  try {
    app::Game game(scene::parse_manifest(text, "small/manifest.json"), null.platform());
    ADD_FAILURE() << "the game was built";
  } catch (const scene::ManifestError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("small/manifest.json: the art does not fit the game:", 0), 0u)
        << e.what();
  }
  // `null` is declared outside the try block so that its records can still be read after the
  // constructor has thrown. Empty lists mean that no audio channel, ad client or log line came
  // about before the refusal.
  EXPECT_TRUE(null.audio.channels.empty() && null.ads.clients.empty() && null.log.lines.empty());
  EXPECT_TRUE(null.lifecycle.accessibility_name.empty());
}

}  // namespace
