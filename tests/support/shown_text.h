// Text of a test's outcome as it is: ASCII shown plainly and any other unit as \uXXXX, so
// that invalid UTF-16 shows too; and the outcome of a run of the exports in the words of
// the outcome tables (the fault sweep's and the bad-input table's), so that a table's row
// reads as one line and a difference shows where it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillon::test_support {

inline std::string Shown(const std::u16string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      shown += static_cast<char>(unit);
      continue;
    }
    shown += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) shown += digits[(unit >> shift) & 0xF];
  }
  return shown;
}

// "result 1; sheet (title "T", description unset) [ a.jpg ]; 0 failure messages", built
// part by part in the order the run's record gives them. Built by appending only: GCC 12
// sees a false overlap in a literal added to a temporary.
class OutcomeText {
 public:
  explicit OutcomeText(int result) {
    text_ = "result ";
    text_ += std::to_string(result);
  }

  // itemsSet: whether the sheet's items were set, where the record says.
  void Sheet(bool titleSet, const std::u16string& title, bool descriptionSet, const std::u16string& description,
             std::optional<bool> itemsSet, const std::vector<std::u16string>& items, bool failed) {
    text_ += "; sheet (title ";
    Quoted(titleSet, title);
    text_ += ", description ";
    Quoted(descriptionSet, description);
    if (itemsSet) {
      text_ += *itemsSet ? ", items set) [" : ", items unset) [";
    } else {
      text_ += ") [";
    }
    Names(items);
    text_ += failed ? " ] failed" : " ]";
  }
  void Launch(bool withOptions, const std::vector<std::u16string>& neighbours, bool failed) {
    text_ += withOptions ? "; launch with options, neighbours [" : "; launch without options, neighbours [";
    Names(neighbours);
    text_ += failed ? " ], failed" : " ]";
  }
  void FailureMessages(std::size_t count) {
    text_ += "; ";
    text_ += std::to_string(count);
    text_ += " failure messages";
  }
  void FileNotFound() { text_ += "; file not found"; }

  const std::string& Text() const { return text_; }

 private:
  void Quoted(bool set, const std::u16string& value) {
    if (!set) {
      text_ += "unset";
      return;
    }
    text_ += '"';
    text_ += Shown(value);
    text_ += '"';
  }
  void Names(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) {
      text_ += ' ';
      text_ += Shown(name);
    }
  }

  std::string text_;
};

}  // namespace quillon::test_support
