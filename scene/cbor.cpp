/*
 * Decodes a single CBOR item into a flat node table and gives typed, read-only access to it. The
 * constructor reads the whole input recursively and throws at the first thing it does not accept,
 * so the accessors work on a table already checked. Nodes stand in document order, a container
 * directly before its contents, and each node's next index leads past everything inside it; the
 * cursors step from sibling to sibling that way. Text is handed out as views into the document's
 * own bytes, so views as well as handles need the document to outlive them.
 */
#include "scene/cbor.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace scene {

namespace {

// IEEE half precision, which CBOR writers use for numbers that fit it.
double half(uint16_t h) {
  const int exponent = (h >> 10) & 0x1f;
  const int mantissa = h & 0x3ff;
  double v;
  // Exponent 0 marks zero and the subnormals, which lack the implicit leading bit that 1024 adds
  // below. For example, 0x3C00 has exponent 15 and mantissa 0, giving 1024 * 2^-10 = 1.
  if (exponent == 0)
    v = std::ldexp(mantissa, -24);
  else if (exponent != 31)
    v = std::ldexp(mantissa + 1024, exponent - 25);
  else
    v = mantissa == 0 ? INFINITY : NAN;
  // Applying the sign last covers negative zero and negative infinity too.
  return (h & 0x8000) ? -v : v;
}

}  // namespace

CborDocument::CborDocument(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
  // Nodes are numbered and texts placed with 32 bits.
  if (bytes_.size() >= UINT32_MAX) fail(0, "the document is larger than 4 GB");
  // The outermost item becomes node 0, which root() relies on.
  read(0);
  if (pos_ != bytes_.size()) fail(pos_, "more follows the end of the document");
}

void CborDocument::fail(size_t at, const char* what) {
  throw CborError("byte " + std::to_string(at) + ": " + what);
}

uint64_t CborDocument::argument(size_t at, uint8_t info) {
  // Values below 24 sit in the head itself; 24 to 27 mean that 1, 2, 4 or 8 bytes follow, highest
  // first. With info 25, the bytes 01 2C give 300.
  if (info < 24) return info;
  if (info > 27)
    fail(at, info == 31 ? "an item of indefinite length" : "an item head that CBOR does not have");
  const size_t length = size_t{1} << (info - 24);
  if (length > bytes_.size() - pos_) fail(at, "the data is cut short");
  uint64_t v = 0;
  for (size_t i = 0; i < length; ++i) v = v << 8 | bytes_[pos_++];
  return v;
}

void CborDocument::read(int depth) {
  if (pos_ >= bytes_.size()) fail(pos_, "the data is cut short");
  // Kept so that errors point at the item's head, not at where reading had got to.
  const size_t at = pos_;
  const uint8_t head = bytes_[pos_++];
  const uint8_t major = head >> 5, info = head & 31;
  const auto index = static_cast<uint32_t>(nodes_.size());
  // The slot is taken before any children are read, so a container precedes its contents. The node
  // is built in a local and stored by index at the end, since reading children may reallocate the
  // table.
  nodes_.emplace_back();
  Node n;
  switch (major) {
    case 0: {
      const uint64_t v = argument(at, info);
      n.kind = Kind::kInteger;
      n.integer = v > LLONG_MAX ? LLONG_MAX : static_cast<long long>(v);
      break;
    }
    case 1: {  // -1 - v
      const uint64_t v = argument(at, info);
      n.kind = Kind::kInteger;
      // An argument of 0 gives -1, and LLONG_MAX gives exactly LLONG_MIN without overflow; larger
      // ones are clamped there.
      n.integer = v > LLONG_MAX ? LLONG_MIN : -1 - static_cast<long long>(v);
      break;
    }
    case 2:
      fail(at, "a byte string, which the game's files do not hold");
    case 3: {
      const uint64_t length = argument(at, info);
      // This keeps pos_ within the bytes, and lets the length fit the 32-bit size below.
      if (length > bytes_.size() - pos_) fail(at, "the data is cut short");
      n.kind = Kind::kText;
      n.size = static_cast<uint32_t>(length);
      n.offset = static_cast<uint32_t>(pos_);
      pos_ += length;
      break;
    }
    case 4:
    case 5: {
      // Each level is a recursive call, so the limit bounds stack use. The root has depth 0, so 64
      // nested containers pass and a 65th fails.
      if (depth >= kMaxDepth) fail(at, "lists and objects nest more than 64 deep");
      const uint64_t count = argument(at, info);
      // Every item takes a byte at least: a count beyond what is left is a cut-short file, found
      // here before walking it.
      if (count > (bytes_.size() - pos_) / (major == 5 ? 2 : 1)) fail(at, "the data is cut short");
      for (uint64_t i = 0; i < count; ++i) {
        if (major == 5) {
          // Member cursors read keys as text without checking, so other kinds must be refused
          // here. At the end of the data, read reports the cut instead.
          if (pos_ < bytes_.size() && bytes_[pos_] >> 5 != 3) fail(pos_, "an object's key is not text");
          read(depth + 1);
        }
        read(depth + 1);
      }
      n.kind = major == 4 ? Kind::kArray : Kind::kObject;
      n.size = static_cast<uint32_t>(count);
      break;
    }
    case 6:
      fail(at, "a tag, which the game's files do not hold");
    default:
      switch (info) {
        case 20:
          n.kind = Kind::kFalse;
          break;
        case 21:
          n.kind = Kind::kTrue;
          break;
        case 22:
          n.kind = Kind::kNull;
          break;
        case 25:
        case 26:
        case 27: {
          const uint64_t bits = argument(at, info);
          n.kind = Kind::kFloat;
          if (info == 25) {
            n.number = half(static_cast<uint16_t>(bits));
          } else if (info == 26) {
            float f;
            const auto b32 = static_cast<uint32_t>(bits);
            // Copying the bits reinterprets them as a float without breaking the aliasing rules.
            std::memcpy(&f, &b32, sizeof f);
            n.number = f;
          } else {
            std::memcpy(&n.number, &bits, sizeof n.number);
          }
          break;
        }
        default:
          fail(at, "a simple value other than true, false and null");
      }
  }
  // All children are in the table by now, so its size is the index after this item. In [1, [2, 3],
  // 4] the inner list is node 2 and its next is 5, the node of the 4.
  n.next = static_cast<uint32_t>(nodes_.size());
  nodes_[index] = n;
}

