// Splits the command line by the tool's own rules: separators are the bytes 0x01 to 0x20,
// runs quoted with " or ' protect them, and there is no escape character.
#include "runtime/arguments.h"

#include <algorithm>
#include <cstring>

#include "runtime/memory_pool.h"
#include "runtime/platform/system_calls.h"

namespace gridsmooth {

std::int32_t argument_count = 0;
char** argument_table = nullptr;

namespace {

// The module name call is told one byte less than the buffer holds, so the last byte stays zero.
constexpr std::uint32_t MODULE_NAME_SIZE_ARGUMENT = MODULE_NAME_BUFFER_SIZE - 1;
constexpr std::int32_t TABLE_STEP = 8;
constexpr unsigned char DOUBLE_QUOTE = 0x22;
constexpr unsigned char SINGLE_QUOTE = 0x27;
constexpr unsigned char LAST_SEPARATOR = 0x20;

enum class Quoting { OUTSIDE, DOUBLE_QUOTED, SINGLE_QUOTED };

std::int32_t table_capacity = 0;

bool is_separator(unsigned char byte) { return byte != 0 && byte <= LAST_SEPARATOR; }

// Whether `byte` opens or closes a quoted run, which drops it; follows it in `quoting`.
bool switches_quoting(Quoting& quoting, unsigned char byte) {
  if (quoting == Quoting::OUTSIDE) {
    if (byte == DOUBLE_QUOTE) quoting = Quoting::DOUBLE_QUOTED;
    if (byte == SINGLE_QUOTE) quoting = Quoting::SINGLE_QUOTED;
    return quoting != Quoting::OUTSIDE;
  }
  const unsigned char closing = quoting == Quoting::DOUBLE_QUOTED ? DOUBLE_QUOTE : SINGLE_QUOTE;
  if (byte != closing) return false;
  quoting = Quoting::OUTSIDE;
  return true;
}

// Scans one token from `position`, handing every byte that belongs to the argument to `keep`.
// Returns the position of the separator or zero byte that ends the token.
template <typename Keep>
const unsigned char* scan_token(const unsigned char* position, Keep keep) {
  Quoting quoting = Quoting::OUTSIDE;
  for (; *position != 0; ++position) {
    if (quoting == Quoting::OUTSIDE && is_separator(*position)) break;
    if (!switches_quoting(quoting, *position)) keep(*position);
  }
  return position;
}

const unsigned char* skip_separators(const unsigned char* position) {
  while (is_separator(*position)) ++position;
  return position;
}

// Gives the table `capacity` entries: the first ones move over, the rest are null.
void resize_table(std::int32_t capacity) {
  auto** resized =
      static_cast<char**>(pool_allocate(sizeof(char*) * capacity, alignof(char*)));
  const std::int32_t kept = std::min(capacity, table_capacity);
  std::copy_n(argument_table, kept, resized);
  std::fill(resized + kept, resized + capacity, nullptr);
  argument_table = resized;
  table_capacity = capacity;
}

void store_entry(std::int32_t index, char* text) {
  if (table_capacity <= index) resize_table((index + TABLE_STEP) & ~(TABLE_STEP - 1));
  argument_table[index] = text;
}

char* allocate_text(std::size_t length) {
  return static_cast<char*>(pool_allocate(length + 1, 1));
}

void store_module_name() {
  char buffer[MODULE_NAME_BUFFER_SIZE] = {};
  system_calls.module_file_name(buffer, MODULE_NAME_SIZE_ARGUMENT);
  const std::size_t length = std::find(buffer, buffer + MODULE_NAME_SIZE_ARGUMENT, '\0') - buffer;
  char* text = allocate_text(length);
  std::memcpy(text, buffer, length);
  text[length] = '\0';
  store_entry(0, text);
}

// Measures the token, takes storage of exactly its size, then copies it.
const unsigned char* store_token(std::int32_t index, const unsigned char* start) {
  std::size_t length = 0;
  scan_token(start, [&length](unsigned char) { ++length; });
  char* text = allocate_text(length);
  char* next = text;
  const unsigned char* end =
      scan_token(start, [&next](unsigned char byte) { *next++ = static_cast<char>(byte); });
  *next = '\0';
  store_entry(index, text);
  return end;
}

const unsigned char* drop_token(const unsigned char* start) {
  return scan_token(start, [](unsigned char) {});
}

}  // namespace

void split_command_line() {
  argument_table = nullptr;
  table_capacity = 0;
  store_module_name();
  std::int32_t tokens = 0;
  auto position = reinterpret_cast<const unsigned char*>(system_calls.command_line());
  while (*(position = skip_separators(position)) != 0) {
    position = tokens == 0 ? drop_token(position) : store_token(tokens, position);
    ++tokens;
  }
  argument_count = tokens;
  resize_table(argument_count + 1);
}

std::string command_argument(std::int32_t n) {
  if (n < 0 || n >= argument_count) return {};
  return argument_table[n];
}

}  // namespace gridsmooth
