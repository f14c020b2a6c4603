// Every call a share reaches, failing in turn: the share sheet is shown only with the
// items that the failure leaves, and nothing is left behind.
#include <algorithm>
#include <map>

#include "tests/faults/fault_sweep.h"

namespace quillon::fault_sweep {
namespace {

// What one failing call costs a share.
enum class Effect {
  None,             // nothing: the share is as without the failure
  Refused,          // the binding or the share's own state could not be made: result 0
  WalkEnds,         // a folder could not be looked up: no sheet
  EntryLost,        // an item could not be looked up: its entry is missing
  SheetRefused,     // the sheet would not open
  RequestLost,      // the data request or its package could not be had: nothing set
  PropertiesLost,   // the property set could not be had: the items only
  TitleLost,        // the sheet has no title and so shows nothing
  DescriptionLost,  // the sheet has no description
  ItemsNotSet,      // the items could not be handed over
  ItemsUnreadable,  // the sheet could not enumerate the items it was handed
  Fatal,            // the library ends the process
};
struct Cost {
  Effect effect = Effect::None;
  std::size_t entry = 0;  // for EntryLost
};

// The roles of the calls whose failure the share's behaviour fixes by itself; the other
// calls (the library's allocations, runtime strings, the module pin) are judged by the
// calls around them.
std::optional<Cost> CostOfName(const std::string& name) {
  static const std::map<std::string, Effect, std::less<>> costs{
      {"RoGetActivationFactory:Windows.Storage.StorageFolder", Effect::Refused},
      {"RoGetActivationFactory:Windows.ApplicationModel.DataTransfer.DataTransferManager", Effect::Refused},
      {"GetForWindow", Effect::Refused},
      {"add_DataRequested", Effect::Refused},
      {"ShowShareUIForWindow", Effect::SheetRefused},
      {"get_Request", Effect::RequestLost},
      {"get_Data", Effect::RequestLost},
      {"get_Properties", Effect::PropertiesLost},
      {"put_Title", Effect::TitleLost},
      {"put_Description", Effect::DescriptionLost},
      {"SetStorageItemsReadOnly", Effect::ItemsNotSet},
      {"CoCreateFreeThreadedMarshaler", Effect::None},
      {"CoTaskMemAlloc", Effect::None},  // the interface list a consumer may ask for
      // A string reference that cannot be made is fatal by the library's own rule.
      {"WindowsCreateStringReference", Effect::Fatal},
  };
  const auto found = costs.find(name);
  if (found == costs.end()) return std::nullopt;
  return Cost{found->second};
}

class ShareOracle {
 public:
  ShareOracle(const Recording& recording, std::vector<std::u16string> entries)
      : recording_(recording), entries_(std::move(entries)) {
    // The lookups in the order started: a folder's failure ends the walk, an item's loses
    // its entry. Their completion (GetResults) and the attach of their handler
    // (put_Completed) come in the same order, one lookup at a time.
    std::size_t items = 0;
    for (const CallSite& site : recording.calls) {
      if (site.name == "GetFolderFromPathAsync") lookups_.push_back({Effect::WalkEnds});
      if (site.name == "GetItemAsync") lookups_.push_back({Effect::EntryLost, items++});
    }
  }

  std::optional<Cost> KnownCost(const CallSite& site) const {
    if (site.name == "GetFolderFromPathAsync" || site.name == "GetItemAsync" || site.name == "GetResults" ||
        site.name == "put_Completed") {
      return LookupOf(site);
    }
    return CostOfName(site.name);
  }

  Expectation operator()(const CallSite& site, control::FaultMode) const {
    Expectation expected;
    if (const std::optional<Cost> known = KnownCost(site)) {
      if (known->effect == Effect::Fatal) return {true, {}};
      expected.allowed.push_back(Apply(*known));
      return expected;
    }
    // A call of no role of its own: it costs nothing, or what failing a call beside it
    // costs (the one before, the one after), or, while an entry is being prepared, what a
    // failed lookup for it costs: the entry, or the walk.
    expected.allowed.push_back(Apply({}));
    // Calls that cost nothing say nothing about their neighbours.
    const auto costing = [&](std::size_t position) {
      std::optional<Cost> cost = KnownCost(recording_.calls[position]);
      return cost && cost->effect != Effect::None ? cost : std::nullopt;
    };
    std::optional<Cost> before, after, item;
    bool attaching = false;  // between a lookup's start and the attach of its handler
    for (std::size_t position = site.position; position-- > 0;) {
      if (!(before = costing(position))) continue;
      const std::string& name = recording_.calls[position].name;
      attaching = name == "GetFolderFromPathAsync" || name == "GetItemAsync";
      break;
    }
    for (std::size_t position = site.position + 1; position < recording_.calls.size(); ++position) {
      const CallSite& next = recording_.calls[position];
      const std::optional<Cost> cost = costing(position);
      if (!after) after = cost;
      if (next.name == "GetItemAsync") {
        item = cost;
        break;
      }
    }
    // After the data request, the sheet enumerates the items on its own.
    if (!after) after = Cost{Effect::ItemsUnreadable};
    if (attaching) item.reset();
    const std::optional<Cost> walk = item ? std::optional<Cost>(Cost{Effect::WalkEnds}) : std::nullopt;
    for (const std::optional<Cost>& cost : {before, after, item, walk}) {
      if (cost && cost->effect != Effect::Fatal) expected.allowed.push_back(Apply(*cost));
    }
    return expected;
  }

