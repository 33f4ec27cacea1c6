#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

/// The outside pages the settings drawer opens. They are settings built into the app; a maker
/// puts their own addresses in app/links.cpp, the one place they are written.
struct Links {
  std::string site;        ///< the maker's web site, at its root path, with the campaign query
  std::string facebook;    ///< the maker's page on Facebook
  std::string twitter;     ///< the maker's page on Twitter
  std::string deviantart;  ///< an artist's page on DeviantArt
  std::string instagram;   ///< the maker's page on Instagram
  std::string patreon;     ///< the maker's page on Patreon
};

/// The app's link settings.
const Links& links();

/// Percent-encodes text for a query key or value: everything but the unreserved characters
/// (letters, digits, '-', '.', '_', '~') becomes %XX of its UTF-8 bytes, upper-case hex.
std::string percent_encode(std::string_view text);

/// Appends "?k1=v1&k2=v2" to an address, each key and value percent-encoded.
std::string with_query(std::string_view address,
                       const std::vector<std::pair<std::string_view, std::string_view>>& query);

}  // namespace app
