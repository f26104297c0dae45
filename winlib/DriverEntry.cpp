/*
 * Looks up a driver entry by name and rejects it when it is a Wine placeholder. IsWineStub finds
 * the image holding the address and checks for the builtin mark after its DOS header. On x64 it
 * then matches the stub's instruction pattern and compares the text that code loads with the
 * requested name. On other builds no entry counts as a stub.
 */
#include "DriverEntry.h"

#include <cstdint>
#include <cstring>

namespace {
// A Wine builtin image carries this text right after its DOS header.
const char kBuiltinMark[] = "Wine builtin DLL";
constexpr size_t kBuiltinMarkOffset = 0x40;

struct Image {
  const uint8_t* base = nullptr;
  size_t size = 0;
  bool Contains(const uint8_t* p, size_t n) const {
    // n is compared first so size - n cannot wrap; the whole range [p, p + n) must lie inside the
    // image.
    return p >= base && n <= size && static_cast<size_t>(p - base) <= size - n;
  }
};

bool FindImage(const void* address, Image* image) {
  HMODULE module = nullptr;
  // The module is found from the address, and its reference count is left unchanged, so nothing
  // needs freeing afterwards.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module))
    return false;
  auto base = reinterpret_cast<const uint8_t*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0) return false;
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
  image->base = base;
  image->size = nt->OptionalHeader.SizeOfImage;
  // The image must reach past the mark's offset and length so the mark comparison reads inside it.
  return image->size > kBuiltinMarkOffset + sizeof kBuiltinMark;
}

int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool IsWineStub(FARPROC entry, const char* name) {
  if (!entry || !name) return false;
  const void* address = reinterpret_cast<const void*>(entry);
  Image image;
  if (!FindImage(address, &image)) return false;
  // sizeof - 1 leaves out the array's terminating NUL.
  if (std::memcmp(image.base + kBuiltinMarkOffset, kBuiltinMark, sizeof kBuiltinMark - 1) != 0)
    return false;
#if defined(__x86_64__) || defined(_M_X64)
  // sub $0x28,%rsp; lea file(%rip),%rcx; lea name(%rip),%rdx; call stub
  static const uint8_t kSub[] = {0x48, 0x83, 0xEC, 0x28};
  static const uint8_t kLeaRcx[] = {0x48, 0x8D, 0x0D};
  static const uint8_t kLeaRdx[] = {0x48, 0x8D, 0x15};
  const auto code = static_cast<const uint8_t*>(address);
  constexpr size_t kLength = 23;
  if (!image.Contains(code, kLength)) return false;
  if (std::memcmp(code, kSub, 4) != 0 || std::memcmp(code + 4, kLeaRcx, 3) != 0 ||
      std::memcmp(code + 11, kLeaRdx, 3) != 0 || code[18] != 0xE8)
    return false;
  // The second load's 32-bit displacement sits at offset 14 and counts from that instruction's end
  // at offset 18, giving the name text's address.
  const uint8_t* text = code + 18 + ReadInt32(code + 14);
  // The length includes the NUL, so a longer name that only begins with the requested one does not
  // match.
  size_t length = std::strlen(name) + 1;
  return image.Contains(text, length) && std::memcmp(text, name, length) == 0;
#else
  return false;
#endif
}

FARPROC FindDriverEntry(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  FARPROC entry = GetProcAddress(module, name);
  if (!entry || IsWineStub(entry, name)) return nullptr;
  return entry;
}
