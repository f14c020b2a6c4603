// The generic collection interfaces. Element is the ABI form of the element type
// (IStorageItem* for storage items).
#pragma once

#include "platform/abi/base.h"

namespace quillon::abi {

// Starts on the first element, not before it, so a loop tests get_HasCurrent, reads get_Current
// and then moves on. Over an empty collection get_HasCurrent gives false at once.
template <class Element>
struct IIterator : IInspectable {
  // Fails once the iterator has passed the last element.
  virtual HRESULT QUILLON_STDCALL get_Current(Element* current) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_HasCurrent(boolean* hasCurrent) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL MoveNext(boolean* hasCurrent) noexcept = 0;
  // actual may be lower than capacity, and only that many entries of items are filled. Interface
  // pointers among them carry references to release.
  virtual HRESULT QUILLON_STDCALL GetMany(UINT32 capacity, Element* items, UINT32* actual) noexcept = 0;
};

template <class Element>
struct IIterable : IInspectable {
  // Hands out a new iterator, which the caller releases.
  virtual HRESULT QUILLON_STDCALL First(IIterator<Element>** first) noexcept = 0;
};

template <class Element>
struct IVectorView : IInspectable {
  virtual HRESULT QUILLON_STDCALL GetAt(UINT32 index, Element* item) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Size(UINT32* size) noexcept = 0;
  // An absent value is reported through found, not through a failed HRESULT; index means something
  // only when found is true.
  virtual HRESULT QUILLON_STDCALL IndexOf(Element value, UINT32* index, boolean* found) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetMany(UINT32 startIndex, UINT32 capacity, Element* items,
                                          UINT32* actual) noexcept = 0;
};

// Not interchangeable with IVectorView, though the method names overlap: GetView takes slot 8
// here, which moves IndexOf to slot 9, whereas the view has IndexOf in slot 8.
template <class Element>
struct IVector : IInspectable {
  virtual HRESULT QUILLON_STDCALL GetAt(UINT32 index, Element* item) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL get_Size(UINT32* size) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetView(IVectorView<Element>** view) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL IndexOf(Element value, UINT32* index, boolean* found) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL SetAt(UINT32 index, Element item) noexcept = 0;
  // An index equal to the size is accepted and appends.
  virtual HRESULT QUILLON_STDCALL InsertAt(UINT32 index, Element item) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL RemoveAt(UINT32 index) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL Append(Element item) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL RemoveAtEnd() noexcept = 0;
  virtual HRESULT QUILLON_STDCALL Clear() noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetMany(UINT32 startIndex, UINT32 capacity, Element* items,
                                          UINT32* actual) noexcept = 0;
  // Drops the former contents and stores count elements from items in one call, in place of Clear
  // followed by repeated Append.
  virtual HRESULT QUILLON_STDCALL ReplaceAll(UINT32 count, Element* items) noexcept = 0;
};

}  // namespace quillon::abi
