// Windows.ApplicationModel.DataTransfer: the share manager, its window interop, the data
// request and the data package.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::abi {

// Describes, as abstract structs, the platform interfaces through which a desktop window shares
// data. Control runs from the interop interface, which yields a manager for one window, to a
// handler added on that manager, and from the handler's arguments through the request to the
// package that receives the content. The structs hold no code or data: a call finds its target by
// position in the method table, so the order of the virtual methods is the contract, and
// inserting, removing or moving one redirects the calls behind it. The closing declarations tie
// interfaces to the IIDs used to ask for them.
struct IDataTransferManager;
struct IDataRequestedEventArgs;
struct IDataPackage;
// Gets no body in this header, so it can only be passed along as a pointer; calling even Release
// through it needs its definition first.
struct IDataPackageView;
struct IDataPackagePropertySet;
struct IDataRequestDeferral;
struct ITargetApplicationChosenEventArgs;
struct IOperationCompletedEventArgs;
struct IDataProviderHandler;
struct IRandomAccessStreamReferenceMap;

// The fixed underlying type keeps the 32-bit width the package's methods expect and lets a
// variable hold values without a name here, so code reading get_RequestedOperation must not assume
// one of these two.
enum DataPackageOperation : UINT32 { DataPackageOperationNone = 0, DataPackageOperationCopy = 1 };

using DataRequestedHandler = ITypedEventHandler<IDataTransferManager*, IDataRequestedEventArgs*>;

// A classic COM interface: its methods follow IUnknown directly.
struct IDataTransferManagerInterop : IUnknown {
  // The result is untyped, so riid must be the IID of the interface the pointer is declared as; a
  // mismatch compiles and then calls through the wrong method table. The reference returned
  // belongs to the caller.
  virtual HRESULT QUILLON_STDCALL GetForWindow(HWND appWindow, REFIID riid, void** dataTransferManager) noexcept = 0;
  // Attach the DataRequested handler to the same window's manager before this call, since showing
  // the share UI is what raises the event.
  virtual HRESULT QUILLON_STDCALL ShowShareUIForWindow(HWND appWindow) noexcept = 0;
};

