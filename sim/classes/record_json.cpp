/*
 * Converts share-sheet and launch records to JSON and back. Reading goes through Fields, which
 * checks presence and type, so a malformed document yields no record instead of an exception from
 * a wrong type. The member names written by SheetJson and LaunchJson must match those read by
 * SheetFromJson and LaunchFromJson.
 */
#include "sim/classes/record_json.h"

#include <cstdint>
#include <limits>

#include "sim/core/text.h"

namespace quillon::sim {

namespace {

ItemKind KindNamed(const std::string& name) {
  if (name == "file") return ItemKind::File;
  if (name == "folder") return ItemKind::Folder;
  // An unfamiliar kind is not an error; "unknown", as KindName writes it, also comes back this
  // way.
  return ItemKind::Unknown;
}

Json TextJson(const std::u16string& text) { return Utf8(text); }

// Each member read into place; false when it is missing or of another type.
class Fields {
 public:
  // Keeps only a reference, so the JSON value must outlive this reader.
  explicit Fields(const Json& object) : object_(object) {}

  bool Text(const char* name, std::u16string& out) const {
    const Json* value = Find(name);
    if (value == nullptr || !value->is_string()) return false;
    out = Utf16(value->get_ref<const std::string&>());
    return true;
  }
  bool Flag(const char* name, bool& out) const {
    const Json* value = Find(name);
    if (value == nullptr || !value->is_boolean()) return false;
    out = value->get<bool>();
    return true;
  }
  // A window handle: a whole number from 0 to the largest pointer value.
  bool Handle(const char* name, HWND& out) const {
    const Json* value = Find(name);
    // Negative numbers and fractions such as 1.0 are refused by type, before any conversion.
    if (value == nullptr || !value->is_number_unsigned()) return false;
    const std::uint64_t number = value->get<std::uint64_t>();
    // Matters where pointers are 32 bits wide: 4294967296 would otherwise be cut to 0.
    if (number > std::numeric_limits<std::uintptr_t>::max()) return false;
    out = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(number));
    return true;
  }
  const Json* List(const char* name) const {
    const Json* value = Find(name);
    return value != nullptr && value->is_array() ? value : nullptr;
  }

 private:
  const Json* Find(const char* name) const {
    // A value that is not an object counts as having no members, so an item given as a plain
    // string is refused by ItemFromJson.
    if (!object_.is_object()) return nullptr;
    const auto member = object_.find(name);
    return member == object_.end() ? nullptr : &*member;
  }

  const Json& object_;
};

std::optional<SharedItem> ItemFromJson(const Json& json) {
  const Fields fields(json);
  SharedItem item;
  std::u16string kind;
  if (!fields.Text("name", item.name) || !fields.Text("path", item.path) || !fields.Text("kind", kind)) {
    return std::nullopt;
  }
  item.kind = KindNamed(Utf8(kind));
  return item;
}

}  // namespace

const char* KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::File:
      return "file";
    case ItemKind::Folder:
      return "folder";
    case ItemKind::Unknown:
      break;
  }
  return "unknown";
}

Json SheetJson(const SheetRecord& sheet) {
  // Made an array explicitly, since a default Json is null and SheetFromJson refuses a sheet whose
  // items are not an array.
  Json items = Json::array();
  for (const SharedItem& item : sheet.items) {
    items.push_back({{"name", TextJson(item.name)}, {"path", TextJson(item.path)}, {"kind", KindName(item.kind)}});
  }
  Json json = {{"window", reinterpret_cast<std::uintptr_t>(sheet.window)},
               {"title", TextJson(sheet.title)},
               {"title_set", sheet.titleSet},
               {"description", TextJson(sheet.description)},
               {"description_set", sheet.descriptionSet},
               {"items", std::move(items)}};
  // Left out when empty; SheetFromJson therefore treats it as optional.
  if (!sheet.failure.empty()) json["failure"] = sheet.failure;
  return json;
}

// Holds what was asked for, not how the launch ended: finished, cancelled, failure and result are
// not written, so LaunchFromJson leaves them at their defaults.
Json LaunchJson(const LaunchRecord& launch) {
  Json neighbours = Json::array();
  for (const std::u16string& name : launch.neighbours) neighbours.push_back(TextJson(name));
  return {{"file", TextJson(launch.file)}, {"with_options", launch.withOptions}, {"neighbours", std::move(neighbours)}};
}

std::optional<SheetRecord> SheetFromJson(const Json& json) {
  const Fields fields(json);
  SheetRecord sheet;
  const Json* items = fields.List("items");
  if (!fields.Handle("window", sheet.window) || !fields.Text("title", sheet.title) ||
      !fields.Flag("title_set", sheet.titleSet) || !fields.Text("description", sheet.description) ||
      !fields.Flag("description_set", sheet.descriptionSet) || items == nullptr) {
    return std::nullopt;
  }
  std::u16string failure;
  if (fields.Text("failure", failure)) sheet.failure = Utf8(failure);
  // One bad item refuses the whole sheet, so a caller never gets a shortened list.
  for (const Json& element : *items) {
    std::optional<SharedItem> item = ItemFromJson(element);
    if (!item) return std::nullopt;
    sheet.items.push_back(std::move(*item));
  }
  return sheet;
}

std::optional<LaunchRecord> LaunchFromJson(const Json& json) {
  const Fields fields(json);
  LaunchRecord launch;
  const Json* neighbours = fields.List("neighbours");
  if (!fields.Text("file", launch.file) || !fields.Flag("with_options", launch.withOptions) || neighbours == nullptr) {
    return std::nullopt;
  }
  for (const Json& name : *neighbours) {
    if (!name.is_string()) return std::nullopt;
    launch.neighbours.push_back(Utf16(name.get_ref<const std::string&>()));
  }
  return launch;
}

// Gives one compact line and keeps non-ASCII characters as they are. With the replace handler,
// invalid UTF-8 becomes U+FFFD; the default handler would throw.
std::string JsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace quillon::sim
