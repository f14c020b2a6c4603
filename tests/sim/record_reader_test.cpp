// The provider's record read back: what the Windows host reports is what the provider
// wrote, down to escapes and item order, and a record of another shape is refused.
#include "sim/provider_client/record_reader.h"

#include <gtest/gtest.h>

#include "host/report.h"

namespace {

// The record is written by hand, not taken from JsonReport, so the reader is held to fixed text
// with uneven spacing, mixed escapes and unequal sheet and launch fields.
TEST(HostRecordReader, ReadsSheetsAndLaunchesAsTheProviderWritesThem) {
  const std::optional<quillon::sim::provider::PlatformRecord> record = quillon::sim::provider::ReadPlatformRecord(
      R"({"sheets":[{"window":65552,"title":"Hol\"i\\day","title_set":true,"description":"caf\u00e9 )"
      "\xc3\xa9\","
      R"("description_set":false,"items":[{"name":"b.jpg","path":"Z:\\p\\b.jpg","kind":"file"},)"
      R"({"name":"P","path":"Z:\\p\\P","kind":"folder"},{"name":"x","path":"x","kind":"other"}]}],)"
      R"( "launches" : [ {"file":"Z:\\p\\b.jpg","with_options":true,"neighbours":["a.png","b.jpg"]},)"
      R"({"file":"\ud83d\ude00","with_options":false,"neighbours":[]} ] })");
  // Stops the test here on a refusal, since the lines below dereference the optional.
  ASSERT_TRUE(record);

  // The sizes are asserted before any element is indexed, because reading past the end of a vector
  // is undefined.
  ASSERT_EQ(record->sheets.size(), 1u);
  const quillon::sim::SheetRecord& sheet = record->sheets[0];
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sheet.window), 65552u);
  EXPECT_EQ(sheet.title, u"Hol\"i\\day");
  EXPECT_TRUE(sheet.titleSet);
  EXPECT_EQ(sheet.description, u"caf\u00e9 \u00e9");
  EXPECT_FALSE(sheet.descriptionSet);
  ASSERT_EQ(sheet.items.size(), 3u);
  EXPECT_EQ(sheet.items[0].name, u"b.jpg");
  EXPECT_EQ(sheet.items[0].path, u"Z:\\p\\b.jpg");
  EXPECT_EQ(sheet.items[0].kind, quillon::sim::ItemKind::File);
  EXPECT_EQ(sheet.items[1].kind, quillon::sim::ItemKind::Folder);
  // A kind that is neither "file" nor "folder" does not refuse the record; the item is kept with
  // kind Unknown.
  EXPECT_EQ(sheet.items[2].kind, quillon::sim::ItemKind::Unknown);

  ASSERT_EQ(record->launches.size(), 2u);
  EXPECT_EQ(record->launches[0].file, u"Z:\\p\\b.jpg");
  EXPECT_TRUE(record->launches[0].withOptions);
  EXPECT_EQ(record->launches[0].neighbours, (std::vector<std::u16string>{u"a.png", u"b.jpg"}));
  EXPECT_EQ(record->launches[1].file, u"\U0001F600");
  EXPECT_FALSE(record->launches[1].withOptions);
  EXPECT_TRUE(record->launches[1].neighbours.empty());
}

// Goes from structures to JSON, back to structures and to JSON again, then compares the two texts.
// A value the reader loses or alters shows as a difference, but a field JsonReport leaves out
// cannot be noticed here.
TEST(HostRecordReader, WhatTheReportWritesReadsBackTheSame) {
  quillon::host::Outcome outcome;
  quillon::sim::SheetRecord sheet;
  // 4294967280 is above the largest signed 32-bit value, 2147483647, so passing the handle through
  // a signed 32-bit integer would change it.
  sheet.window = reinterpret_cast<HWND>(std::uintptr_t{0xFFFFFFF0u});
  // JSON does not allow a raw tab or the control character 1 inside a string, so both depend on
  // escaping.
  sheet.title = u"t\t\x01\u00e9";
  sheet.descriptionSet = true;
  sheet.description = u"d";
  sheet.items = {{u"a b", u"C:\\a b", quillon::sim::ItemKind::Folder}};
  sheet.failure = "data request failed";
  outcome.sheets = {sheet};
  quillon::sim::LaunchRecord launch;
  launch.file = u"C:\\x.png";
  launch.neighbours = {u"x.png"};
  outcome.launches = {launch};

  const std::string json = quillon::host::JsonReport(outcome);
  const std::optional<quillon::sim::provider::PlatformRecord> record = quillon::sim::provider::ReadPlatformRecord(json);
  ASSERT_TRUE(record) << json;
  // Only the two lists are carried over; the other members keep their defaults, as they do in
  // outcome, so they cannot make the texts differ.
  quillon::host::Outcome again;
  again.sheets = record->sheets;
  again.launches = record->launches;
  EXPECT_EQ(quillon::host::JsonReport(again), json);
}

TEST(HostRecordReader, RefusesARecordOfAnotherShape) {
  // Each entry stands for its own reason to refuse, such as a missing key, a wrong value type,
  // trailing text or a broken escape. A new entry should be valid in every other respect, or it
  // may be refused for something else. The window 99999999999999999999 exceeds even the 64-bit
  // maximum, about 1.8e19.
  const char* const refused[] = {
      "",
      "[]",
      R"({"sheets":[]})",
      R"({"sheets":[],"launches":[]} x)",
      R"({"sheets":[],"launches":[],})",
      R"({"sheets":[{"window":1,"title":"t","title_set":true,"description":"d","items":[]}],"launches":[]})",
      R"({"sheets":[{"window":"1","title":"t","title_set":true,"description":"d","description_set":true,)"
      R"("items":[]}],"launches":[]})",
      R"({"sheets":[],"launches":[{"file":"f","with_options":1,"neighbours":[]}]})",
      R"({"sheets":[],"launches":[{"file":"f","with_options":true,"neighbours":[1]}]})",
      R"({"sheets":[],"launches":[{"file":"f\q","with_options":true,"neighbours":[]}]})",
      R"({"sheets":[],"launches":[{"file":"f\u12","with_options":true,"neighbours":[]}]})",
      R"({"sheets":[],"launches":[{"file":"unterminated)",
      // A window handle is a whole number that fits a pointer.
      R"({"sheets":[{"window":99999999999999999999,"title":"t","title_set":true,"description":"d",)"
      R"("description_set":true,"items":[]}],"launches":[]})",
      R"({"sheets":[{"window":-1,"title":"t","title_set":true,"description":"d","description_set":true,)"
      R"("items":[]}],"launches":[]})",
      R"({"sheets":[{"window":1.5,"title":"t","title_set":true,"description":"d","description_set":true,)"
      R"("items":[]}],"launches":[]})",
  };
  for (const char* json : refused) {
    SCOPED_TRACE(json);
    // EXPECT lets the loop go on after a failure, so one run reports every entry wrongly accepted,
    // each named by its trace.
    EXPECT_FALSE(quillon::sim::provider::ReadPlatformRecord(json));
  }
  // Nesting beyond any record's depth is refused rather than followed.
  EXPECT_FALSE(quillon::sim::provider::ReadPlatformRecord(std::string(100000, '[')));
  // Fields it does not know are passed over.
  EXPECT_TRUE(quillon::sim::provider::ReadPlatformRecord(R"({"sheets":[],"launches":[],"later":{"x":[null,false]}})"));
}

}  // namespace