struct IDataTransferManager : IInspectable {
  // The token is the only key to removal: remove_DataRequested takes it, not the handler pointer,
  // so it must be kept as long as the handler may need detaching.
  virtual HRESULT QUILLON_STDCALL add_DataRequested(DataRequestedHandler* handler,
                                                    EventRegistrationToken* token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL remove_DataRequested(EventRegistrationToken token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL
  add_TargetApplicationChosen(ITypedEventHandler<IDataTransferManager*, ITargetApplicationChosenEventArgs*>* handler,
                              EventRegistrationToken* token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL remove_TargetApplicationChosen(EventRegistrationToken token) noexcept = 0;
};

struct IDataRequest : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_Data(IDataPackage** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_Data(IDataPackage* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Deadline(DateTime* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL FailWithDisplayText(HSTRING value) noexcept = 0;
  // For content that is not ready when the handler returns: the request stays open until the
  // deferral is completed, still bound by the deadline.
  virtual HRESULT QUILLON_STDCALL GetDeferral(IDataRequestDeferral** value) noexcept = 0;
};

struct IDataRequestedEventArgs : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_Request(IDataRequest** value) noexcept = 0;
};

struct IDataPackagePropertySet : IInspectable {
  virtual HRESULT QUILLON_STDCALL get_Title(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_Title(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Description(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_Description(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Thumbnail(IRandomAccessStreamReference** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_Thumbnail(IRandomAccessStreamReference* value) noexcept = 0;
  // Has no put_ counterpart: file types are added through the vector returned.
  virtual HRESULT QUILLON_STDCALL get_FileTypes(IVector<HSTRING>** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_ApplicationName(HSTRING* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_ApplicationName(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_ApplicationListingUri(IUriRuntimeClass** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_ApplicationListingUri(IUriRuntimeClass* value) noexcept = 0;
};

struct IDataPackage : IInspectable {
  virtual HRESULT QUILLON_STDCALL GetView(IDataPackageView** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Properties(IDataPackagePropertySet** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_RequestedOperation(DataPackageOperation* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL put_RequestedOperation(DataPackageOperation value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL
  add_OperationCompleted(ITypedEventHandler<IDataPackage*, IOperationCompletedEventArgs*>* handler,
                         EventRegistrationToken* token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL remove_OperationCompleted(EventRegistrationToken token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL add_Destroyed(ITypedEventHandler<IDataPackage*, IInspectable*>* handler,
                                                EventRegistrationToken* token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL remove_Destroyed(EventRegistrationToken token) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetData(HSTRING formatId, IInspectable* value) noexcept = 0;
  // Registers a callback in place of a value, so the content is produced only when a target asks
  // for the format; the callback must therefore still work after the DataRequested handler has
  // returned.
  virtual HRESULT QUILLON_STDCALL SetDataProvider(HSTRING formatId, IDataProviderHandler* delayRenderer) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetText(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetUri(IUriRuntimeClass* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetHtmlFormat(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_ResourceMap(IRandomAccessStreamReferenceMap** value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetRtf(HSTRING value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetBitmap(IRandomAccessStreamReference* value) noexcept = 0;
  // Takes an iterable of IStorageItem pointers exactly. An iterable of IStorageFile pointers is
  // another interface with another IID, so a cast between the two is not valid.
  virtual HRESULT QUILLON_STDCALL SetStorageItemsReadOnly(IIterable<IStorageItem*>* value) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetStorageItems(IIterable<IStorageItem*>* value, boolean readOnly) noexcept = 0;
};

}  // namespace quillon::abi

// Stands outside the namespace because the macro specializes InterfaceId by its qualified name.
// The primary template has no definition, so IidOf for an interface without such a declaration
// fails to compile instead of yielding a wrong identity.
QUILLON_DECLARE_IID(quillon::abi::IDataTransferManagerInterop, 0x3A3DCD6C, 0x3EAB, 0x43DC, 0xBC, 0xDE, 0x45, 0x67, 0x1C,
                    0xE8, 0x00, 0xC8);
QUILLON_DECLARE_IID(quillon::abi::IDataTransferManager, 0xA5CAEE9B, 0x8708, 0x49D1, 0x8D, 0x36, 0x67, 0xD2, 0x5A, 0x8D,
                    0xA0, 0x0C);
QUILLON_DECLARE_IID(quillon::abi::IDataRequestedEventArgs, 0xCB8BA807, 0x6AC5, 0x43C9, 0x8A, 0xC5, 0x9B, 0xA2, 0x32,
                    0x16, 0x31, 0x82);
QUILLON_DECLARE_IID(quillon::abi::IDataRequest, 0x4341AE3B, 0xFC12, 0x4E53, 0x8C, 0x02, 0xAC, 0x71, 0x4C, 0x41, 0x5A,
                    0x27);
QUILLON_DECLARE_IID(quillon::abi::IDataPackage, 0x61EBF5C7, 0xEFEA, 0x4346, 0x95, 0x54, 0x98, 0x1D, 0x7E, 0x19, 0x8F,
                    0xFE);
QUILLON_DECLARE_IID(quillon::abi::IDataPackagePropertySet, 0xCD1C93EB, 0x4C4C, 0x443A, 0xA8, 0xD3, 0xF5, 0xC2, 0x41,
                    0xE9, 0x16, 0x89);
// The alias is needed here: written out, the handler type contains a comma, which the preprocessor
// would take as the end of the macro's first argument. The IID belongs to this pair of type
// arguments alone; a handler for other arguments needs its own.
QUILLON_DECLARE_IID(quillon::abi::DataRequestedHandler, 0xEC6F9CC8, 0x46D0, 0x5E0E, 0xB4, 0xD2, 0x7D, 0x77, 0x73, 0xAE,
                    0x37, 0xA0);
