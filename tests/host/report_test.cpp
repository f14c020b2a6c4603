// The host's report: the JSON object scripts read, and the text people read.
#include "host/report.h"

#include <gtest/gtest.h>

namespace {

host::Outcome FailedLaunch() { return {"LaunchImageViewer", 1, {{0x10010, 0x0463, 0, 0}}, {u"File not found\n"}}; }

TEST(HostReport, JsonHoldsEveryFieldInOneObject) {
  EXPECT_EQ(host::JsonReport(FailedLaunch()),
            "{\"result\":1,\"sheets\":[],\"launches\":[],"
            "\"messages\":[{\"window\":65552,\"message\":1123,\"wparam\":0,\"lparam\":0}],"
            "\"debug_output\":[\"File not found\\n\"]}\n");
  EXPECT_EQ(host::JsonReport({"ShareThisList", 0, {}, {}}),
            "{\"result\":0,\"sheets\":[],\"launches\":[],\"messages\":[],\"debug_output\":[]}\n");
}

TEST(HostReport, JsonStringsEscapeWhatJsonRequires) {
  EXPECT_EQ(host::JsonString(u"a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(host::JsonString(u"\t\r\n\x01"), "\"\\t\\r\\n\\u0001\"");
  // Beyond ASCII the text goes out as UTF-8.
  EXPECT_EQ(host::JsonString(u"\u00e9\U0001F600"), "\"\xc3\xa9\xf0\x9f\x98\x80\"");
}

TEST(HostReport, PeopleSeeResultMessagesAndDebugOutput) {
  const std::string report = host::PeopleReport(FailedLaunch());
  EXPECT_NE(report.find("LaunchImageViewer returned 1"), std::string::npos) << report;
  EXPECT_NE(report.find("message 0x463 to window 0x10010"), std::string::npos) << report;
  EXPECT_NE(report.find("debug output: File not found\\n"), std::string::npos) << report;

  const std::string quiet = host::PeopleReport({"ShareThisList", 0, {}, {}});
  EXPECT_NE(quiet.find("no window messages"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("no debug output"), std::string::npos) << quiet;
}

}  // namespace
