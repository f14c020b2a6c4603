/*
 * Parses a JSON text into a tree of values, then copies that tree into typed sheet and launch
 * records. The parser walks the text once with a single shared position, descending recursively
 * through objects and arrays. Field lookups then check each value's type while the records are
 * built. Failure travels upwards as an empty optional, so a syntax error, a missing required field
 * or one bad list element yields no record at all rather than a partial one.
 */
#include "host/record_reader.h"

#include <cstdint>
#include <string>
#include <utility>

#include "sim/core/text.h"

namespace quillon::host {

namespace {

// Just enough JSON for the record: no fractions or signs in numbers, which it never has.
struct Value {
  // The type says which of the fields below holds the content; the others keep their defaults.
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::uint64_t number = 0;
  std::u16string text;
  std::vector<Value> elements;
  std::vector<std::pair<std::string, Value>> members;

  // A linear search in document order, so with duplicate keys the first one wins. The pointer
  // refers into this value and lasts only while its members stay unchanged.
  const Value* Member(std::string_view name) const {
    for (const auto& [key, value] : members) {
      if (key == name) return &value;
    }
    return nullptr;
  }
};

class Reader {
 public:
  // Keeps a view only, so the text must outlive the reader; the values it returns own their
  // strings.
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document() {
    std::optional<Value> value = Read(0);
    SkipSpace();
    // Only white space may follow the outermost value: "{} x" is refused.
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  // Bounds the recursion, and so the stack that nested input can use. The outermost value has
  // depth 0, so 33 nested arrays are read and a 34th is refused.
  static constexpr int MaxDepth = 32;

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // A mismatch consumes only white space, so a caller can try ',' first and then the closing
  // bracket at the same place.
  bool Take(char expected) {
    SkipSpace();
    if (at_ == text_.size() || text_[at_] != expected) return false;
    ++at_;
    return true;
  }

  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<Value> Read(int depth) {
    if (depth > MaxDepth) return std::nullopt;
    SkipSpace();
    // Every branch below relies on there being a first character to choose by.
    if (at_ == text_.size()) return std::nullopt;
    Value value;
    const char first = text_[at_];
    if (first == '{') {
      value.type = Value::Type::Object;
      if (!ReadMembers(value, depth)) return std::nullopt;
    } else if (first == '[') {
      value.type = Value::Type::Array;
      if (!ReadElements(value, depth)) return std::nullopt;
    } else if (first == '"') {
      value.type = Value::Type::String;
      if (!ReadString(value.text)) return std::nullopt;
    } else if (first >= '0' && first <= '9') {
      value.type = Value::Type::Number;
      if (!ReadNumber(value.number)) return std::nullopt;
    } else if (TakeWord("true") || TakeWord("false")) {
      value.type = Value::Type::Boolean;
      // One of the two words has matched, so its first letter tells which.
      value.boolean = first == 't';
    } else if (!TakeWord("null")) {
      return std::nullopt;
    }
    return value;
  }

  // Entered with the position on the opening brace, which is stepped over unchecked.
  bool ReadMembers(Value& object, int depth) {
    ++at_;
    if (Take('}')) return true;
    do {
      SkipSpace();
      std::u16string key;
      // A key is required after each comma too, so {"a":1,} is refused.
      if (at_ == text_.size() || text_[at_] != '"' || !ReadString(key) || !Take(':')) return false;
      std::optional<Value> value = Read(depth + 1);
      if (!value) return false;
      object.members.emplace_back(sim::Utf8(key), std::move(*value));
    } while (Take(','));
    return Take('}');
  }

  // Entered on the opening bracket. After a comma another value must follow, so [1,] fails in
  // Read.
  bool ReadElements(Value& array, int depth) {
    ++at_;
    if (Take(']')) return true;
    do {
      std::optional<Value> value = Read(depth + 1);
      if (!value) return false;
      array.elements.push_back(std::move(*value));
    } while (Take(','));
    return Take(']');
  }

  bool ReadNumber(std::uint64_t& number) {
    number = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      const auto digit = static_cast<std::uint64_t>(text_[at_++] - '0');
      // Tests before multiplying, since unsigned arithmetic would wrap silently. With number at
      // 1844674407370955161, a final 5 gives exactly UINT64_MAX and passes, while a 6 lowers the
      // limit to 1844674407370955160 and is refused.
      if (number > (UINT64_MAX - digit) / 10) return false;
      number = number * 10 + digit;
    }
    return true;
  }

  bool ReadHex4(char16_t& unit) {
    // The position never exceeds the size, so the subtraction cannot wrap.
    if (text_.size() - at_ < 4) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      // Shifts the earlier digits up by one hex place: 00e9 goes 0, 0, 14, then 14 * 16 + 9 = 233.
      unit = static_cast<char16_t>(unit * 16 + digit);
    }
    return true;
  }

