#include "tests/contract/operation_sources.h"

#include "platform/abi/storage.h"
#include "platform/result.h"
#include "platform/runtime_api.h"
#include "platform/strings.h"

namespace quillon::contract {

#if defined(_WIN32)
// Wine's speech synthesis, the one class of Wine 8 in reach whose method starts an
// operation of Wine's own. Only its first method is declared: SynthesizeTextToStreamAsync,
// whose result is the synthesized stream. It is declared outside the anonymous namespace:
// there the optimiser, seeing no class that implements it, takes the call for one that
// cannot happen.
struct ISpeechSynthesizer : abi::IInspectable {
  virtual HRESULT QUILLON_STDCALL SynthesizeTextToStreamAsync(abi::HSTRING text, Operation** operation) noexcept = 0;
};
#endif

namespace {

// A folder that exists in both builds: Z: is the root of the host's files natively, as
// it is under Wine.
constexpr const WCHAR* ExistingFolder = QUILLON_WIDE("Z:\\tmp");

HRESULT StartFolderLookup(Operation** operation) {
  *operation = nullptr;
  const platform::StringReference className(QUILLON_WIDE("Windows.Storage.StorageFolder"));
  abi::IStorageFolderStatics* statics = nullptr;
  QUILLON_RETURN_IF_FAILED(RoGetActivationFactory(className.Get(), abi::IidOf<abi::IStorageFolderStatics>,
                                                  reinterpret_cast<void**>(&statics)));
  const platform::StringReference path = platform::StringReference::OverText(ExistingFolder);
  abi::FolderOperation* lookup = nullptr;
  const HRESULT started = statics->GetFolderFromPathAsync(path.Get(), &lookup);
  statics->Release();
  *operation = reinterpret_cast<Operation*>(lookup);
  return started;
}

#if defined(_WIN32)
constexpr GUID SpeechSynthesizerIid{0xCE9F7C76, 0x97F4, 0x4CED, {0xAD, 0x68, 0xD5, 0x1C, 0x45, 0x8E, 0x45, 0xC6}};

HRESULT StartSpeechSynthesis(Operation** operation) {
  *operation = nullptr;
  const platform::StringReference className(QUILLON_WIDE("Windows.Media.SpeechSynthesis.SpeechSynthesizer"));
  abi::IInspectable* instance = nullptr;
  QUILLON_RETURN_IF_FAILED(RoActivateInstance(className.Get(), &instance));
  ISpeechSynthesizer* synthesizer = nullptr;
  const HRESULT viewed = instance->QueryInterface(SpeechSynthesizerIid, reinterpret_cast<void**>(&synthesizer));
  instance->Release();
  QUILLON_RETURN_IF_FAILED(viewed);
  const platform::StringReference text(QUILLON_WIDE("Hello"));
  const HRESULT started = synthesizer->SynthesizeTextToStreamAsync(text.Get(), operation);
  synthesizer->Release();
  return started;
}
#endif

}  // namespace

std::vector<OperationSource> OperationSources() {
  std::vector<OperationSource> sources{{"SimulatedFolderLookup", StartFolderLookup}};
#if defined(_WIN32)
  sources.push_back({"WineSpeechSynthesis", StartSpeechSynthesis});
#endif
  return sources;
}

}  // namespace quillon::contract
