// The check's command line:
//   quillon-check.exe [--report=PATH] [--no-questions | --answers=yes|no,...]
// Run with no argument by a person, it asks its questions in message boxes and writes its
// report beside itself. --no-questions asks nothing (each answer "not asked"), --answers
// gives the answers in the order asked (the check's own sheet and viewer, then those of
// Quillon.dll) and asks nothing; both leave out every message box, so that a test can run it.
#pragma once

#include <string>
#include <vector>

namespace quillon::field_check {

struct Options {
  bool asksPerson = true;
  std::vector<std::wstring> answers;  // "yes" or "no", when given
  std::wstring reportPath;            // empty: beside the program
  std::wstring problem;               // a usage error, when not empty
};

Options ReadOptions(int count, wchar_t** arguments);

}  // namespace quillon::field_check
