// The baseline of a whole share: what a share makes the platform do, made directly on the
// simulation with no library in between. The window's sheet is bound once (its manager and
// a data-request handler); each share then looks the folder and every item up, keeps the
// items in a collection of the library's own type, shows the sheet and answers its data
// request with the title and the items, which the simulated sheet reads as it reads the
// library's.
#pragma once

#include <string>

#include "bench/share_scenario.h"
#include "platform/abi/datatransfer.h"

namespace quillon::bench {

class DirectShare {
 public:
  DirectShare(HWND window, std::u16string title);
  ~DirectShare();
  DirectShare(const DirectShare&) = delete;
  DirectShare& operator=(const DirectShare&) = delete;

  // Shares every item of the scenario; the number of items handed to the sheet. The sheet
  // reads them on a worker: sim::WaitUntilIdle waits for it.
  std::size_t Share(const ShareScenario& scenario);

 private:
  class RequestHandler;

  HWND window_;
  abi::IDataTransferManager* manager_ = nullptr;
  RequestHandler* handler_ = nullptr;
  abi::EventRegistrationToken token_{};
};

}  // namespace quillon::bench
