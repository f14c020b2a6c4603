// Windows.ApplicationModel.DataTransfer: the share manager, its window interop, the data
// request and the data package.
#pragma once

#include "platform/abi/storage.h"

namespace abi {

struct IDataTransferManager;
struct IDataRequestedEventArgs;
struct IDataPackage;
struct IDataPackageView;
struct IDataPackagePropertySet;
struct IDataRequestDeferral;
struct ITargetApplicationChosenEventArgs;
struct IOperationCompletedEventArgs;
struct IDataProviderHandler;
struct IRandomAccessStreamReferenceMap;

enum DataPackageOperation : UINT32 { DataPackageOperationNone = 0, DataPackageOperationCopy = 1 };

using DataRequestedHandler = ITypedEventHandler<IDataTransferManager*, IDataRequestedEventArgs*>;

// A classic COM interface: its methods follow IUnknown directly.
struct IDataTransferManagerInterop : IUnknown {
  virtual HRESULT STDCALL GetForWindow(HWND appWindow, REFIID riid, void** dataTransferManager) = 0;
  virtual HRESULT STDCALL ShowShareUIForWindow(HWND appWindow) = 0;
};

struct IDataTransferManager : IInspectable {
  virtual HRESULT STDCALL add_DataRequested(DataRequestedHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDCALL remove_DataRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDCALL
  add_TargetApplicationChosen(ITypedEventHandler<IDataTransferManager*, ITargetApplicationChosenEventArgs*>* handler,
                              EventRegistrationToken* token) = 0;
  virtual HRESULT STDCALL remove_TargetApplicationChosen(EventRegistrationToken token) = 0;
};

struct IDataRequest : IInspectable {
  virtual HRESULT STDCALL get_Data(IDataPackage** value) = 0;
  virtual HRESULT STDCALL put_Data(IDataPackage* value) = 0;
  virtual HRESULT STDCALL get_Deadline(DateTime* value) = 0;
  virtual HRESULT STDCALL FailWithDisplayText(HSTRING value) = 0;
  virtual HRESULT STDCALL GetDeferral(IDataRequestDeferral** value) = 0;
};

struct IDataRequestedEventArgs : IInspectable {
  virtual HRESULT STDCALL get_Request(IDataRequest** value) = 0;
};

struct IDataPackagePropertySet : IInspectable {
  virtual HRESULT STDCALL get_Title(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_Title(HSTRING value) = 0;
  virtual HRESULT STDCALL get_Description(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_Description(HSTRING value) = 0;
  virtual HRESULT STDCALL get_Thumbnail(IRandomAccessStreamReference** value) = 0;
  virtual HRESULT STDCALL put_Thumbnail(IRandomAccessStreamReference* value) = 0;
  virtual HRESULT STDCALL get_FileTypes(IVector<HSTRING>** value) = 0;
  virtual HRESULT STDCALL get_ApplicationName(HSTRING* value) = 0;
  virtual HRESULT STDCALL put_ApplicationName(HSTRING value) = 0;
  virtual HRESULT STDCALL get_ApplicationListingUri(IUriRuntimeClass** value) = 0;
  virtual HRESULT STDCALL put_ApplicationListingUri(IUriRuntimeClass* value) = 0;
};

struct IDataPackage : IInspectable {
  virtual HRESULT STDCALL GetView(IDataPackageView** value) = 0;
  virtual HRESULT STDCALL get_Properties(IDataPackagePropertySet** value) = 0;
  virtual HRESULT STDCALL get_RequestedOperation(DataPackageOperation* value) = 0;
  virtual HRESULT STDCALL put_RequestedOperation(DataPackageOperation value) = 0;
  virtual HRESULT STDCALL add_OperationCompleted(
      ITypedEventHandler<IDataPackage*, IOperationCompletedEventArgs*>* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDCALL remove_OperationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDCALL add_Destroyed(ITypedEventHandler<IDataPackage*, IInspectable*>* handler,
                                        EventRegistrationToken* token) = 0;
  virtual HRESULT STDCALL remove_Destroyed(EventRegistrationToken token) = 0;
  virtual HRESULT STDCALL SetData(HSTRING formatId, IInspectable* value) = 0;
  virtual HRESULT STDCALL SetDataProvider(HSTRING formatId, IDataProviderHandler* delayRenderer) = 0;
  virtual HRESULT STDCALL SetText(HSTRING value) = 0;
  virtual HRESULT STDCALL SetUri(IUriRuntimeClass* value) = 0;
  virtual HRESULT STDCALL SetHtmlFormat(HSTRING value) = 0;
  virtual HRESULT STDCALL get_ResourceMap(IRandomAccessStreamReferenceMap** value) = 0;
  virtual HRESULT STDCALL SetRtf(HSTRING value) = 0;
  virtual HRESULT STDCALL SetBitmap(IRandomAccessStreamReference* value) = 0;
  virtual HRESULT STDCALL SetStorageItemsReadOnly(IIterable<IStorageItem*>* value) = 0;
  virtual HRESULT STDCALL SetStorageItems(IIterable<IStorageItem*>* value, boolean readOnly) = 0;
};

}  // namespace abi

ABI_DECLARE_IID(abi::IDataTransferManagerInterop, 0x3A3DCD6C, 0x3EAB, 0x43DC, 0xBC, 0xDE, 0x45, 0x67, 0x1C, 0xE8, 0x00,
                0xC8);
ABI_DECLARE_IID(abi::IDataTransferManager, 0xA5CAEE9B, 0x8708, 0x49D1, 0x8D, 0x36, 0x67, 0xD2, 0x5A, 0x8D, 0xA0, 0x0C);
ABI_DECLARE_IID(abi::IDataRequestedEventArgs, 0xCB8BA807, 0x6AC5, 0x43C9, 0x8A, 0xC5, 0x9B, 0xA2, 0x32, 0x16, 0x31,
                0x82);
ABI_DECLARE_IID(abi::IDataRequest, 0x4341AE3B, 0xFC12, 0x4E53, 0x8C, 0x02, 0xAC, 0x71, 0x4C, 0x41, 0x5A, 0x27);
ABI_DECLARE_IID(abi::IDataPackage, 0x61EBF5C7, 0xEFEA, 0x4346, 0x95, 0x54, 0x98, 0x1D, 0x7E, 0x19, 0x8F, 0xFE);
ABI_DECLARE_IID(abi::IDataPackagePropertySet, 0xCD1C93EB, 0x4C4C, 0x443A, 0xA8, 0xD3, 0xF5, 0xC2, 0x41, 0xE9, 0x16,
                0x89);
ABI_DECLARE_IID(abi::DataRequestedHandler, 0xEC6F9CC8, 0x46D0, 0x5E0E, 0xB4, 0xD2, 0x7D, 0x77, 0x73, 0xAE, 0x37, 0xA0);
