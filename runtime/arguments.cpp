// Splits the command line by the tool's own rules: separators are the bytes 0x01 to 0x20,
// runs quoted with " or ' protect them, and there is no escape character.
#include "runtime/arguments.h"

#include <algorithm>
#include <cstring>

#include "runtime/io_status.h"
#include "runtime/memory_pool.h"
#include "runtime/platform/system_calls.h"
#include "runtime/run_error.h"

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

enum class Quoting { outside, double_quoted, single_quoted };

std::int32_t table_capacity = 0;

bool is_separator(unsigned char byte) { return byte != 0 && byte <= LAST_SEPARATOR; }

// Whether `byte` opens or closes a quoted run, which drops it; follows it in `quoting`.
bool switches_quoting(Quoting& quoting, unsigned char byte) {
  if (quoting == Quoting::outside) {
    if (byte == DOUBLE_QUOTE) quoting = Quoting::double_quoted;
    if (byte == SINGLE_QUOTE) quoting = Quoting::single_quoted;
    return quoting != Quoting::outside;
  }
  const unsigned char closing = quoting == Quoting::double_quoted ? DOUBLE_QUOTE : SINGLE_QUOTE;
  if (byte != closing) return false;
  quoting = Quoting::outside;
  return true;
}

// Scans one token from `position`, handing every byte that belongs to the argument to `keep`.
// Returns the position of the separator or zero byte that ends the token.
template <typename Keep>
const unsigned char* scan_token(const unsigned char* position, Keep keep) {
  Quoting quoting = Quoting::outside;
  for (; *position != 0; ++position) {
    if (quoting == Quoting::outside && is_separator(*position)) break;
    if (!switches_quoting(quoting, *position)) keep(*position);
  }
  return position;
}

const unsigned char* skip_separators(const unsigned char* position) {
  while (is_separator(*position)) ++position;
  return position;
}

// Gives the table `capacity` entries: the first ones stay, the rest are null. False when
// memory runs out.
bool resize_table(std::int32_t capacity) {
  auto** resized = static_cast<char**>(pool_resize(argument_table, sizeof(char*) * capacity));
  if (resized == nullptr) return false;
  if (capacity > table_capacity) {
    std::fill(resized + table_capacity, resized + capacity, nullptr);
  }
  argument_table = resized;
  table_capacity = capacity;
  return true;
}

bool store_entry(std::int32_t index, char* text) {
  if (table_capacity <= index && !resize_table((index + TABLE_STEP) & ~(TABLE_STEP - 1))) {
    return false;
  }
  argument_table[index] = text;
  return true;
}

bool store_module_name() {
  char buffer[MODULE_NAME_BUFFER_SIZE] = {};
  system_calls.module_file_name(buffer, MODULE_NAME_SIZE_ARGUMENT);
  const std::size_t length = std::find(buffer, buffer + MODULE_NAME_SIZE_ARGUMENT, '\0') - buffer;
  char* text = pool_allocate(length + 1);
  if (text == nullptr) return false;
  std::memcpy(text, buffer, length);
  text[length] = '\0';
  return store_entry(0, text);
}

// Measures the token, takes storage of exactly its size, then copies it. Null when memory runs
// out; otherwise the position that ends the token.
const unsigned char* store_token(std::int32_t index, const unsigned char* start) {
  std::size_t length = 0;
  scan_token(start, [&length](unsigned char) { ++length; });
  char* text = pool_allocate(length + 1);
  if (text == nullptr) return nullptr;
  char* next = text;
  const unsigned char* end =
      scan_token(start, [&next](unsigned char byte) { *next++ = static_cast<char>(byte); });
  *next = '\0';
  return store_entry(index, text) ? end : nullptr;
}

const unsigned char* drop_token(const unsigned char* start) {
  return scan_token(start, [](unsigned char) {});
}

// Splits the line into the table; false when memory runs out (or the line itself could not be
// built for want of it).
bool split_into_table(const unsigned char* position) {
  if (position == nullptr) return false;
  std::int32_t tokens = 0;
  while (*(position = skip_separators(position)) != 0) {
    position = tokens == 0 ? drop_token(position) : store_token(tokens, position);
    if (position == nullptr) return false;
    ++tokens;
  }
  if (!resize_table(tokens + 1)) return false;
  argument_count = tokens;
  return true;
}

}  // namespace

void split_command_line() {
  // An earlier table (only a test splits twice) is reused as if it were new.
  table_capacity = 0;
  argument_count = 0;
  if (!store_module_name() ||
      !split_into_table(reinterpret_cast<const unsigned char*>(system_calls.command_line()))) {
    io_status = STATUS_NOT_ENOUGH_MEMORY;
  }
}

std::string_view command_argument(std::int32_t n) {
  if (n < 0 || n >= argument_count) return {};
  const std::string_view argument = argument_table[n];
  char* copy = pool_allocate(argument.size() + 1);
  if (copy == nullptr) {
    // Out of memory ends the run with its report here, where the copy was asked for.
    io_status = STATUS_NOT_ENOUGH_MEMORY;
    check_io();
    return {};
  }
  std::memcpy(copy, argument.data(), argument.size() + 1);
  return {copy, argument.size()};
}

}  // namespace gridsmooth
