/*
 * Turns the command line into an Options in one pass. A usage error does not stop the reading: it
 * is stored in problem, where a later error replaces it, and the caller decides what to do.
 */
#include "field_check/options.h"

#include <string_view>

namespace quillon::field_check {

namespace {

constexpr std::wstring_view ReportOption = L"--report=";
constexpr std::wstring_view AnswersOption = L"--answers=";

// Cuts the list at its commas: "yes,no" gives two answers. An empty list, or a part that is
// neither word, gives false, and answers read before the bad part stay in the vector.
bool ReadAnswers(std::wstring_view list, std::vector<std::wstring>& answers) {
  while (!list.empty()) {
    const std::size_t comma = list.find(L',');
    const std::wstring_view answer = list.substr(0, comma);
    if (answer != L"yes" && answer != L"no") return false;
    answers.emplace_back(answer);
    if (comma == std::wstring_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return !answers.empty();
}

}  // namespace

Options ReadOptions(int count, wchar_t** arguments) {
  Options options;
  // Starts at 1 because the first argument is the program's own name.
  for (int index = 1; index < count; ++index) {
    const std::wstring_view argument = arguments[index];
    if (argument == L"--no-questions") {
      options.asksPerson = false;
    } else if (argument.substr(0, AnswersOption.size()) == AnswersOption) {
      options.asksPerson = false;
      if (!ReadAnswers(argument.substr(AnswersOption.size()), options.answers)) {
        options.problem = L"--answers takes yes or no for each question, separated by commas";
      }
    } else if (argument.substr(0, ReportOption.size()) == ReportOption && argument.size() > ReportOption.size()) {
      options.reportPath = argument.substr(ReportOption.size());
    } else {
      options.problem = L"unknown argument " + std::wstring(argument) +
                        L" (usage: quillon-check.exe [--report=PATH] [--no-questions | --answers=yes|no,...])";
    }
  }
  return options;
}

}  // namespace quillon::field_check
