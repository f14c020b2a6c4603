// Through the project's own declaration of CoGetApartmentType (platform/apartment.h), so this
// file includes no COM header of the system's.
#include "field_check/apartment_name.h"

#include "field_check/result_text.h"
#include "platform/apartment.h"

namespace quillon::field_check {

std::wstring ApartmentOfThisThread() {
  INT32 type = -1;
  INT32 qualifier = 0;
  const HRESULT result = CoGetApartmentType(&type, &qualifier);
  if (result < 0) return L"none (" + ResultText(result) + L")";
  constexpr const wchar_t* Types[] = {L"STA", L"MTA", L"NA", L"main STA"};
  constexpr const wchar_t* Qualifiers[] = {L"",
                                           L", implicit MTA",
                                           L", NA on MTA",
                                           L", NA on STA",
                                           L", NA on implicit MTA",
                                           L", NA on main STA",
                                           L", application STA"};
  std::wstring text = type >= 0 && type < 4 ? Types[type] : L"type " + DecimalText(static_cast<std::uint32_t>(type));
  if (qualifier > 0 && qualifier < 7) text += Qualifiers[qualifier];
  return text;
}

}  // namespace quillon::field_check
