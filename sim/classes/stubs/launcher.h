// Stub bases of the Windows.System launcher interfaces the simulation implements, every
// slot in the order of its interface.
#pragma once

#include "platform/abi/launcher.h"
#include "sim/classes/stubs/stub_of.h"

namespace quillon::sim::classes {

// Answers the launcher slots that a simulated class does not write itself, for the options object
// and for the statics that start a launch. The options stubs keep no values, so a put followed by
// its get carries nothing across, and the statics stub never looks at the options it is given.
// Where a launch would return an operation, the failure comes back directly from the call. The
// StubOf entries let a class object pick these bases from its list of interfaces.
struct LauncherOptionsStub : abi::ILauncherOptions {
  // An emptied boolean reads as false, which is also a valid setting, so the HRESULT alone tells
  // the two apart.
  HRESULT QUILLON_STDCALL get_TreatAsUntrusted(abi::boolean* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_TreatAsUntrusted(abi::boolean) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_DisplayApplicationPicker(abi::boolean* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_DisplayApplicationPicker(abi::boolean) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_UI(abi::ILauncherUIOptions** value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL get_PreferredApplicationPackageFamilyName(abi::HSTRING* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_PreferredApplicationPackageFamilyName(abi::HSTRING) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL get_PreferredApplicationDisplayName(abi::HSTRING* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_PreferredApplicationDisplayName(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_FallbackUri(abi::IUriRuntimeClass** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_FallbackUri(abi::IUriRuntimeClass*) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_ContentType(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_ContentType(abi::HSTRING) noexcept override { return NotSimulated(); }
};
template <>
struct StubOf<abi::ILauncherOptions> {
  using type = LauncherOptionsStub;
};

// Derives from ILauncherOptions2 alone, not from LauncherOptionsStub. An options object that
// offers both interfaces must list both as faces, and a caller moves between them with
// QueryInterface.
struct LauncherOptions2Stub : abi::ILauncherOptions2 {
  HRESULT QUILLON_STDCALL get_TargetApplicationPackageFamilyName(abi::HSTRING* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_TargetApplicationPackageFamilyName(abi::HSTRING) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL get_NeighboringFilesQuery(abi::IStorageFileQueryResult** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_NeighboringFilesQuery(abi::IStorageFileQueryResult*) noexcept override {
    return NotSimulated();
  }
};
template <>
struct StubOf<abi::ILauncherOptions2> {
  using type = LauncherOptions2Stub;
};

struct LauncherStaticsStub : abi::ILauncherStatics {
  // No operation object exists after this call, so there is nothing to attach a completion handler
  // to. Callers must check the HRESULT first.
  HRESULT QUILLON_STDCALL LaunchFileAsync(abi::IStorageFile*, abi::LaunchOperation** operation) noexcept override {
    return NotSimulated(operation);
  }
  // Does not fall back to LaunchFileAsync. A class that simulates launching files has to override
  // both slots, or calls with options will still fail.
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
