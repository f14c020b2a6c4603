// A stub base per interface: each slot answers E_NOTIMPL (its out-parameter emptied), so
// that a simulated class writes only the slots it simulates. ClassObject derives from the
// stub of each face that has one (StubOf).
#pragma once

#include "platform/abi/launcher.h"
#include "platform/abi/storage.h"

namespace quillon::sim::classes {

// The face a class object derives from for an interface: the interface itself, or its stub.
template <class Interface>
struct StubOf {
  using type = Interface;
};

template <class Out>
HRESULT NotSimulated(Out** out) noexcept {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

struct StorageFileStaticsStub : abi::IStorageFileStatics {
  HRESULT QUILLON_STDCALL GetFileFromPathAsync(abi::HSTRING, abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL GetFileFromApplicationUriAsync(abi::IUriRuntimeClass*,
                                                         abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CreateStreamedFileAsync(abi::HSTRING, abi::IStreamedFileDataRequestedHandler*,
                                                  abi::IRandomAccessStreamReference*,
                                                  abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL ReplaceWithStreamedFileAsync(abi::IStorageFile*, abi::IStreamedFileDataRequestedHandler*,
                                                       abi::IRandomAccessStreamReference*,
                                                       abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL CreateStreamedFileFromUriAsync(abi::HSTRING, abi::IUriRuntimeClass*,
                                                         abi::IRandomAccessStreamReference*,
                                                         abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL ReplaceWithStreamedFileFromUriAsync(abi::IStorageFile*, abi::IUriRuntimeClass*,
                                                              abi::IRandomAccessStreamReference*,
                                                              abi::FileOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::IStorageFileStatics> {
  using type = StorageFileStaticsStub;
};

struct LauncherStaticsStub : abi::ILauncherStatics {
  HRESULT QUILLON_STDCALL LaunchFileAsync(abi::IStorageFile*, abi::LaunchOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL LaunchFileWithOptionsAsync(abi::IStorageFile*, abi::ILauncherOptions*,
                                                     abi::LaunchOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL LaunchUriAsync(abi::IUriRuntimeClass*, abi::LaunchOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  HRESULT QUILLON_STDCALL LaunchUriWithOptionsAsync(abi::IUriRuntimeClass*, abi::ILauncherOptions*,
                                                    abi::LaunchOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
};
template <>
struct StubOf<abi::ILauncherStatics> {
  using type = LauncherStaticsStub;
};

}  // namespace quillon::sim::classes
