// QueryOptions: the folder depth and the application search filter of a file query; the
// rest of IQueryOptions is not implemented.
#include <mutex>
#include <new>

#include "sim/classes/class_object.h"
#include "sim/classes/private_face.h"
#include "sim/classes/query_settings.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"
#include "sim/core/text.h"

namespace quillon::sim::classes {

namespace {

// Guards one QuerySettings with a lock. The interface methods take their faults before they touch
// it; SettingsOf reaches the object through PrivateIid and copies the settings in one go, so depth
// and filter belong to the same moment.
class QueryOptionsObject final : public ClassObject<abi::IQueryOptions> {
 public:
  static constexpr GUID PrivateIid{0x5173C1A5, 0x0002, 0x4E51, {0x9D, 0x0F, 0x51, 0x4F, 0x50, 0x54, 0x53, 0x00}};

  explicit QueryOptionsObject(QuerySettings settings) noexcept
      : ClassObject("Windows.Storage.Search.QueryOptions"), settings_(std::move(settings)) {}

  QuerySettings Settings() {
    std::lock_guard guard(lock_);
    return settings_;
  }

  HRESULT QUILLON_STDCALL get_FolderDepth(abi::FolderDepth* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = abi::FolderDepth::Shallow;
    // The out value already holds Shallow here, so a failed get still leaves a defined depth
    // behind.
    if (const Fault fault = TakeFault("get_FolderDepth")) return fault.failure;
    std::lock_guard guard(lock_);
    *value = settings_.depth;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL put_FolderDepth(abi::FolderDepth value) noexcept override {
    if (const Fault fault = TakeFault("put_FolderDepth")) return fault.failure;
    // Refuses anything but the two known depths and leaves the stored one as it was.
    if (value != abi::FolderDepth::Shallow && value != abi::FolderDepth::Deep) return E_INVALIDARG;
    std::lock_guard guard(lock_);
    settings_.depth = value;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_ApplicationSearchFilter(abi::HSTRING* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_ApplicationSearchFilter")) return fault.failure;
    // Settings takes lock_ itself and lets go of it on return, so this method must not hold the
    // lock when calling it. The string is then made from the copy, outside the lock.
    return Guarded([&] { return MakeString(Settings().filter, value); });
  }
  HRESULT QUILLON_STDCALL put_ApplicationSearchFilter(abi::HSTRING value) noexcept override {
    if (const Fault fault = TakeFault("put_ApplicationSearchFilter")) return fault.failure;
    return Guarded([&] {
      // The text is copied before the lock is taken; if copying throws, the stored filter is
      // unchanged.
      std::u16string text = TextOf(value);
      std::lock_guard guard(lock_);
      settings_.filter = std::move(text);
      return S_OK;
    });
  }

 private:
  void* FindPrivateFace(REFIID riid) noexcept override {
    return abi::SameIid(riid, PrivateIid) ? static_cast<void*>(this) : nullptr;
  }

  std::mutex lock_;
  QuerySettings settings_;
};

}  // namespace

abi::IQueryOptions* NewQueryOptions(QuerySettings settings) noexcept {
  auto* made = new (std::nothrow) QueryOptionsObject(std::move(settings));
  return made == nullptr ? nullptr : made->DefaultFace();
}

// The simulation's own options are read without their getters, so faults set for those do not
// apply here. For any others, a failing getter gives nothing rather than half-filled settings, and
// so does an exception.
std::optional<QuerySettings> SettingsOf(abi::IQueryOptions* options) noexcept {
  try {
    if (const Ref<QueryOptionsObject> own = ImplementationOf<QueryOptionsObject>(options)) return own->Settings();
    QuerySettings settings;
    abi::HSTRING filter = nullptr;
    // The depth is read first, so a failure here returns before there is a string to delete.
    if (abi::Failed(options->get_FolderDepth(&settings.depth))) return std::nullopt;
    if (abi::Failed(options->get_ApplicationSearchFilter(&filter))) return std::nullopt;
    settings.filter = TextOf(filter);
    WindowsDeleteString(filter);
    return settings;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace quillon::sim::classes
