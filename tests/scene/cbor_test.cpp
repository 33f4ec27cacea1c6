/*
 * Reads CBOR through scene::CborDocument and checks the values it hands out. Numbers are given as
 * raw bytes, so that each width and float format is tried; the nested document is encoded by
 * nlohmann::json and then walked through members, elements and find.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scene/cbor.h"

namespace {

// Numbers as other CBOR writers put them too: the shortest width that holds them, half floats
// included, and whole numbers past 64 bits held at the nearest.
TEST(Cbor, NumbersReadAsWritten) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool integer;
    double value;
  };
  // The first byte gives the type and width, the rest the value, high byte first: 19 02 1c is
  // 0x021c = 540. Negatives store -1 - n, so 38 63 is -1 - 99 = -100. The half float 00 01 is the
  // smallest one, 2^-24. Eight ff bytes mean 2^64 - 1, which is held at LLONG_MAX.
  const std::vector<Case> cases = {
      {"small whole number", {0x17}, true, 23},
      {"two-byte whole number", {0x19, 0x02, 0x1c}, true, 540},
      {"negative", {0x38, 0x63}, true, -100},
      {"eight-byte negative", {0x3b, 0, 0, 0, 1, 0, 0, 0, 0}, true, -4294967297.0},
      {"past 64 bits",
       {0x1b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
       true,
       static_cast<double>(LLONG_MAX)},
      {"half float", {0xf9, 0x3c, 0x00}, false, 1.0},
      {"negative half float", {0xf9, 0xc4, 0x00}, false, -4.0},
      {"small half float", {0xf9, 0x00, 0x01}, false, 5.960464477539063e-8},
      {"single float", {0xfa, 0x3f, 0xc0, 0x00, 0x00}, false, 1.5},
      {"double", {0xfb, 0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18}, false, 3.141592653589793},
  };
  for (const auto& c : cases) {
    const scene::CborDocument doc(c.bytes);
    const scene::CborValue v = doc.root();
    EXPECT_TRUE(v.is_number()) << c.what;
    EXPECT_EQ(v.is_integer(), c.integer) << c.what;
    // Exact comparison works because the stored floats convert to double without rounding.
    EXPECT_EQ(v.number(), c.value) << c.what;
  }
  // The bytes mean -1 - (2^64 - 1) = -2^64, below the signed range, so the result stays at
  // LLONG_MIN.
  EXPECT_EQ(scene::CborDocument(std::vector<uint8_t>{0x3b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})
                .root()
                .integer(),
            LLONG_MIN);
}

// Walking a document: members and elements in the order written, each stepped over whole.
TEST(Cbor, ObjectsAndListsWalkInOrder) {
  const auto json = nlohmann::json::parse(
      R"({"b": [1, [2, 3], {"x": null}], "a": {"deep": {"deeper": [true]}}, "c": "text", "d": false})");
  const scene::CborDocument doc(nlohmann::json::to_cbor(json));
  const scene::CborValue root = doc.root();
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root.size(), 4u);
  std::string keys;
  for (const auto& [key, value] : root.members()) keys += std::string(key) + ",";
  EXPECT_EQ(keys, "a,b,c,d,");  // as nlohmann writes them, sorted
  const auto b = root.find("b");
  ASSERT_TRUE(b && b->is_array());
  std::vector<std::string> kinds;
  for (const scene::CborValue& e : b->elements())
    kinds.push_back(e.is_integer() ? "int" : e.is_array() ? "list" : e.is_object() ? "object" : "?");
  // Three kinds and no more: if the inner list were not stepped over whole, its 2 and 3 would show
  // up as extra "int" entries.
  EXPECT_EQ(kinds, (std::vector<std::string>{"int", "list", "object"}));
  const auto deeper = root.find("a")->find("deep")->find("deeper");
  // The size is checked first because the next line dereferences begin().
  ASSERT_TRUE(deeper && deeper->size() == 1);
  EXPECT_TRUE((*deeper->elements().begin()).boolean());
  EXPECT_EQ(root.find("c")->text(), "text");
  EXPECT_TRUE(root.find("d")->is_boolean());
  EXPECT_FALSE(root.find("d")->boolean());
  EXPECT_FALSE(root.find("e"));
  EXPECT_FALSE(root.find("c")->find("x"));  // not an object
  EXPECT_FALSE(b->find("x"));               // nor is a list
  // Asking a text for its elements gives an empty range, so a loop over it runs zero times.
  EXPECT_EQ(root.find("c")->elements().begin() != root.find("c")->elements().end(), false);
}

}  // namespace
