#include "app/links.h"

namespace app {

namespace {

// Which campaign the maker's site counts a visit from the game under.
constexpr std::string_view kCampaign = "tovalin_app_game";

// Placeholders under the reserved example domains, so that no one's real page is ever opened by
// accident; a maker replaces them with their own addresses.
Links make_links() {
  return Links{
      .site =
          with_query("https://www.example.com/", {{"utm_source", kCampaign}, {"utm_campaign", kCampaign}}),
      .facebook = "https://facebook.example.com/plumvex",
      .twitter = "https://twitter.example.com/plumvex",
      .deviantart = "https://deviantart.example.org/plumvex-artist",
      .instagram = "https://instagram.example.net/plumvex",
      .patreon = "https://patreon.example.org/plumvex",
  };
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

const Links& links() {
  static const Links kLinks = make_links();
  return kLinks;
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string with_query(std::string_view address,
                       const std::vector<std::pair<std::string_view, std::string_view>>& query) {
  std::string out(address);
  char sep = '?';
  for (const auto& [key, value] : query) {
    out += sep;
    out += percent_encode(key);
    out += '=';
    out += percent_encode(value);
    sep = '&';
  }
  return out;
}

}  // namespace app
