// Every parameterized IID we typed by hand, recomputed with SHA-1 from its signature, which
// is built from the declared IIDs of its arguments: a typo in either declaration shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/abi/datatransfer.h"
#include "platform/abi/launcher.h"
#include "platform/abi/storage.h"

namespace {

// Computes SHA-1 in one pass over a padded copy of the message: each 64-byte block is mixed into
// the five words of h, which are then written out high byte first.
std::array<std::uint8_t, 20> Sha1(const std::string& message) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string data = message;
  // Taken before padding, because the trailer records the length of the message itself, in bits.
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  // A 0x80 byte ends the message, zeros follow until 8 bytes are left in a block, and the length
  // fills those. An 80-byte message grows to 81, then 120, then 128 bytes, which is two blocks.
  data += static_cast<char>(0x80);
  while (data.size() % 64 != 56) data += '\0';
  for (int shift = 56; shift >= 0; shift -= 8) data += static_cast<char>((bits >> shift) & 0xFF);
  // The shift must lie between 1 and 31, since 0 would shift right by the full 32 bits, which is
  // undefined. The calls here use 1, 5 and 30.
  auto rotate = [](std::uint32_t value, int by) { return (value << by) | (value >> (32 - by)); };
  for (std::size_t block = 0; block < data.size(); block += 64) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      // Bytes are read high byte first. Without the unsigned cast, a byte such as 0xF4 would
      // sign-extend where char is signed and overwrite the upper 24 bits.
      for (int j = 0; j < 4; ++j) w[i] = (w[i] << 8) | static_cast<std::uint8_t>(data[block + i * 4 + j]);
    }
    for (int i = 16; i < 80; ++i) w[i] = rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      std::uint32_t f, k;
      if (i < 20) {
        f = (b & c) | (~b & d), k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d, k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d, k = 0xCA62C1D6;
      }
      // Unsigned addition wraps modulo 2^32, which the algorithm requires. The sum is kept aside
      // because it needs a and e before the next line shifts them along.
      const std::uint32_t next = rotate(a, 5) + f + e + k + w[i];
      // The order matters: each variable is read before it is overwritten.
      e = d, d = c, c = rotate(b, 30), b = a, a = next;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  std::array<std::uint8_t, 20> digest{};
  // For i = 5 this takes h[1] shifted right by 16, its second-highest byte.
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

// Derives a name-based IID: the 16 namespace bytes and then the signature are hashed, the first 16
// of the 20 digest bytes are kept, and the version and variant bits are stamped over them. The
// namespace goes in as raw bytes in exactly this order; any other order gives a different IID.
GUID IidFromSignature(const std::string& signature) {
  const std::uint8_t space[16] = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0,
                                  0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};
  auto hash = Sha1(std::string(reinterpret_cast<const char*>(space), 16) + signature);
  // The high half of the byte becomes version 5 and the low half stays: 0xA7 turns into 0x57.
  hash[6] = static_cast<std::uint8_t>((hash[6] & 0x0F) | 0x50);
  // The top two bits become binary 10, the variant: 0x12 turns into 0x92.
  hash[8] = static_cast<std::uint8_t>((hash[8] & 0x3F) | 0x80);
  GUID iid{};
  // Shifts put the digest's high byte first whatever the machine's byte order. The first byte is
  // widened to unsigned because shifting an int by 24 could reach its sign bit.
  iid.Data1 = (std::uint32_t{hash[0]} << 24) | (hash[1] << 16) | (hash[2] << 8) | hash[3];
  iid.Data2 = static_cast<std::uint16_t>((hash[4] << 8) | hash[5]);
  iid.Data3 = static_cast<std::uint16_t>((hash[6] << 8) | hash[7]);
  for (int i = 0; i < 8; ++i) iid.Data4[i] = hash[8 + i];
  return iid;
}

