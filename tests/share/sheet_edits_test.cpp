// A sheet that edits the collection it was handed before it reads it, as the one who holds a
// vector may, in both builds (under Wine on the shipped DLL, whose own memory functions move
// the items along when one is removed or inserted): it reads its edits, every item in its
// place, whichever way the items had to move and however far their runs overlap.
#include <string>
#include <vector>

#include "tests/support/library_fixture.h"

namespace quillon::share_test {
namespace {

using Names = std::vector<std::u16string>;

class SheetEdits : public control::LibraryFixture, public testing::WithParamInterface<std::size_t> {
 protected:
  // The first count files of one folder, and the list that names them in order.
  void Listed(std::size_t count, std::u16string* list, Names* names) {
    for (std::size_t at = 0; at < count; ++at) {
      std::string name = "f";
      name += std::to_string(at);
      name += ".txt";
      Create({"e/" + name});
      const std::u16string unicodeName(name.begin(), name.end());
      if (at != 0) *list += u' ';
      *list += u"C:\\e\\";
      *list += unicodeName;
      names->push_back(unicodeName);
    }
  }
};

// The sheet removes the item at the middle, which moves the items after it down by one, and
// then inserts the last item at the front, which moves them all up by one, in the room the
// removal left.
TEST_P(SheetEdits, TheSheetReadsTheItemsAsItEditedThem) {
  std::u16string list;
  Names names;
  Listed(GetParam(), &list, &names);
  control::EditSharedItemsBeforeReading();
  ASSERT_EQ(Share(Window(), list), 1);
  control::PumpUntilIdle();

  Names edited = names;
  edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(edited.size() / 2));
  edited.insert(edited.begin(), edited.back());
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(control::NamesOf(sheets[0]), edited);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SheetEdits, testing::Values(std::size_t{3}, std::size_t{6}, std::size_t{17}),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return "Items" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace quillon::share_test
