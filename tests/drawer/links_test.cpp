// The link settings and the query encoding of the web site's address.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/links.h"

namespace {

// Checks the configured addresses as plain text, without opening any. The host is cut out between
// "://" and the next slash, question mark or hash, and is empty when there is no scheme; the site
// and domain tests both rely on it. The last test feeds fixed strings to the encoder and the query
// builder.
std::string host_of(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return {};
  const auto end = url.find_first_of("/?#", start + 3);
  return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The length is compared first, because the unsigned subtraction would wrap round for a tail
  // longer than the string.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Links, SiteIsTheRootPathWithTheCampaignQuery) {
  const std::string& site = app::links().site;
  const auto query = site.find('?');
  ASSERT_NE(query, std::string::npos);
  const std::string base = site.substr(0, query);
  EXPECT_EQ(base, "https://" + host_of(site) + "/");
  EXPECT_EQ(site.substr(query), "?utm_source=tovalin_app_game&utm_campaign=tovalin_app_game");
}

TEST(Links, SixDistinctSecureAddressesUnderReservedExampleDomains) {
  const auto& l = app::links();
  const std::string all[] = {l.site, l.facebook, l.twitter, l.deviantart, l.instagram, l.patreon};
  std::set<std::string> distinct;
  for (const auto& url : all) {
    SCOPED_TRACE(url);
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    const std::string host = host_of(url);
    EXPECT_TRUE(host == "example.com" || host == "example.org" || host == "example.net" ||
                ends_with(host, ".example.com") || ends_with(host, ".example.org") ||
                ends_with(host, ".example.net"));
    distinct.insert(url);
  }
  EXPECT_EQ(distinct.size(), 6u);
}

TEST(Links, QueryKeysAndValuesArePercentEncoded) {
  // Encoding works byte by byte, so the two bytes of é become two escapes, while letters, digits
  // and "-._~" stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"tovalin_app_game", "tovalin_app_game"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a&b=c", "a%26b%3Dc"},
      {"?#/+%", "%3F%23%2F%2B%25"},
      {"\xC3\xA9", "%C3%A9"},  // é in UTF-8
      {"", ""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(app::percent_encode(text), encoded) << text;
  EXPECT_EQ(app::with_query("https://www.example.com/", {{"k y", "v&w"}, {"n", "1"}}),
            "https://www.example.com/?k%20y=v%26w&n=1");
  // An empty list of pairs adds no question mark.
  EXPECT_EQ(app::with_query("https://www.example.com/", {}), "https://www.example.com/");
}

}  // namespace