  // The text between the quotes; plain bytes are UTF-8, escapes are UTF-16 units.
  bool ReadString(std::u16string& out) {
    ++at_;
    std::string plain;
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_++];
      // Raw control characters must be escaped. Without the cast, UTF-8 bytes from 0x80 up would
      // be negative where char is signed, and be refused here.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        plain += c;
        continue;
      }
      if (at_ == text_.size()) return false;
      // Converts the pending bytes before the escape's unit is added, which keeps the order.
      // Converting whole runs rather than single bytes keeps multi-byte sequences together.
      out += sim::Utf16(plain);
      plain.clear();
      const char escape = text_[at_++];
      char16_t unit = 0;
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          unit = static_cast<char16_t>(escape);
          break;
        case 'b':
          unit = u'\b';
          break;
        case 'f':
          unit = u'\f';
          break;
        case 'n':
          unit = u'\n';
          break;
        case 'r':
          unit = u'\r';
          break;
        case 't':
          unit = u'\t';
          break;
        case 'u':
          if (!ReadHex4(unit)) return false;
          break;
        default:
          return false;
      }
      out += unit;
    }
    // The loop also ends when the text runs out, which means the closing quote is missing.
    if (at_ == text_.size()) return false;
    ++at_;
    out += sim::Utf16(plain);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Each field of the record read into place; false when it is missing or of another type.
class Fields {
 public:
  explicit Fields(const Value& object) : object_(object) {}

  // Like the other readers here, leaves out untouched when it returns false.
  bool Text(std::string_view name, std::u16string& out) const {
    const Value* value = Find(name, Value::Type::String);
    if (value != nullptr) out = value->text;
    return value != nullptr;
  }
  bool Flag(std::string_view name, bool& out) const {
    const Value* value = Find(name, Value::Type::Boolean);
    if (value != nullptr) out = value->boolean;
    return value != nullptr;
  }
  bool Handle(std::string_view name, HWND& out) const {
    const Value* value = Find(name, Value::Type::Number);
    if (value != nullptr) out = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value->number));
    return value != nullptr;
  }
  const Value* List(std::string_view name) const { return Find(name, Value::Type::Array); }

 private:
  const Value* Find(std::string_view name, Value::Type type) const {
    // Lets callers pass list elements of whatever type: a non-object simply has no fields.
    if (object_.type != Value::Type::Object) return nullptr;
    const Value* value = object_.Member(name);
    return value != nullptr && value->type == type ? value : nullptr;
  }

  // Not a copy: the value must outlive this object and the pointers List returns.
  const Value& object_;
};

// An unrecognised name becomes Unknown and does not make the record fail.
sim::ItemKind KindNamed(const std::u16string& name) {
  if (name == u"file") return sim::ItemKind::File;
  if (name == u"folder") return sim::ItemKind::Folder;
  return sim::ItemKind::Unknown;
}

std::optional<sim::SharedItem> ReadItem(const Value& value) {
  const Fields fields(value);
  sim::SharedItem item;
  std::u16string kind;
  if (!fields.Text("name", item.name) || !fields.Text("path", item.path) || !fields.Text("kind", kind)) {
    return std::nullopt;
  }
  item.kind = KindNamed(kind);
  return item;
}

std::optional<sim::SheetRecord> ReadSheet(const Value& value) {
  const Fields fields(value);
  sim::SheetRecord sheet;
  const Value* items = fields.List("items");
  if (!fields.Handle("window", sheet.window) || !fields.Text("title", sheet.title) ||
      !fields.Flag("title_set", sheet.titleSet) || !fields.Text("description", sheet.description) ||
      !fields.Flag("description_set", sheet.descriptionSet) || items == nullptr) {
    return std::nullopt;
  }
  std::u16string failure;
  // The one optional field: when absent, or not a string, the sheet's failure keeps its default.
  if (fields.Text("failure", failure)) sheet.failure = sim::Utf8(failure);
  for (const Value& element : items->elements) {
    std::optional<sim::SharedItem> item = ReadItem(element);
    if (!item) return std::nullopt;
    sheet.items.push_back(std::move(*item));
  }
  return sheet;
}

std::optional<sim::LaunchRecord> ReadLaunch(const Value& value) {
  const Fields fields(value);
  sim::LaunchRecord launch;
  const Value* neighbours = fields.List("neighbours");
  if (!fields.Text("file", launch.file) || !fields.Flag("with_options", launch.withOptions) || neighbours == nullptr) {
    return std::nullopt;
  }
  for (const Value& name : neighbours->elements) {
    // Neighbours are bare strings, not objects, so the type is checked here instead of through
    // Fields.
    if (name.type != Value::Type::String) return std::nullopt;
    launch.neighbours.push_back(name.text);
  }
  return launch;
}

}  // namespace

std::optional<PlatformRecord> ReadPlatformRecord(std::string_view json) {
  // Held in a local to the end of the function, because fields, sheets and launches all point into
  // it.
  const std::optional<Value> document = Reader(json).Document();
  if (!document) return std::nullopt;
  const Fields fields(*document);
  const Value* sheets = fields.List("sheets");
  const Value* launches = fields.List("launches");
  if (sheets == nullptr || launches == nullptr) return std::nullopt;

  PlatformRecord record;
  for (const Value& element : sheets->elements) {
    std::optional<sim::SheetRecord> sheet = ReadSheet(element);
    if (!sheet) return std::nullopt;
    record.sheets.push_back(std::move(*sheet));
  }
  for (const Value& element : launches->elements) {
    std::optional<sim::LaunchRecord> launch = ReadLaunch(element);
    if (!launch) return std::nullopt;
    record.launches.push_back(std::move(*launch));
  }
  return record;
}

}  // namespace quillon::host