// A declared IID in the form signatures spell it: braced, lower-case hexadecimal.
std::string Braced(const GUID& iid) {
  // 32 digits, 4 hyphens, 2 braces and the terminator make 39.
  char text[39];
  std::snprintf(text, sizeof(text), "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                static_cast<unsigned>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0], iid.Data4[1], iid.Data4[2],
                iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
  return text;
}

// A runtime class is signed by its name and the IID of its default interface.
template <class DefaultInterface>
std::string RuntimeClass(const char* name) {
  return std::string("rc(") + name + ";" + Braced(quillon::abi::IidOf<DefaultInterface>) + ")";
}

// A plain interface is signed by its braced IID alone, without the name that the two runtime
// classes below carry.
const std::string Item = Braced(quillon::abi::IidOf<quillon::abi::IStorageItem>);
const std::string Folder = RuntimeClass<quillon::abi::IStorageFolder>("Windows.Storage.StorageFolder");
const std::string File = RuntimeClass<quillon::abi::IStorageFile>("Windows.Storage.StorageFile");
// A generic with several arguments passes them already joined by semicolons, as the
// TypedEventHandler row does.
std::string Generic(const std::string& iid, const std::string& arguments) {
  return "pinterface(" + iid + ";" + arguments + ")";
}
// The generic interfaces' own IIDs, which no declaration of ours names: only their
// instances are declared.
const std::string Operation = "{9fc2b0bb-e446-44e2-aa61-9cab8f636af2}";
const std::string Completed = "{fcdcf02c-e5d8-4478-915a-4d90b74b83a5}";
const std::string Vector = "{913337e9-11a1-4345-a3a2-4e7f956e222d}";
const std::string VectorView = "{bbe1fa4c-b0e3-4583-baef-1f1b2e483e56}";
const std::string Iterable = "{faa585ea-6214-4217-afda-7f46de5869b3}";
const std::string Iterator = "{6a79e863-4300-459a-9966-cbb660963ee1}";
const std::string TypedEventHandler = "{9de1c534-6ae1-11e0-84e1-18a905bcc53f}";

struct Case {
  const char* name;
  std::string signature;
  const GUID& declared;
};

TEST(ParameterizedIid, EveryDeclaredInstanceMatchesItsSignature) {
  // The Boolean rows use the basic type code b1, which has no IID behind it, so they check only
  // the generic's and the instance's IIDs.
  const Case cases[] = {
      {"IAsyncOperation<StorageFolder>", Generic(Operation, Folder),
       quillon::abi::IidOf<quillon::abi::FolderOperation>},
      {"IAsyncOperation<StorageFile>", Generic(Operation, File), quillon::abi::IidOf<quillon::abi::FileOperation>},
      {"IAsyncOperation<IStorageItem>", Generic(Operation, Item), quillon::abi::IidOf<quillon::abi::ItemOperation>},
      {"IAsyncOperation<Boolean>", Generic(Operation, "b1"), quillon::abi::IidOf<quillon::abi::LaunchOperation>},
      {"Completed<StorageFolder>", Generic(Completed, Folder),
       quillon::abi::IidOf<quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageFolder*>>},
      {"Completed<StorageFile>", Generic(Completed, File),
       quillon::abi::IidOf<quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageFile*>>},
      {"Completed<IStorageItem>", Generic(Completed, Item),
       quillon::abi::IidOf<quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::IStorageItem*>>},
      {"Completed<Boolean>", Generic(Completed, "b1"),
       quillon::abi::IidOf<quillon::abi::IAsyncOperationCompletedHandler<quillon::abi::boolean>>},
      {"IVector<IStorageItem>", Generic(Vector, Item),
       quillon::abi::IidOf<quillon::abi::IVector<quillon::abi::IStorageItem*>>},
      {"IVectorView<IStorageItem>", Generic(VectorView, Item),
       quillon::abi::IidOf<quillon::abi::IVectorView<quillon::abi::IStorageItem*>>},
      {"IIterable<IStorageItem>", Generic(Iterable, Item),
       quillon::abi::IidOf<quillon::abi::IIterable<quillon::abi::IStorageItem*>>},
      {"IIterator<IStorageItem>", Generic(Iterator, Item),
       quillon::abi::IidOf<quillon::abi::IIterator<quillon::abi::IStorageItem*>>},
      {"TypedEventHandler<DataTransferManager, DataRequestedEventArgs>",
       Generic(TypedEventHandler, RuntimeClass<quillon::abi::IDataTransferManager>(
                                      "Windows.ApplicationModel.DataTransfer.DataTransferManager") +
                                      ";" +
                                      RuntimeClass<quillon::abi::IDataRequestedEventArgs>(
                                          "Windows.ApplicationModel.DataTransfer.DataRequestedEventArgs")),
       quillon::abi::IidOf<quillon::abi::DataRequestedHandler>},
  };
  for (const Case& instance : cases) {
    // A mismatch does not stop the loop, so the pattern of failures helps: a wrong IStorageFolder
    // IID fails both StorageFolder rows, a wrong instance IID only its own.
    EXPECT_TRUE(quillon::abi::SameIid(IidFromSignature(instance.signature), instance.declared)) << instance.name;
  }
}

}  // namespace
