/*
 * Wraps the runtime's string calls. A holder gives up its old handle before it takes a new one and
 * reports failure as false; references and comparisons have no failure result and raise instead.
 */
#include "platform/strings.h"

#include "platform/process.h"
#include "platform/runtime_api.h"
#include "platform/text.h"

namespace quillon::platform {

StringHolder::~StringHolder() {
  if (!ProcessIsTerminating()) Clear();
}

void StringHolder::Clear() noexcept {
  abi::HSTRING old = value_;
  value_ = nullptr;
  // Deleting a null handle does nothing, so clearing an empty holder is harmless.
  WindowsDeleteString(old);
}

bool StringHolder::Set(const WCHAR* text, UINT32 length) noexcept {
  // The text must not lie inside the string held, which is released before the copy is made.
  Clear();
  return abi::Succeeded(WindowsCreateString(text, length, &value_));
}

bool StringHolder::Set(const StringHolder& other) noexcept {
  // Setting a holder from itself would otherwise clear the source before duplicating it, leaving
  // both empty.
  if (value_ != nullptr && value_ == other.value_) return true;
  Clear();
  return abi::Succeeded(WindowsDuplicateString(other.value_, &value_));
}

StringReference::StringReference(const WCHAR* text, UINT32 length) noexcept {
  const HRESULT result = WindowsCreateStringReference(text, length, &header_, &value_);
  if (abi::Failed(result)) RaiseFatal(result);
}

StringReference StringReference::OverText(const WCHAR* text) noexcept {
  // A text longer than a runtime string can be: a reference that cannot be made.
  const std::optional<UINT32> length = TextLength(text);
  if (!length) RaiseFatal(E_INVALIDARG);
  // Built directly in the caller's object: the type cannot be copied, and the handle depends on
  // header_ staying where it is.
  return {text, *length};
}

// Negative when a sorts first, positive when b does; a null handle compares as the empty string.
INT32 CompareOrdinal(abi::HSTRING a, abi::HSTRING b) noexcept {
  INT32 order = 0;
  const HRESULT result = WindowsCompareStringOrdinal(a, b, &order);
  if (abi::Failed(result)) RaiseFatal(result);
  return order;
}

}  // namespace quillon::platform
