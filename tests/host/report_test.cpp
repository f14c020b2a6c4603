// The host's report: the JSON object scripts read, and the text people read.
#include "host/report.h"

#include <gtest/gtest.h>

namespace {

// Outcomes are built by hand here and turned into text by JsonReport and PeopleReport, so no
// export runs and the window handles are plain numbers cast to HWND. FailedLaunch, Quiet,
// HolidaySheet and PhotoLaunch supply the records, and most of them go through both reports so
// that the two forms can be compared. Tests that compare the whole text also fix the order of
// fields and lines, while those that search for a fragment leave the rest open.
HWND Window(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

// The result is 1 although the launch failed, because the failure arrives as a window message
// after the call has returned. The debug text ends in a line break so that both reports have one
// to escape.
quillon::host::Outcome FailedLaunch() {
  quillon::host::Outcome outcome;
  outcome.exportName = "LaunchImageViewer";
  outcome.result = 1;
  outcome.messages = {{0x10010, quillon::host::LaunchFailureMessage, 0, 0}};
  outcome.debugOutput = {u"File not found\n"};
  return outcome;
}

// Everything but the name keeps its default, which the tests expect to read as result 0 and empty
// lists. Only the report for people shows the name; the JSON object has no key for it.
quillon::host::Outcome Quiet(std::string exportName) {
  quillon::host::Outcome outcome;
  outcome.exportName = std::move(exportName);
  return outcome;
}

// The quotes in the title need escaping in JSON but not in the text for people. The description is
// empty and also marked as not set, and the items cover the kinds file, folder and unknown.
quillon::sim::SheetRecord HolidaySheet() {
  quillon::sim::SheetRecord sheet;
  sheet.window = Window(0x10010);
  sheet.title = u"Holiday \"24\"";
  sheet.titleSet = true;
  sheet.description = u"";
  sheet.descriptionSet = false;
  sheet.items = {{u"beach.jpg", u"Z:\\p\\beach.jpg", quillon::sim::ItemKind::File},
                 {u"Photos", u"Z:\\p\\Photos", quillon::sim::ItemKind::Folder},
                 {u"odd", u"Z:\\p\\odd", quillon::sim::ItemKind::Unknown}};
  return sheet;
}

// The file is a full path while the neighbours are bare names, and the launched file is itself
// among them.
quillon::sim::LaunchRecord PhotoLaunch() {
  quillon::sim::LaunchRecord launch;
  launch.file = u"Z:\\p\\beach.jpg";
  launch.withOptions = true;
  launch.neighbours = {u"beach.jpg", u"dunes.png"};
  return launch;
}

// Handles and message numbers are written in decimal: 0x10010 becomes 65552 and 0x463 becomes
// 1123. Empty lists stay in the object as [], so a script finds the same keys in a quiet outcome,
// and the object ends with a line break.
TEST(HostReport, JsonHoldsEveryFieldInOneObject) {
  EXPECT_EQ(quillon::host::JsonReport(FailedLaunch()),
            "{\"result\":1,\"sheets\":[],\"launches\":[],"
            "\"messages\":[{\"window\":65552,\"message\":1123,\"wparam\":0,\"lparam\":0}],"
            "\"debug_output\":[\"File not found\\n\"]}\n");
  EXPECT_EQ(quillon::host::JsonReport(Quiet("ShareThisList")),
            "{\"result\":0,\"sheets\":[],\"launches\":[],\"messages\":[],\"debug_output\":[]}\n");
}

TEST(HostReport, JsonSheetsListTheirItemsInOrderAndAFailureOnlyWhenThereIsOne) {
  quillon::host::Outcome outcome = Quiet("ShareThisList");
  outcome.sheets = {HolidaySheet()};
  EXPECT_EQ(quillon::host::JsonReport(outcome),
            "{\"result\":0,\"sheets\":[{\"window\":65552,\"title\":\"Holiday \\\"24\\\"\",\"title_set\":true,"
            "\"description\":\"\",\"description_set\":false,\"items\":["
            "{\"name\":\"beach.jpg\",\"path\":\"Z:\\\\p\\\\beach.jpg\",\"kind\":\"file\"},"
            "{\"name\":\"Photos\",\"path\":\"Z:\\\\p\\\\Photos\",\"kind\":\"folder\"},"
            "{\"name\":\"odd\",\"path\":\"Z:\\\\p\\\\odd\",\"kind\":\"unknown\"}]}],"
            "\"launches\":[],\"messages\":[],\"debug_output\":[]}\n");

  quillon::sim::SheetRecord failed;
  failed.window = Window(7);
  failed.failure = "request failed: no items";
  outcome.sheets = {failed};
  // A sheet that failed before anything was set still has all its usual keys, with the failure
  // added after the items.
  EXPECT_EQ(quillon::host::JsonReport(outcome),
            "{\"result\":0,\"sheets\":[{\"window\":7,\"title\":\"\",\"title_set\":false,\"description\":\"\","
            "\"description_set\":false,\"items\":[],\"failure\":\"request failed: no items\"}],"
            "\"launches\":[],\"messages\":[],\"debug_output\":[]}\n");
}

// The second record sets only its file, which shows the defaults: no options and an empty list of
// neighbours.
TEST(HostReport, JsonLaunchesListTheNeighboursInOrder) {
  quillon::host::Outcome outcome = Quiet("LaunchImageViewer");
  quillon::sim::LaunchRecord plain;
  plain.file = u"Z:\\a.txt";
  outcome.launches = {PhotoLaunch(), plain};
  EXPECT_EQ(quillon::host::JsonReport(outcome),
            "{\"result\":0,\"sheets\":[],\"launches\":["
            "{\"file\":\"Z:\\\\p\\\\beach.jpg\",\"with_options\":true,\"neighbours\":[\"beach.jpg\",\"dunes.png\"]},"
            "{\"file\":\"Z:\\\\a.txt\",\"with_options\":false,\"neighbours\":[]}],"
            "\"messages\":[],\"debug_output\":[]}\n");
}

TEST(HostReport, JsonStringsEscapeWhatJsonRequires) {
  EXPECT_EQ(quillon::host::JsonString(u"a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(quillon::host::JsonString(u"\t\r\n\x01"), "\"\\t\\r\\n\\u0001\"");
  // Beyond ASCII the text goes out as UTF-8.
  EXPECT_EQ(quillon::host::JsonString(u"\u00e9\U0001F600"), "\"\xc3\xa9\xf0\x9f\x98\x80\"");
}

TEST(HostReport, ControlCharactersAreEscapedAndOtherTextKeptInBothReports) {
  quillon::host::Outcome outcome = Quiet("ShareThisList");
  quillon::sim::SheetRecord sheet;
  sheet.window = Window(1);
  sheet.titleSet = true;
  // The literal is split after \x01 because a hex escape takes every hex digit that follows:
  // joined to the c, it would be the single character 0x1c.
  sheet.title =
      u"a\tb\x01"
      u"c\x1f\x7f\r\n";
  sheet.items = {
      {u"\u00e9t\u00e9 \U0001F600.jpg", u"C:\\\"q\"\\\u00e9t\u00e9 \U0001F600.jpg", quillon::sim::ItemKind::File}};
  // A lone surrogate is no text: it goes out as U+FFFD.
  outcome.debugOutput = {u"x\xd800y\b\f"};
  outcome.sheets = {sheet};

  const std::string json = quillon::host::JsonReport(outcome);
  // 0x7f goes out as it is, since JSON requires escapes only for control characters below 0x20. It
  // stands in an ordinary literal between the raw ones because a raw literal would spell out the
  // backslash and digits.
  EXPECT_NE(json.find(R"("title":"a\tb\u0001c\u001f)"
                      "\x7f"
                      R"(\r\n")"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"name\":\"\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.jpg\","
                      "\"path\":\"C:\\\\\\\"q\\\"\\\\\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.jpg\""),
            std::string::npos)
      << json;
  // The bytes ef bf bd are U+FFFD in UTF-8, here in place of the lone surrogate.
  EXPECT_NE(json.find("\"debug_output\":[\"x\xef\xbf\xbdy\\b\\f\"]"), std::string::npos) << json;

  // For people the same escapes of control characters, and quotes, backslashes and
  // everything beyond ASCII as they are.
  const std::string people = quillon::host::PeopleReport(outcome);
  EXPECT_NE(people.find("  title \"a\\tb\\u0001c\\u001f\x7f\\r\\n\"\n"), std::string::npos) << people;
  EXPECT_NE(people.find("    file \xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.jpg at C:\\\"q\"\\\xc3\xa9t\xc3\xa9 "
                        "\xf0\x9f\x98\x80.jpg\n"),
            std::string::npos)
      << people;
  EXPECT_NE(people.find("debug output: x\xef\xbf\xbdy\\b\\f\n"), std::string::npos) << people;
}

// Here the window and message numbers are in hex, and the known message is also named. The line
// break in the debug text is shown as an escape, which keeps the entry on one line.
TEST(HostReport, PeopleSeeResultMessagesAndDebugOutput) {
  const std::string report = quillon::host::PeopleReport(FailedLaunch());
  EXPECT_NE(report.find("LaunchImageViewer returned 1"), std::string::npos) << report;
  EXPECT_NE(report.find("message 0x463 (LaunchFailureMessage) to window 0x10010"), std::string::npos) << report;
  EXPECT_NE(report.find("debug output: File not found\\n"), std::string::npos) << report;

  // Where JSON has empty lists, this report says in words that nothing happened.
  const std::string quiet = quillon::host::PeopleReport(Quiet("ShareThisList"));
  EXPECT_NE(quiet.find("no share sheet shown and nothing launched"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("no window messages"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("no debug output"), std::string::npos) << quiet;
}

TEST(HostReport, PeopleSeeWhatTheSheetShowedAndWhatWasLaunched) {
  quillon::host::Outcome outcome = Quiet("ShareThisList");
  outcome.sheets = {HolidaySheet()};
  outcome.sheets[0].failure = "request failed: E_FAIL";
  quillon::sim::LaunchRecord failing = PhotoLaunch();
  // Clearing the neighbours and setting neighboursFailure makes the report print both lines, that
  // there are none and why they could not be listed. The launch has a failure code of its own, and
  // its "launched" line is printed all the same.
  failing.neighbours.clear();
  // HRESULT is signed, so the cast makes this value negative; the report has to print it as the
  // unsigned 0x80070005.
  failing.neighboursFailure = static_cast<HRESULT>(0x80070005u);
  failing.failure = static_cast<HRESULT>(0x80004005u);
  outcome.launches = {PhotoLaunch(), failing};
  EXPECT_EQ(quillon::host::PeopleReport(outcome),
            "ShareThisList returned 0\n"
            "share sheet for window 0x10010\n"
            "  title \"Holiday \"24\"\"\n"
            "  no description\n"
            "  3 items\n"
            "    file beach.jpg at Z:\\p\\beach.jpg\n"
            "    folder Photos at Z:\\p\\Photos\n"
            "    unknown odd at Z:\\p\\odd\n"
            "  the sheet failed: request failed: E_FAIL\n"
            "launched Z:\\p\\beach.jpg with options\n"
            "  neighbours: beach.jpg, dunes.png\n"
            "launched Z:\\p\\beach.jpg with options\n"
            "  no neighbouring files to step through\n"
            "  the neighbouring files could not be listed: 0x80070005\n"
            "  the launch failed: 0x80004005\n"
            "no window messages\n"
            "no debug output\n");
}

}  // namespace
