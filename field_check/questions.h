// The check's questions to the person, a Yes/No message box each, or their answers from the
// command line.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "field_check/options.h"

namespace quillon::field_check {

class Questions {
 public:
  Questions(HWND window, const Options& options) : window_(window), options_(options) {}

  // "yes" or "no" and who said so, or "not asked"; each call is the next question.
  std::wstring Ask(const wchar_t* question);
  // Passes over the next question: "not asked" and why.
  std::wstring Skip(const wchar_t* reason);

 private:
  HWND window_;
  const Options& options_;
  std::size_t asked_ = 0;
};

}  // namespace quillon::field_check
