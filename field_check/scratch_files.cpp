/*
 * Builds a small set of files under fixed names in a folder named after the process id, and takes
 * it away again. MakeScratchFiles composes the images in memory, writes every file even after one
 * fails, and records the paths. RemoveScratchFiles walks the same name tables, so a file written
 * under a name outside them would stay behind and keep the folder from going.
 */
#include "field_check/scratch_files.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "field_check/result_text.h"

namespace quillon::field_check {

namespace {

constexpr const wchar_t* ImageNames[] = {L"quillon-check-1.bmp", L"quillon-check-2.bmp", L"quillon-check-3.bmp"};
// The order counts: MakeScratchFiles takes the shared files by index 1 and 2.
constexpr const wchar_t* OtherNames[] = {L"quillon-check-notes.txt", L"quillon-check-share-1.txt",
                                         L"quillon-check-share-2.txt"};

void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
  for (int at = 0; at < size; ++at) bytes.push_back(static_cast<unsigned char>(value >> (8 * at)));
}

// A 16 by 16 bitmap of one colour, which every image viewer opens.
std::vector<unsigned char> Bitmap(std::uint32_t colour) {
  constexpr std::uint32_t Side = 16;
  constexpr std::uint32_t Pixels = Side * Side * 3;  // a row of 48 bytes needs no padding
  std::vector<unsigned char> bytes{'B', 'M'};
  // The headers take 14 and 40 bytes, so the pixels start at 54; with 16 * 16 * 3 = 768 bytes of
  // them the file has 822.
  PutLittleEndian(bytes, 54 + Pixels, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 54, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, Side, 4);
  PutLittleEndian(bytes, Side, 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 24, 2);
  for (int field = 0; field < 6; ++field) PutLittleEndian(bytes, 0, 4);
  // Lowest byte first gives the blue, green, red order of a bitmap: 0x2060C0 is stored as C0 60
  // 20.
  for (std::uint32_t pixel = 0; pixel < Side * Side; ++pixel) PutLittleEndian(bytes, colour, 3);
  return bytes;
}

bool WriteFileOf(const std::wstring& path, const void* bytes, DWORD size) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, bytes, size, &written, nullptr);
  return CloseHandle(file) && wrote && written == size;
}

}  // namespace

ScratchFiles MakeScratchFiles() {
  ScratchFiles files;
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  // A length beyond the buffer is the size needed, and no path was stored.
  if (length == 0 || length > MAX_PATH) return files;
  files.folder = temporary;
  if (!files.folder.empty() && files.folder.back() == L'\\') files.folder.pop_back();
  files.folder += L"\\quillon-check-" + DecimalText(GetCurrentProcessId());
  // A folder left under the same process id is used again, its files overwritten.
  if (!CreateDirectoryW(files.folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return files;

  constexpr std::uint32_t Colours[] = {0x2060C0, 0x30A040, 0xC04020};
  bool made = true;
  for (int image = 0; image < 3; ++image) {
    const std::vector<unsigned char> bitmap = Bitmap(Colours[image]);
    // The write stands before made, or && would skip it after a failure.
    made =
        WriteFileOf(files.folder + L"\\" + ImageNames[image], bitmap.data(), static_cast<DWORD>(bitmap.size())) && made;
  }
  constexpr char Text[] = "A temporary file of the Quillon check.\r\n";
  for (const wchar_t* name : OtherNames) {
    made = WriteFileOf(files.folder + L"\\" + name, Text, sizeof Text - 1) && made;
  }
  files.firstImage = files.folder + L"\\" + ImageNames[0];
  files.sharedFiles[0] = files.folder + L"\\" + OtherNames[1];
  files.sharedFiles[1] = files.folder + L"\\" + OtherNames[2];
  files.made = made;
  return files;
}

bool RemoveScratchFiles(const ScratchFiles& files) {
  // Without a folder name the paths below would begin at the root of the current drive.
  if (files.folder.empty()) return true;
  bool removed = true;
  for (const wchar_t* name : ImageNames) removed = DeleteFileW((files.folder + L"\\" + name).c_str()) && removed;
  for (const wchar_t* name : OtherNames) removed = DeleteFileW((files.folder + L"\\" + name).c_str()) && removed;
  // The folder goes last, since only an empty one can be removed.
  return RemoveDirectoryW(files.folder.c_str()) && removed;
}

}  // namespace quillon::field_check
