// The path list reader over lists that end right before a page that cannot be read, as a
// host's list may: at odd addresses, where every unit straddles two lanes of the reader's
// aligned blocks, and at even ones, each end at every byte before the page end that puts it
// elsewhere in a block or a step of the measure. Every read, and the measure a share starts with, is checked against
// the model of the list's grammar.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fuzz/path_list_model.h"
#include "share/path_list.h"
#include "tests/support/guarded_pages.h"
#include "tests/support/shown_text.h"

namespace quillon::share {
namespace {

using BuildText = std::basic_string<WCHAR>;

// Lists of every shape the grammar has, cut to each length and ended by a unit of their own.
const std::u16string ListShapes[] = {
    u"Q:\\sub\\x.txt Q:\\sub\\y.txt Q:\\z\\w.txt",
    u"\"Q:\\My Files\\a b\" \"Q:\\c\\d e.txt\"Q:\\f g",
    u"\\\\srv\\share\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l",
    u"  Q:\\a  Q:\\b\"c Q:\\d\"Q:\\e   Q:\\ff  Q:\\g",
    // At an odd address an ASCII unit and a U+0100 after it put two zero bytes side by side.
    u"Q:\\x\u0100\u4E2D\\y\u0100 Q:\\\u4E2D\u0100\\a\u0100 \"\u0100\u4E2D\\b \u0100\" Q:\\c\u4E2D",
    // The measure and the scan compare a byte made of each unit: units whose low byte is a
    // space, a quote or a backslash, and units from 0x8000, are none of them.
    u"Q:\\\u015C\u0120\\\u8000 \"\u0122\u805C\\\uFF3C \uFF00\"Q:\\\u8020\u0100\\a\u8022 Q:\\\uFF3C\u015Cb\\c",
};
// An ASCII unit, one whose low byte is zero and one with both bytes set.
constexpr char16_t LastUnits[] = {u't', u'\u0100', u'\u4E2D'};
constexpr std::size_t MostUnits = 33;
// The terminator's end from the page end, to one step of the measure (64 bytes, four
// blocks) and a byte beyond.
constexpr std::size_t MostSlack = 65;

BuildText InBuildText(const std::u16string& text) { return {text.begin(), text.end()}; }

// What the reads and the measure of the list laid at list differ in from the model; empty
// when they agree. Positions are compared as offsets: the list's units are not read here.
std::string Disagreement(const WCHAR* list, const std::u16string& text) {
  std::ostringstream out;
  const std::vector<fuzz::ModelRead> expected = fuzz::ModelReads(text);
  std::size_t position = 0;
  std::size_t found = 0;
  for (const fuzz::ModelRead& model : expected) {
    const PathRead read = ReadNextPath(list, position);
    if (read.outcome != model.outcome) {
      out << "read from " << position << ": outcome " << static_cast<int>(read.outcome) << ", not "
          << static_cast<int>(model.outcome);
      return out.str();
    }
    if (model.outcome != PathOutcome::PathFound) break;
    ++found;
    const auto offset = [list](const WCHAR* at) { return static_cast<std::size_t>(at - list); };
    if (offset(read.folder.data()) != model.folderStart || read.folder.size() != model.folderLength ||
        offset(read.name.data()) != model.nameStart || read.name.size() != model.nameLength ||
        read.next != model.next) {
      out << "read from " << position << ": folder " << offset(read.folder.data()) << "+" << read.folder.size()
          << ", name " << offset(read.name.data()) << "+" << read.name.size() << ", next " << read.next
          << "; the model has " << model.folderStart << "+" << model.folderLength << ", " << model.nameStart << "+"
          << model.nameLength << ", " << model.next;
      return out.str();
    }
    position = read.next;
  }
  const ListMeasure measure = MeasureList(list);
  if (!measure.length || *measure.length != text.size() || measure.entries != found) {
    out << "measured " << (measure.length ? static_cast<long long>(*measure.length) : -1LL) << " units and "
        << measure.entries << " entries, not " << text.size() << " and " << found;
  }
  return out.str();
}

TEST(PathListAtThePageEnd, ReadsEveryListExactlyAtEveryAddress) {
  test_support::GuardedPages pages;
  std::size_t disagreements = 0;
  for (const std::u16string& shape : ListShapes) {
    ASSERT_GE(shape.size(), MostUnits - 1);
    for (std::size_t units = 1; units <= MostUnits; ++units) {
      for (const char16_t last : LastUnits) {
        const std::u16string text = shape.substr(0, units - 1) + last;
        const BuildText list = InBuildText(text);
        for (std::size_t slack = 0; slack <= MostSlack; ++slack) {
          // With no slack the terminator is the page's last unit: nothing follows it.
          for (const unsigned char after : {0x00, 0xFF}) {
            if (slack == 0 && after != 0x00) continue;
            const WCHAR* placed = pages.Place(list, slack, after);
            ASSERT_NE(placed, nullptr);
            const std::string disagreement = Disagreement(placed, text);
            if (disagreement.empty()) continue;
            ADD_FAILURE() << "the list \"" << test_support::Shown(text) << "\" (" << units << " units), ending "
                          << slack << " bytes before the page end, the bytes after it " << (after == 0 ? "00" : "FF")
                          << ": " << disagreement;
            if (++disagreements == 10) return;  // the first few tell the fault
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillon::share
