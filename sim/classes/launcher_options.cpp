// LauncherOptions: ILauncherOptions by default, ILauncherOptions2 with the neighbouring
// files query by QueryInterface.
#include <mutex>
#include <new>

#include "sim/classes/class_object.h"
#include "sim/classes/launcher_options.h"
#include "sim/classes/private_face.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"

namespace quillon::sim::classes {

namespace {

// Keeps both flags and the neighbouring-files query behind one lock. Callers reach it through the
// two public interfaces, while NeighbouringFilesOf finds the object itself through PrivateIid and
// reads the query with Neighbours.
class LauncherOptionsObject final : public ClassObject<abi::ILauncherOptions, abi::ILauncherOptions2> {
 public:
  static constexpr GUID PrivateIid{0x5173C1A5, 0x0004, 0x4E51, {0x9D, 0x0F, 0x51, 0x4C, 0x4F, 0x50, 0x54, 0x53}};

  LauncherOptionsObject() noexcept : ClassObject("Windows.System.LauncherOptions") {}

  // "QueryInterface:ILauncherOptions2" can be failed: options without the second view.
  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override {
    // The interface and the out pointer are tested first, so requests for other interfaces never
    // reach TakeFault.
    if (abi::SameIid(riid, abi::IidOf<abi::ILauncherOptions2>) && object != nullptr &&
        TakeFault("QueryInterface:ILauncherOptions2")) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return ClassObject::QueryInterface(riid, object);
  }

  Ref<abi::IStorageFileQueryResult> Neighbours() {
    std::lock_guard guard(lock_);
    // The copy is made while the guard is still held, so a put on another thread cannot swap the
    // query halfway through.
    return neighbours_;
  }

  HRESULT QUILLON_STDCALL get_TreatAsUntrusted(abi::boolean* value) noexcept override {
    return GetFlag(treatAsUntrusted_, value);
  }
  HRESULT QUILLON_STDCALL put_TreatAsUntrusted(abi::boolean value) noexcept override {
    return PutFlag("put_TreatAsUntrusted", treatAsUntrusted_, value);
  }
  HRESULT QUILLON_STDCALL get_DisplayApplicationPicker(abi::boolean* value) noexcept override {
    return GetFlag(displayApplicationPicker_, value);
  }
  HRESULT QUILLON_STDCALL put_DisplayApplicationPicker(abi::boolean value) noexcept override {
    return PutFlag("put_DisplayApplicationPicker", displayApplicationPicker_, value);
  }

  HRESULT QUILLON_STDCALL get_NeighboringFilesQuery(abi::IStorageFileQueryResult** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_NeighboringFilesQuery")) return fault.failure;
    std::lock_guard guard(lock_);
    neighbours_.CopyTo(value);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL put_NeighboringFilesQuery(abi::IStorageFileQueryResult* value) noexcept override {
    if (const Fault fault = TakeFault("put_NeighboringFilesQuery")) return fault.failure;
    // Takes the new reference before the lock and, after the swap, carries the old one out of the
    // locked block. Releasing can run the query's own code, which must not happen under lock_, as
    // std::mutex is not recursive.
    Ref<abi::IStorageFileQueryResult> replaced;
    replaced.CopyFrom(value);
    {
      std::lock_guard guard(lock_);
      std::swap(neighbours_, replaced);
    }
    return S_OK;  // the old query is released outside the lock
  }

 private:
  // Answers with the address of the whole object, not of one of its interface bases, because
  // ImplementationOf casts the void pointer straight back to this class.
  void* FindPrivateFace(REFIID riid) noexcept override {
    return abi::SameIid(riid, PrivateIid) ? static_cast<void*>(this) : nullptr;
  }
  HRESULT GetFlag(const abi::boolean& flag, abi::boolean* value) {
    if (value == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *value = flag;
    return S_OK;
  }
  HRESULT PutFlag(const char* call, abi::boolean& flag, abi::boolean value) {
    if (const Fault fault = TakeFault(call)) return fault.failure;
    std::lock_guard guard(lock_);
    // Any non-zero value is stored as 1, so putting 5 reads back as 1.
    flag = value != 0;
    return S_OK;
  }

  std::mutex lock_;
  abi::boolean treatAsUntrusted_ = 0;
  abi::boolean displayApplicationPicker_ = 0;
  Ref<abi::IStorageFileQueryResult> neighbours_;
};

}  // namespace

abi::ILauncherOptions* NewLauncherOptions() noexcept {
  auto* made = new (std::nothrow) LauncherOptionsObject();
  return made == nullptr ? nullptr : made->DefaultFace();
}

// The simulation's own options are read directly, so faults set for get_NeighboringFilesQuery or
// for the second view do not touch this path. An empty result covers null options, options without
// the second interface, a failing getter and options that carry no query; the caller cannot tell
// these apart.
Ref<abi::IStorageFileQueryResult> NeighbouringFilesOf(abi::ILauncherOptions* options) noexcept {
  const Ref<LauncherOptionsObject> own = ImplementationOf<LauncherOptionsObject>(options);
  if (own) return own->Neighbours();
  // Foreign options: through their second face, if they have one.
  Ref<abi::ILauncherOptions2> face;
  if (options == nullptr || abi::Failed(options->QueryInterface(abi::IidOf<abi::ILauncherOptions2>, face.PutVoid()))) {
    return {};
  }
  Ref<abi::IStorageFileQueryResult> query;
  if (abi::Failed(face->get_NeighboringFilesQuery(query.Put()))) return {};
  return query;
}

}  // namespace quillon::sim::classes
