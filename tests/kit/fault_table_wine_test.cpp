// The tables of docs/testing-a-host.md that say what each fault does to what a host sees, run
// row by row on the shipped DLL under Wine through the kit's provider: each row's faults
// armed as its first cell names them, the export called as the table's scenario says, and
// what the host then sees, in the words of the outcome tables (tests/support/shown_text.h),
// compared with each of the other cells. A row is its own case, on a copy of the DLL of its
// own, so that a row's first share is the first share of a process as a host's is.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/support/library_fixture.h"
#include "tests/support/shown_text.h"

namespace quillon::kit {
namespace {

// What the host sees that a row's faults are armed for.
enum class Run {
  First,            // the first call of the export in a process
  LaterSameWindow,  // a call after one that succeeded, to the same window
  LaterNewWindow,   // a call after one that succeeded, to a window not shared to before
};

// One fault of a row: the occurrence-th call of the name from the call of the export on,
// failing at once or through its operation, or completing as planned.
struct Arming {
  std::string name;
  unsigned occurrence = 1;
  enum { AtOnce, ThroughOperation, CompletesWithFalse, Cancelled } how = AtOnce;
};

struct Cell {
  bool launch = false;  // a row of the launch table, else of the share table
  std::string faults;   // as the row's first cell says them
  std::vector<Arming> armings;
  Run run = Run::First;
  std::string runName;
  std::string expected;  // empty: the cell could not be read
  std::string problem;   // what could not be read
};

// A case's name in gtest's output: the row's faults and the column.
void PrintTo(const Cell& cell, std::ostream* out) { *out << cell.faults << ", " << cell.runName; }

constexpr char Section[] = "## What each fault does to what a host sees";

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> CellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t at = 1; at < line.size(); ++at) {
    if (line[at] != '|') {
      cell += line[at];
      continue;
    }
    cells.push_back(Trimmed(cell));
    cell.clear();
  }
  return cells;
}

// "`GetItemAsync` #2 through its operation and `LaunchFileAsync`": each name in its code
// span, with what follows it up to the next name.
bool ReadFaults(const std::string& text, std::vector<Arming>& armings) {
  static const std::regex clause(R"(`([^`]+)`( #([0-9]+))?( through its operation| completes with false| cancelled)?)");
  std::string rest = text;
  std::smatch match;
  bool first = true;
  while (!rest.empty()) {
    if (!first) {
      if (rest.rfind(" and ", 0) != 0) return false;
      rest = rest.substr(5);
    }
    if (!std::regex_search(rest, match, clause) || match.position(0) != 0) return false;
    Arming arming;
    arming.name = match[1].str();
    if (match[3].matched) arming.occurrence = static_cast<unsigned>(std::stoul(match[3].str()));
    const std::string how = match[4].str();
    if (how == " through its operation") arming.how = Arming::ThroughOperation;
    if (how == " completes with false") arming.how = Arming::CompletesWithFalse;
    if (how == " cancelled") arming.how = Arming::Cancelled;
    armings.push_back(arming);
    rest = match.suffix().str();
    first = false;
  }
  return !armings.empty();
}

bool RunOfColumn(const std::string& header, Run& run) {
  if (header == "first share of a process" || header == "first launch of a process") {
    run = Run::First;
  } else if (header == "a later share, same window" || header == "a later launch") {
    run = Run::LaterSameWindow;
  } else if (header == "a later share, another window") {
    run = Run::LaterNewWindow;
  } else {
    return false;
  }
  return true;
}

