#include "platform/foundation/network/url.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quellaro {
namespace {

TEST(URL, IsValidAsWrittenAndTellsItsParts) {
  const struct {
    const char* text;
    const char* scheme;
    const char* host;
  } cases[] = {
      {"HTTPS://CDN.example:443/a?b=c#d", "https", "CDN.example"},
      {"http://user:pass%20word@127.0.0.1:8080/", "http", "127.0.0.1"},
      {"http://[::ffff:1.2.3.4]:80/x", "http", "[::ffff:1.2.3.4]"},
      {"http://[v1.a:b]/", "http", "[v1.a:b]"},
      {"http://a%2Fb/", "http", "a%2Fb"},
      {"http://:80/", "http", ""},
      {"file:///etc/passwd", "file", ""},
      {"x+y.z-1:", "x+y.z-1", ""},
      {"//host/path", "", "host"},
      {"a/b:c", "", ""},
      {"../up/%41;v=1,2", "", ""},
      {"http://h?q=/?:@!$&'()*+,;=-._~", "http", "h"},
  };
  for (const auto& c : cases) {
    const auto url = NSURL::fromString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
  }
}

TEST(URL, IsNeverRepaired) {
  std::istringstream texts(R"(
      http://h/%4   http://h/%zz   http://h/a\b   http://h/[a]   http://h/#a#b   http://h:80a/   http://a@b@c/
      http://[::1/  http://[::1]x/ http://[v1.]/  http://[v.a]/  http://[fe80::1%25eth0]/        http://::1/
      1http://h/    :a             a_b:c          http://h/café  http://café/)");
  for (std::string text; texts >> text;) EXPECT_FALSE(NSURL::fromString(text)) << text;
  for (const char* text : {"", "http://h/a b", " http://h/", "http://h/\n"})
    EXPECT_FALSE(NSURL::fromString(text)) << text;
  EXPECT_FALSE(NSURL::fromString(std::string("http://h/a\0b", 12)));
  EXPECT_FALSE(NSURL::fromString(std::string("http://[::1\0]/", 14)));
}

}  // namespace
}  // namespace quellaro
