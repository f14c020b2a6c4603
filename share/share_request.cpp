#include "share/share_request.h"

#include <new>

#include "collection/storage_item_vector.h"
#include "platform/process.h"
#include "platform/text.h"
#include "share/path_list.h"

namespace quillon::share {

namespace {

// A new buffer of the text's length plus its terminator, filled with the text; null when
// memory runs out. The terminator is the copy's own: a host that writes into its string
// meanwhile may have overwritten the one it measured.
WCHAR* CopyText(PCWSTR text, UINT32 length) noexcept {
  WCHAR* copy = new (std::nothrow) WCHAR[std::size_t{length} + 1];
  if (copy == nullptr) return nullptr;
  std::char_traits<WCHAR>::copy(copy, text, length);
  copy[length] = 0;
  return copy;
}

// The same for a text not measured yet; null also when it is longer than a runtime string
// can be.
WCHAR* CopyText(PCWSTR text) noexcept {
  const std::optional<UINT32> length = platform::TextLength(text);
  return length ? CopyText(text, *length) : nullptr;
}

}  // namespace

ShareRequest* ShareRequest::Create(PCWSTR pathList, PCWSTR title, PCWSTR description) noexcept {
  ShareRequest* made = new (std::nothrow) ShareRequest();
  if (made == nullptr) return nullptr;
  // The list measured and its entries counted in one pass, then copied: room for every
  // entry the walk will read, so that the collection never grows (a growing array briefly
  // holds its old and its new copy).
  const ListMeasure list = MeasureList(pathList);
  const UINT32 expected = list.entries < UINT32(-1) ? static_cast<UINT32>(list.entries) : UINT32(-1);
  if (list.length && abi::Succeeded(collection::CreateStorageItemVector(made->shareItems_.Put(), expected))) {
    made->pathListCopy_ = CopyText(pathList, *list.length);
    made->shareTitle_ = CopyText(title);
    made->shareDescription_ = CopyText(description);
    if (made->pathListCopy_ != nullptr && made->shareTitle_ != nullptr && made->shareDescription_ != nullptr)
      return made;
  }
  made->Release();
  return nullptr;
}

ShareRequest::~ShareRequest() {
  delete[] pathListCopy_;
  delete[] shareTitle_;
  delete[] shareDescription_;
}

}  // namespace quillon::share

template class quillon::platform::Counted<quillon::share::ShareRequest>;
