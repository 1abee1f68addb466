#include "platform/foundation/url.h"

#include <gtest/gtest.h>

#include <string>

namespace quellaro {
namespace {

TEST(URL, IsValidAsWrittenAndTellsItsParts) {
  const struct {
    const char* text;
    const char* scheme;
    const char* host;
  } cases[] = {
      {"http://cdn.example/cues", "http", "cdn.example"},
      {"HTTPS://CDN.example:443/a?b=c#d", "https", "CDN.example"},
      {"http://user:pass%20word@127.0.0.1:8080/", "http", "127.0.0.1"},
      {"http://[::1]:80/x", "http", "[::1]"},
      {"http://[::ffff:1.2.3.4]", "http", "[::ffff:1.2.3.4]"},
      {"http://[v1.a:b]/", "http", "[v1.a:b]"},
      {"http://a%2Fb/", "http", "a%2Fb"},
      {"http://:80/", "http", ""},
      {"http:///x", "http", ""},
      {"file:///etc/passwd", "file", ""},
      {"mailto:someone@example", "mailto", ""},
      {"x+y.z-1:", "x+y.z-1", ""},
      {"/only/a/path", "", ""},
      {"//host/path", "", "host"},
      {"a/b:c", "", ""},
      {"../up/%41;v=1,2", "", ""},
      {"http://h/!$&'()*+,;=:@-._~", "http", "h"},
      {"http://h?q=/?:@", "http", "h"},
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
  const std::string cases[] = {"",
                               " ",
                               "http://h/a b",
                               " http://h/",
                               "http://h/ ",
                               "http://h/\t",
                               "http://h/\n",
                               std::string("http://h/a\0b", 12),
                               "http://h/caf\xc3\xa9",
                               "http://caf\xc3\xa9/",
                               "http://h/100%",
                               "http://h/%4",
                               "http://h/%zz",
                               "http://h/a\\b",
                               "http://h/<a>",
                               "http://h/{a}",
                               "http://h/a|b",
                               "http://h/a^b`",
                               "http://h/\"a\"",
                               "http://h/[a]",
                               "http://h/#a#b",
                               "http://h:80a/",
                               "http://h:-1/",
                               "http://a@b@c/",
                               "http://[::1/",
                               "http://[::1]x/",
                               "http://[::g]/",
                               "http://[fe80::1%25eth0]/",
                               "http://[1.2.3.4]/",
                               "http://[v1.]/",
                               "http://[v.a]/",
                               "http://::1/",
                               "1http://h/",
                               ":a",
                               "ht tp://h/",
                               "a_b:c"};
  for (const std::string& text : cases) EXPECT_FALSE(NSURL::fromString(text)) << text;
}

}  // namespace
}  // namespace quellaro
