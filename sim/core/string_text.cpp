// Apart from the converter, so that a program that only converts text (the Windows host)
// imports no runtime string function.
#include "platform/runtime_api.h"
#include "sim/core/text.h"

namespace quillon::sim {

std::u16string TextOf(abi::HSTRING string) {
  UINT32 length = 0;
  const WCHAR* text = WindowsGetStringRawBuffer(string, &length);
  if (text == nullptr || length == 0) return {};
  return {reinterpret_cast<const char16_t*>(text), length};
}

}  // namespace quillon::sim
