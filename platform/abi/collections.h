// The generic collection interfaces. Element is the ABI form of the element type
// (IStorageItem* for storage items).
#pragma once

#include "platform/abi/base.h"

namespace abi {

template <class Element>
struct IIterator : IInspectable {
  virtual HRESULT STDCALL get_Current(Element* current) = 0;
  virtual HRESULT STDCALL get_HasCurrent(boolean* hasCurrent) = 0;
  virtual HRESULT STDCALL MoveNext(boolean* hasCurrent) = 0;
  virtual HRESULT STDCALL GetMany(UINT32 capacity, Element* items, UINT32* actual) = 0;
};

template <class Element>
struct IIterable : IInspectable {
  virtual HRESULT STDCALL First(IIterator<Element>** first) = 0;
};

template <class Element>
struct IVectorView : IInspectable {
  virtual HRESULT STDCALL GetAt(UINT32 index, Element* item) = 0;
  virtual HRESULT STDCALL get_Size(UINT32* size) = 0;
  virtual HRESULT STDCALL IndexOf(Element value, UINT32* index, boolean* found) = 0;
  virtual HRESULT STDCALL GetMany(UINT32 startIndex, UINT32 capacity, Element* items, UINT32* actual) = 0;
};

template <class Element>
struct IVector : IInspectable {
  virtual HRESULT STDCALL GetAt(UINT32 index, Element* item) = 0;
  virtual HRESULT STDCALL get_Size(UINT32* size) = 0;
  virtual HRESULT STDCALL GetView(IVectorView<Element>** view) = 0;
  virtual HRESULT STDCALL IndexOf(Element value, UINT32* index, boolean* found) = 0;
  virtual HRESULT STDCALL SetAt(UINT32 index, Element item) = 0;
  virtual HRESULT STDCALL InsertAt(UINT32 index, Element item) = 0;
  virtual HRESULT STDCALL RemoveAt(UINT32 index) = 0;
  virtual HRESULT STDCALL Append(Element item) = 0;
  virtual HRESULT STDCALL RemoveAtEnd() = 0;
  virtual HRESULT STDCALL Clear() = 0;
  virtual HRESULT STDCALL GetMany(UINT32 startIndex, UINT32 capacity, Element* items, UINT32* actual) = 0;
  virtual HRESULT STDCALL ReplaceAll(UINT32 count, Element* items) = 0;
};

}  // namespace abi
