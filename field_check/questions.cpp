/*
 * Matches each question with its answer by position alone: Ask and Skip advance one shared count,
 * whichever way the answer comes.
 */
#include "field_check/questions.h"

namespace quillon::field_check {

std::wstring Questions::Ask(const wchar_t* question) {
  const std::size_t index = asked_++;
  if (!options_.asksPerson) {
    if (index < options_.answers.size()) return options_.answers[index] + L" (given on the command line)";
    return options_.answers.empty() ? L"not asked (--no-questions)" : L"not asked (no answer on the command line)";
  }
  const int answer = MessageBoxW(window_, question, L"Quillon check", MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) return L"yes (answered by the person)";
  if (answer == IDNO) return L"no (answered by the person)";
  return L"not answered (the message box could not be shown)";
}

std::wstring Questions::Skip(const wchar_t* reason) {
  // A skipped question uses up its place: with two answers on the command line, Skip and then Ask
  // gives the second.
  ++asked_;
  return std::wstring(L"not asked (") + reason + L")";
}

}  // namespace quillon::field_check
