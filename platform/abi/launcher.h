// Windows.System: the launcher and its options.
#pragma once

#include "platform/abi/search.h"

namespace abi {

struct ILauncherUIOptions;

struct ILauncherOptions : IInspectable {
  virtual HRESULT STDCALL get_TreatAsUntrusted(boolean* value) = 0;
  virtual HRESULT STDCALL put_TreatAsUntrusted(boolean value) = 0;
  virtual HRESULT STDCALL get_DisplayApplicationPicker(boolean* value) = 0;
  virtual HRESULT STDCALL put_DisplayApplicationPicker(boolean value) = 0;
  virtual HRESULT STDCALL get_UI(ILauncherUIOptions** value) = 0;
  virtual HRESULT STDCALL get_PreferredApplicationPackageFamilyName(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_PreferredApplicationPackageFamilyName(HSTRING value) = 0;
  virtual HRESULT STDCALL get_PreferredApplicationDisplayName(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_PreferredApplicationDisplayName(HSTRING value) = 0;
  virtual HRESULT STDCALL get_FallbackUri(IUriRuntimeClass** value) = 0;
  virtual HRESULT STDCALL put_FallbackUri(IUriRuntimeClass* value) = 0;
  virtual HRESULT STDCALL get_ContentType(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_ContentType(HSTRING value) = 0;
};

struct ILauncherOptions2 : IInspectable {
  virtual HRESULT STDCALL get_TargetApplicationPackageFamilyName(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_TargetApplicationPackageFamilyName(HSTRING value) = 0;
  virtual HRESULT STDCALL get_NeighboringFilesQuery(IStorageFileQueryResult** value) = 0;
  virtual HRESULT STDCALL put_NeighboringFilesQuery(IStorageFileQueryResult* value) = 0;
};

using LaunchOperation = IAsyncOperation<boolean>;

struct ILauncherStatics : IInspectable {
  virtual HRESULT STDCALL LaunchFileAsync(IStorageFile* file, LaunchOperation** operation) = 0;
  virtual HRESULT STDCALL LaunchFileWithOptionsAsync(IStorageFile* file, ILauncherOptions* options,
                                                     LaunchOperation** operation) = 0;
  virtual HRESULT STDCALL LaunchUriAsync(IUriRuntimeClass* uri, LaunchOperation** operation) = 0;
  virtual HRESULT STDCALL LaunchUriWithOptionsAsync(IUriRuntimeClass* uri, ILauncherOptions* options,
                                                    LaunchOperation** operation) = 0;
};

}  // namespace abi

ABI_DECLARE_IID(abi::ILauncherOptions, 0xBAFA21D8, 0xB071, 0x4CD8, 0x85, 0x3E, 0x34, 0x12, 0x03, 0xE5, 0x57, 0xD3);
ABI_DECLARE_IID(abi::ILauncherOptions2, 0x3BA08EB4, 0x6E40, 0x4DCE, 0xA1, 0xA3, 0x2F, 0x53, 0x95, 0x0A, 0xFB, 0x49);
ABI_DECLARE_IID(abi::ILauncherStatics, 0x277151C3, 0x9E3E, 0x42F6, 0x91, 0xA4, 0x5D, 0xFD, 0xEB, 0x23, 0x24, 0x51);
