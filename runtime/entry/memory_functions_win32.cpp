// The C library's memory functions that the compiler calls on its own (for a copy, a fill or a
// comparison it does not inline), for the win32 image that links no C library. The string
// instructions move and fill at the processor's own speed and cannot be turned back into calls
// of these very functions, as a loop could.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t bytes) {
  void* start = destination;
  asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(bytes) : : "memory");
  return start;
}

// Backwards (direction flag set) when the destination overlaps the source from above.
void* memmove(void* destination, const void* source, std::size_t bytes) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to <= from || to >= from + bytes) return memcpy(destination, source, bytes);
  to += bytes - 1;
  from += bytes - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
  return destination;
}

void* memset(void* destination, int value, std::size_t bytes) {
  void* start = destination;
  asm volatile("rep stosb" : "+D"(destination), "+c"(bytes) : "a"(value) : "memory");
  return start;
}

int memcmp(const void* left, const void* right, std::size_t bytes) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (std::size_t i = 0; i < bytes; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}
}