// Every cell of the section's tables, each column after the first a case; a cell that
// cannot be read is a case that fails, saying why.
std::vector<Cell> TableCells() {
  std::ifstream file(QUILLON_KIT_DOC);
  std::vector<Cell> cells;
  std::string line;
  bool inSection = false;
  std::vector<std::string> header;
  bool launch = false;
  while (std::getline(file, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == Section;
    if (!inSection) continue;
    if (line.rfind("|", 0) != 0) {
      header.clear();
      continue;
    }
    const std::vector<std::string> row = CellsOf(line);
    if (header.empty()) {
      header = row;
      launch = row.size() > 1 && row[1].find("launch") != std::string::npos;
      continue;
    }
    // The separator row, and the rows of another section's kind of table.
    if (row.empty() || row[0].rfind("---", 0) == 0 || header[0] != "fault") continue;
    std::string previous;
    for (std::size_t column = 1; column < header.size(); ++column) {
      Cell cell;
      cell.launch = launch;
      cell.faults = row[0];
      cell.runName = header[column];
      const std::string text = column < row.size() ? row[column] : "";
      if (!ReadFaults(row[0], cell.armings)) cell.problem = "faults not read: " + row[0];
      if (!RunOfColumn(cell.runName, cell.run)) cell.problem = "column not known: " + cell.runName;
      if (text == "the same") {
        cell.expected = previous;
      } else if (text.size() > 2 && text.front() == '`' && text.back() == '`') {
        cell.expected = text.substr(1, text.size() - 2);
      } else {
        cell.problem = "outcome not read: " + text;
      }
      previous = cell.expected;
      cells.push_back(cell);
    }
  }
  return cells;
}

const std::vector<Cell>& Cells() {
  static const std::vector<Cell> cells = TableCells();
  return cells;
}

constexpr HRESULT Failure = static_cast<HRESULT>(0x80070005u);  // E_ACCESSDENIED

class FaultTableCell : public control::LibraryFixture, public testing::WithParamInterface<Cell> {
 protected:
  void Arm() {
    for (const Arming& arming : GetParam().armings) {
      const unsigned occurrence = control::CallCount(arming.name) + arming.occurrence;
      switch (arming.how) {
        case Arming::AtOnce:
          control::FailCall(arming.name, occurrence, Failure);
          break;
        case Arming::ThroughOperation:
          control::FailCall(arming.name, occurrence, Failure, control::FaultMode::ThroughOperation);
          break;
        case Arming::CompletesWithFalse:
          control::PlanCompletion(arming.name, occurrence, {.launchResult = false});
          break;
        case Arming::Cancelled:
          control::PlanCompletion(arming.name, occurrence, {.cancel = true});
          break;
      }
    }
  }

  // The table's share: two photos of one folder, with a title and a description.
  int ShareTwoPhotos(HWND window) { return Share(window, u"C:\\d\\a.jpg C:\\d\\b.jpg", u"Holiday", u"Two photos"); }
  // The table's launch: a photo, its folder's photos its neighbours.
  int LaunchAPhoto() { return Launch(Window(), u"C:\\Photos\\b.jpg", L"\".jpg\" OR \".png\""); }

  // What the host saw of the export's call, from the records' counts at before on.
  std::string Seen(int result, HWND window, std::size_t sheetsBefore, std::size_t launchesBefore,
                   std::size_t messagesBefore) {
    test_support::OutcomeText text(result);
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    for (std::size_t index = sheetsBefore; index < sheets.size(); ++index) {
      const control::SheetRecord& sheet = sheets[index];
      EXPECT_EQ(sheet.window, window);
      text.Sheet(sheet.titleSet, sheet.title, sheet.descriptionSet, sheet.description, std::nullopt,
                 control::NamesOf(sheet), !sheet.failure.empty());
    }
    if (!GetParam().launch) return text.Text();
    const std::vector<control::LaunchRecord> launches = control::Launches();
    for (std::size_t index = launchesBefore; index < launches.size(); ++index) {
      text.Launch(launches[index].withOptions, launches[index].neighbours, launches[index].failure < 0);
    }
    std::size_t failureMessages = 0;
    const std::vector<control::Message> messages = Messages();
    for (std::size_t index = messagesBefore; index < messages.size(); ++index) {
      if (messages[index].message == launch::LaunchFailureMessage) ++failureMessages;
    }
    text.FailureMessages(failureMessages);
    if (!control::DebugOutput().empty()) text.FileNotFound();
    return text.Text();
  }
};

TEST_P(FaultTableCell, IsWhatTheHostSees) {
  const Cell& cell = GetParam();
  ASSERT_EQ(cell.problem, "");
  Create({"d/a.jpg", "d/b.jpg", "Photos/b.jpg", "Photos/a.png", "Photos/notes.txt"});
  std::unique_ptr<control::TestWindow> otherWindow;
  HWND window = Window();
  if (cell.run != Run::First) {
    // What the host saw of the call before, without a fault.
    if (cell.launch) {
      ASSERT_EQ(LaunchAPhoto(), 1);
      control::PumpUntilIdle();
      ASSERT_EQ(control::Launches().size(), 1u);
    } else {
      ASSERT_EQ(ShareTwoPhotos(window), 1);
      control::PumpUntilIdle();
      ASSERT_EQ(control::Sheets().size(), 1u);
    }
    ASSERT_TRUE(Messages().empty());
    ASSERT_TRUE(control::DebugOutput().empty());
    if (cell.run == Run::LaterNewWindow) {
      otherWindow = std::make_unique<control::TestWindow>();
      window = otherWindow->Handle();
    }
  }
  const std::size_t sheetsBefore = control::Sheets().size();
  const std::size_t launchesBefore = control::Launches().size();
  const std::size_t messagesBefore = Messages().size();
  Arm();
  const int result = cell.launch ? LaunchAPhoto() : ShareTwoPhotos(window);
  control::PumpUntilIdle();
  EXPECT_EQ(Seen(result, window, sheetsBefore, launchesBefore, messagesBefore), cell.expected)
      << cell.faults << ", " << cell.runName;
}

std::string CaseName(const testing::TestParamInfo<Cell>& info) {
  std::string name = std::string(info.param.launch ? "Launch_" : "Share_") + info.param.faults + "_" +
                     info.param.runName + "_" + std::to_string(info.index);
  for (char& character : name) {
    if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultTableCell, testing::ValuesIn(Cells()), CaseName);

// The tables were found, with the rows that a host needs most.
TEST(FaultTable, HoldsBothTablesAndTheWaysToAZero) {
  std::size_t shares = 0;
  std::size_t launches = 0;
  bool shareReturnsZero = false;
  for (const Cell& cell : Cells()) {
    (cell.launch ? launches : shares) += 1;
    shareReturnsZero = shareReturnsZero || (!cell.launch && cell.expected.rfind("result 0", 0) == 0);
  }
  EXPECT_GT(shares, 0u) << "no share table in " << QUILLON_KIT_DOC;
  EXPECT_GT(launches, 0u) << "no launch table in " << QUILLON_KIT_DOC;
  EXPECT_TRUE(shareReturnsZero) << "no row says how ShareThisList returns 0";
}

}  // namespace
}  // namespace quillon::kit