 private:
  Cost LookupOf(const CallSite& site) const {
    std::size_t index = site.occurrence - 1;
    if (site.name == "GetFolderFromPathAsync" || site.name == "GetItemAsync") {
      // The occurrence among lookups of its own kind, as an index among all lookups.
      unsigned seen = 0;
      for (index = 0; index < lookups_.size(); ++index) {
        const bool folder = lookups_[index].effect == Effect::WalkEnds;
        if (folder == (site.name == "GetFolderFromPathAsync") && ++seen == site.occurrence) break;
      }
    }
    return index < lookups_.size() ? lookups_[index] : Cost{Effect::None};
  }

  Outcome Apply(const Cost& cost) const {
    Outcome outcome = recording_.outcome;
    SheetSeen* sheet = outcome.sheets.empty() ? nullptr : &outcome.sheets.front();
    switch (cost.effect) {
      case Effect::None:
      case Effect::Fatal:
        break;
      case Effect::Refused:
        outcome.result = 0;
        outcome.sheets.clear();
        break;
      case Effect::WalkEnds:
      case Effect::SheetRefused:
        outcome.sheets.clear();
        break;
      case Effect::EntryLost:
        if (sheet == nullptr) break;
        std::erase(sheet->items, entries_[cost.entry]);
        if (sheet->items.empty()) outcome.sheets.clear();  // nothing collected: no sheet
        break;
      case Effect::RequestLost:
        *sheet = SheetSeen{};
        sheet->failed = true;
        break;
      case Effect::PropertiesLost:
        *sheet = SheetSeen{};
        sheet->itemsSet = true;  // without a title the sheet reads nothing
        sheet->failed = true;
        break;
      case Effect::TitleLost:
        sheet->titleSet = false;
        sheet->title.clear();
        sheet->items.clear();
        sheet->failed = true;
        break;
      case Effect::DescriptionLost:
        sheet->descriptionSet = false;
        sheet->description.clear();
        break;
      case Effect::ItemsNotSet:
        sheet->itemsSet = false;
        sheet->items.clear();
        sheet->failed = true;
        break;
      case Effect::ItemsUnreadable:
        sheet->items.clear();
        sheet->failed = true;
        break;
    }
    return outcome;
  }

  const Recording& recording_;
  std::vector<std::u16string> entries_;
  std::vector<Cost> lookups_;
};

const Export ThreeEntries = [](const test_support::LibraryModule& module) {
  return module.ShareThisList(ScenarioWindow(), u"C:\\A\\x.txt C:\\A\\y.txt C:\\B\\z.txt", u"Holiday", u"Three files");
};
constexpr char ThreeItems[] =
    "result 1; sheet (title \"Holiday\", description \"Three files\", items set) [ x.txt y.txt z.txt ]; 0 failure "
    "messages";

// Three entries in two folders: a folder looked up, reused, and another looked up; the
// binding of the share sheet, the walk, the data request and the sheet's enumeration.
TEST_F(FaultSweep, EveryCallOfAShareFailingInTurn) {
  Create({"A/x.txt", "A/y.txt", "B/z.txt"});
  const Recording recording = Record(ThreeEntries);
  ASSERT_EQ(Describe(recording.outcome), ThreeItems);
  const ShareOracle oracle(recording, {u"x.txt", u"y.txt", u"z.txt"});
  const Figures figures = Sweep("share", ThreeEntries, recording, {Schedule::Inline, Schedule::Late, Schedule::Racing},
                                [&](const CallSite& site, control::FaultMode mode) { return oracle(site, mode); });
  EXPECT_GT(figures.faultPoints, 0u);
}

// The same share with the data request raised later on the window's own thread, after the
// walk's last handler has returned.
TEST_F(FaultSweep, EveryCallOfAShareAnsweredOnTheWindowThreadFailingInTurn) {
  Create({"A/x.txt", "A/y.txt", "B/z.txt"});
  RaiseDataRequestsOn(SheetThread::Window);
  const Recording recording = Record(ThreeEntries);
  ASSERT_EQ(Describe(recording.outcome), ThreeItems);
  const ShareOracle oracle(recording, {u"x.txt", u"y.txt", u"z.txt"});
  const Figures figures = Sweep("share answered on the window thread", ThreeEntries, recording,
                                {Schedule::Inline, Schedule::Late, Schedule::Racing},
                                [&](const CallSite& site, control::FaultMode mode) { return oracle(site, mode); });
  EXPECT_GT(figures.faultPoints, 0u);
}

}  // namespace
}  // namespace quillon::fault_sweep
