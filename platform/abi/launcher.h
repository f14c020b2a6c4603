// Windows.System: the launcher and its options.
#pragma once

#include "platform/abi/search.h"

namespace quillon::abi {

// Never defined in this header; it is there so that get_UI can keep its place and signature.
struct ILauncherUIOptions;

// PrepareViewerLaunch activates a new options object for every launch, so what is set here does
// not carry over from one launch to the next.
struct ILauncherOptions : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_TreatAsUntrusted(boolean* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_TreatAsUntrusted(boolean value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_DisplayApplicationPicker(boolean* value) noexcept = 0;
  // When true, the user chooses the application instead of the default one being started.
  virtual HRESULT QUILLON_STDCALL put_DisplayApplicationPicker(boolean value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_UI(ILauncherUIOptions** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_PreferredApplicationPackageFamilyName(HSTRING* value) noexcept = 0;
  // A suggestion for the case where no installed application can open the content; naming the
  // application that must open it is the work of ILauncherOptions2.
  virtual HRESULT QUILLON_STDCALL put_PreferredApplicationPackageFamilyName(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_PreferredApplicationDisplayName(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_PreferredApplicationDisplayName(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_FallbackUri(IUriRuntimeClass** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_FallbackUri(IUriRuntimeClass* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_ContentType(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_ContentType(HSTRING value) noexcept = 0;
};

// Does not derive from ILauncherOptions: the same object implements both, and QueryInterface leads
// from one to the other. Its methods start again at slot 6, so a cast between the two pointers
// would call the wrong ones.
struct ILauncherOptions2 : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_TargetApplicationPackageFamilyName(HSTRING* value) noexcept = 0;
  // Binds the launch to this package family, so that the user's default application is not used.
  virtual HRESULT QUILLON_STDCALL put_TargetApplicationPackageFamilyName(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_NeighboringFilesQuery(IStorageFileQueryResult** value) noexcept = 0;
  // Gives the launched application the surrounding files, which lets a viewer step to the next or
  // previous picture. It has to be set before the launch call that takes these options.
  virtual HRESULT QUILLON_STDCALL put_NeighboringFilesQuery(IStorageFileQueryResult* value) noexcept = 0;
};

using LaunchOperation = IAsyncOperation<boolean>;

// An activation factory's interface: the methods are static in the platform's terms, so it is
// obtained by class name and no launcher object is created.
struct ILauncherStatics : IInspectable {
  virtual HRESULT QUILLON_STDCALL LaunchFileAsync(IStorageFile* file, LaunchOperation** operation) noexcept = 0;
  // Success here means that the launch was started. Whether an application opened the file is the
  // boolean that GetResults gives on completion, so false there is a failure even though each
  // HRESULT succeeded.
  virtual HRESULT QUILLON_STDCALL LaunchFileWithOptionsAsync(IStorageFile* file, ILauncherOptions* options,
                                                             LaunchOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL LaunchUriAsync(IUriRuntimeClass* uri, LaunchOperation** operation) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL LaunchUriWithOptionsAsync(IUriRuntimeClass* uri, ILauncherOptions* options,
                                                            LaunchOperation** operation) noexcept = 0;
};

}  // namespace quillon::abi

QUILLON_DECLARE_IID(quillon::abi::ILauncherOptions, 0xBAFA21D8, 0xB071, 0x4CD8, 0x85, 0x3E, 0x34, 0x12, 0x03, 0xE5,
                    0x57, 0xD3);
// Passed to QueryInterface on the options object to reach the target application and the
// neighbouring files.
QUILLON_DECLARE_IID(quillon::abi::ILauncherOptions2, 0x3BA08EB4, 0x6E40, 0x4DCE, 0xA1, 0xA3, 0x2F, 0x53, 0x95, 0x0A,
                    0xFB, 0x49);
QUILLON_DECLARE_IID(quillon::abi::ILauncherStatics, 0x277151C3, 0x9E3E, 0x42F6, 0x91, 0xA4, 0x5D, 0xFD, 0xEB, 0x23,
                    0x24, 0x51);
