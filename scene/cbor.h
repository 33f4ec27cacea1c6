#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace scene {

/// Bytes that are not one whole CBOR item of the kinds JSON has; the message says where.
struct CborError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CborDocument;

/// One item of a CborDocument: a small handle, valid while the document lives.
class CborValue {
 public:
  [[nodiscard]] bool is_null() const;
  [[nodiscard]] bool is_boolean() const;
  [[nodiscard]] bool is_number() const;   ///< integer or floating point
  [[nodiscard]] bool is_integer() const;  ///< whole numbers as written, not floats that happen to be whole
  [[nodiscard]] bool is_string() const;
  [[nodiscard]] bool is_array() const;
  [[nodiscard]] bool is_object() const;

  [[nodiscard]] bool boolean() const;
  [[nodiscard]] double number() const;
  /// A whole number; one beyond 64-bit range reads as the nearest 64-bit value.
  [[nodiscard]] long long integer() const;
  [[nodiscard]] std::string_view text() const;
  /// Elements of an array or members of an object.
  [[nodiscard]] size_t size() const;
  /// The member of an object under that key (the first, should a key repeat).
  [[nodiscard]] std::optional<CborValue> find(std::string_view key) const;

  struct Member;

  /// Where a walk over an array's elements or an object's members stands.
  class Cursor {
   public:
    bool operator!=(const Cursor& o) const { return at_ != o.at_; }
    Cursor& operator++();

   protected:
    friend class CborValue;
    Cursor(const CborDocument* doc, uint32_t at, bool members) : doc_(doc), at_(at), members_(members) {}
    const CborDocument* doc_;
    uint32_t at_;
    bool members_;
  };
  struct ElementCursor : Cursor {
    using Cursor::Cursor;
    CborValue operator*() const;
  };
  struct MemberCursor : Cursor {
    using Cursor::Cursor;
    Member operator*() const;
  };
  template <class C>
  struct Range {
    C first, last;
    C begin() const { return first; }
    C end() const { return last; }
  };
  /// An array's elements in the order written; empty for anything else.
  [[nodiscard]] Range<ElementCursor> elements() const;
  /// An object's members in the order written; empty for anything else.
  [[nodiscard]] Range<MemberCursor> members() const;

 private:
  friend class CborDocument;
  CborValue(const CborDocument* doc, uint32_t node) : doc_(doc), node_(node) {}
  const CborDocument* doc_;
  uint32_t node_;
};

struct CborValue::Member {
  std::string_view key;
  CborValue value;
};

/// A CBOR document, checked whole once when it is made and read in place from then on: a flat
/// table of its items, each knowing where the next one starts, so that stepping over an object
/// or a list costs nothing, and no text is copied. Only the kinds JSON has are read (maps with
/// text keys, arrays, text, numbers, true, false and null, all of definite length); anything else
/// is refused where it stands.
class CborDocument {
 public:
  /// Throws CborError for bytes that are not exactly one such item.
  explicit CborDocument(std::vector<uint8_t> bytes);
  CborDocument(const CborDocument&) = delete;
  CborDocument& operator=(const CborDocument&) = delete;

  [[nodiscard]] CborValue root() const { return {this, 0}; }

  /// Arrays and objects nested deeper than this are refused: the file decides how deep it goes.
  static constexpr int kMaxDepth = 64;

 private:
  friend class CborValue;
  enum class Kind : uint8_t { kNull, kFalse, kTrue, kInteger, kFloat, kText, kArray, kObject };
  struct Node {
    Kind kind = Kind::kNull;
    uint32_t next = 0;  ///< the node after this item and everything inside it
    uint32_t size = 0;  ///< text: its length; array: elements; object: members
    union {
      long long integer = 0;
      double number;
      uint32_t offset;  ///< text: where it starts in the bytes
    };
  };
  void read(int depth);
  uint64_t argument(size_t at, uint8_t info);
  [[noreturn]] static void fail(size_t at, const char* what);
  [[nodiscard]] std::string_view text(uint32_t node) const;

  std::vector<uint8_t> bytes_;
  std::vector<Node> nodes_;
  size_t pos_ = 0;
};

}  // namespace scene
