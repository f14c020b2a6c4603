// Stub bases of the Windows.ApplicationModel.DataTransfer interfaces the simulation
// implements, every slot in the order of its interface.
#pragma once

#include "platform/abi/datatransfer.h"
#include "sim/classes/stubs/stub_of.h"

namespace quillon::sim::classes {

// Supplies bodies for the share interfaces' slots, so that a class can be instantiated while it
// overrides just the ones it needs. A slot passes its out-parameter to NotSimulated, or nothing
// when it has none, and leaves its inputs unnamed because it never reads them. The stubs hold no
// state and do not call one another, so overriding one slot changes no other. StubOf maps an
// interface to its stub at compile time, which is how a class object finds its bases. The slots of
// IUnknown and IInspectable are not answered here and are left to the deriving class.
struct DataTransferManagerInteropStub : abi::IDataTransferManagerInterop {
  // The out-parameter is a void** because the caller's REFIID chooses its type. The stub does not
  // look at that id, so the answer is the same whichever interface is asked for.
  HRESULT QUILLON_STDCALL GetForWindow(HWND, REFIID, void** dataTransferManager) noexcept override {
    return NotSimulated(dataTransferManager);
  }
  HRESULT QUILLON_STDCALL ShowShareUIForWindow(HWND) noexcept override { return NotSimulated(); }
};
// The key is the interface type itself, not a pointer to it. The specialization has to be visible
// before StubOf is first used with this interface, so a class that names the face must include
// this header first.
template <>
struct StubOf<abi::IDataTransferManagerInterop> {
  using type = DataTransferManagerInteropStub;
};

struct DataTransferManagerStub : abi::IDataTransferManager {
  // The handler is neither referenced nor kept, so it will not be called through this slot. The
  // emptied token stands for no registration.
  HRESULT QUILLON_STDCALL add_DataRequested(abi::DataRequestedHandler*,
                                            abi::EventRegistrationToken* token) noexcept override {
    return NotSimulated(token);
  }
  // Override this together with add_DataRequested. If a class hands out tokens but keeps this
  // stub, its callers get a failure when they unregister and their handler stays in place.
  HRESULT QUILLON_STDCALL remove_DataRequested(abi::EventRegistrationToken) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL add_TargetApplicationChosen(
      abi::ITypedEventHandler<abi::IDataTransferManager*, abi::ITargetApplicationChosenEventArgs*>*,
      abi::EventRegistrationToken* token) noexcept override {
    return NotSimulated(token);
  }
  HRESULT QUILLON_STDCALL remove_TargetApplicationChosen(abi::EventRegistrationToken) noexcept override {
    return NotSimulated();
  }
};
template <>
struct StubOf<abi::IDataTransferManager> {
  using type = DataTransferManagerStub;
};

struct DataRequestedEventArgsStub : abi::IDataRequestedEventArgs {
  // No request is created, so the caller gets nothing to release and must test the HRESULT before
  // it uses the pointer.
  HRESULT QUILLON_STDCALL get_Request(abi::IDataRequest** value) noexcept override { return NotSimulated(value); }
};
template <>
struct StubOf<abi::IDataRequestedEventArgs> {
  using type = DataRequestedEventArgsStub;
};

struct DataRequestStub : abi::IDataRequest {
  HRESULT QUILLON_STDCALL get_Data(abi::IDataPackage** value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_Data(abi::IDataPackage*) noexcept override { return NotSimulated(); }
  // DateTime is a value and not an object, and an emptied one still reads as a point in time. Only
  // the HRESULT shows that there is no deadline.
  HRESULT QUILLON_STDCALL get_Deadline(abi::DateTime* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL FailWithDisplayText(abi::HSTRING) noexcept override { return NotSimulated(); }
  // A failure here means no deferral was taken, so the caller has none to complete.
  HRESULT QUILLON_STDCALL GetDeferral(abi::IDataRequestDeferral** value) noexcept override {
    return NotSimulated(value);
  }
};
template <>
struct StubOf<abi::IDataRequest> {
  using type = DataRequestStub;
};

struct DataPackagePropertySetStub : abi::IDataPackagePropertySet {
  HRESULT QUILLON_STDCALL get_Title(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  // The text is not stored, and get_Title would not see it. A class that simulates one of the two
  // slots usually needs the other as well, or a title that was accepted cannot be read back.
  HRESULT QUILLON_STDCALL put_Title(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_Description(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_Description(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_Thumbnail(abi::IRandomAccessStreamReference** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_Thumbnail(abi::IRandomAccessStreamReference*) noexcept override { return NotSimulated(); }
  // The interface has no put slot for this property: callers change the list through the vector
  // they receive. An override should therefore hand out a vector that the object keeps, not a
  // fresh copy.
  HRESULT QUILLON_STDCALL get_FileTypes(abi::IVector<abi::HSTRING>** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL get_ApplicationName(abi::HSTRING* value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL put_ApplicationName(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_ApplicationListingUri(abi::IUriRuntimeClass** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_ApplicationListingUri(abi::IUriRuntimeClass*) noexcept override { return NotSimulated(); }
};
template <>
struct StubOf<abi::IDataPackagePropertySet> {
  using type = DataPackagePropertySetStub;
};

struct DataPackageStub : abi::IDataPackage {
  HRESULT QUILLON_STDCALL GetView(abi::IDataPackageView** value) noexcept override { return NotSimulated(value); }
  HRESULT QUILLON_STDCALL get_Properties(abi::IDataPackagePropertySet** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL get_RequestedOperation(abi::DataPackageOperation* value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL put_RequestedOperation(abi::DataPackageOperation) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL
  add_OperationCompleted(abi::ITypedEventHandler<abi::IDataPackage*, abi::IOperationCompletedEventArgs*>*,
                         abi::EventRegistrationToken* token) noexcept override {
    return NotSimulated(token);
  }
  HRESULT QUILLON_STDCALL remove_OperationCompleted(abi::EventRegistrationToken) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL add_Destroyed(abi::ITypedEventHandler<abi::IDataPackage*, abi::IInspectable*>*,
                                        abi::EventRegistrationToken* token) noexcept override {
    return NotSimulated(token);
  }
  HRESULT QUILLON_STDCALL remove_Destroyed(abi::EventRegistrationToken) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL SetData(abi::HSTRING, abi::IInspectable*) noexcept override { return NotSimulated(); }
  // Independent of SetData: neither slot forwards to the other, so a class that simulates
  // immediate data still refuses delayed data until it overrides this one too.
  HRESULT QUILLON_STDCALL SetDataProvider(abi::HSTRING, abi::IDataProviderHandler*) noexcept override {
    return NotSimulated();
  }
  HRESULT QUILLON_STDCALL SetText(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL SetUri(abi::IUriRuntimeClass*) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL SetHtmlFormat(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL get_ResourceMap(abi::IRandomAccessStreamReferenceMap** value) noexcept override {
    return NotSimulated(value);
  }
  HRESULT QUILLON_STDCALL SetRtf(abi::HSTRING) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL SetBitmap(abi::IRandomAccessStreamReference*) noexcept override { return NotSimulated(); }
  HRESULT QUILLON_STDCALL SetStorageItemsReadOnly(abi::IIterable<abi::IStorageItem*>*) noexcept override {
    return NotSimulated();
  }
  // A separate slot from SetStorageItemsReadOnly, with the read-only choice as an argument.
  // Overriding one leaves the other answering E_NOTIMPL.
  HRESULT QUILLON_STDCALL SetStorageItems(abi::IIterable<abi::IStorageItem*>*, abi::boolean) noexcept override {
    return NotSimulated();
  }
};
template <>
struct StubOf<abi::IDataPackage> {
  using type = DataPackageStub;
};

}  // namespace quillon::sim::classes