std::string_view CborDocument::text(uint32_t node) const {
  const Node& n = nodes_[node];
  // The offset shares a union with the numbers, so the node must be a text.
  return {reinterpret_cast<const char*>(bytes_.data()) + n.offset, n.size};
}

bool CborValue::is_null() const {
  return doc_->nodes_[node_].kind == CborDocument::Kind::kNull;
}
bool CborValue::is_boolean() const {
  const auto k = doc_->nodes_[node_].kind;
  return k == CborDocument::Kind::kTrue || k == CborDocument::Kind::kFalse;
}
bool CborValue::is_number() const {
  const auto k = doc_->nodes_[node_].kind;
  return k == CborDocument::Kind::kInteger || k == CborDocument::Kind::kFloat;
}
bool CborValue::is_integer() const {
  return doc_->nodes_[node_].kind == CborDocument::Kind::kInteger;
}
bool CborValue::is_string() const {
  return doc_->nodes_[node_].kind == CborDocument::Kind::kText;
}
bool CborValue::is_array() const {
  return doc_->nodes_[node_].kind == CborDocument::Kind::kArray;
}
bool CborValue::is_object() const {
  return doc_->nodes_[node_].kind == CborDocument::Kind::kObject;
}

bool CborValue::boolean() const {
  return doc_->nodes_[node_].kind == CborDocument::Kind::kTrue;
}

double CborValue::number() const {
  const auto& n = doc_->nodes_[node_];
  // Integers beyond 2^53 may be rounded here; integer() returns them exactly.
  if (n.kind == CborDocument::Kind::kInteger) return static_cast<double>(n.integer);
  return n.kind == CborDocument::Kind::kFloat ? n.number : 0;
}

long long CborValue::integer() const {
  const auto& n = doc_->nodes_[node_];
  return n.kind == CborDocument::Kind::kInteger ? n.integer : 0;
}

std::string_view CborValue::text() const {
  return is_string() ? doc_->text(node_) : std::string_view{};
}

size_t CborValue::size() const {
  return is_array() || is_object() ? doc_->nodes_[node_].size : 0;
}

std::optional<CborValue> CborValue::find(std::string_view key) const {
  // A linear scan over the keys, with nested values skipped through next. Anything but an object
  // has no members and so finds nothing.
  for (const Member& m : members())
    if (m.key == key) return m.value;
  return std::nullopt;
}

CborValue::Cursor& CborValue::Cursor::operator++() {
  // A member is two items in a row, its key and its value.
  at_ = doc_->nodes_[at_].next;
  if (members_) at_ = doc_->nodes_[at_].next;
  return *this;
}

CborValue CborValue::ElementCursor::operator*() const {
  return {doc_, at_};
}

CborValue::Member CborValue::MemberCursor::operator*() const {
  // A key is a text with nothing inside it, so its next is the value's node.
  return {doc_->text(at_), CborValue{doc_, doc_->nodes_[at_].next}};
}

CborValue::Range<CborValue::ElementCursor> CborValue::elements() const {
  // For other kinds the walk starts at its own end and so is empty. An empty array gives the same,
  // its next being node_ + 1.
  const uint32_t first = is_array() ? node_ + 1 : doc_->nodes_[node_].next;
  return {{doc_, first, false}, {doc_, doc_->nodes_[node_].next, false}};
}

CborValue::Range<CborValue::MemberCursor> CborValue::members() const {
  const uint32_t first = is_object() ? node_ + 1 : doc_->nodes_[node_].next;
  return {{doc_, first, true}, {doc_, doc_->nodes_[node_].next, true}};
}

}  // namespace scene
