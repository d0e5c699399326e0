// Splits arbitrary bytes as a command line, and an argv made of them through the Linux entry's
// encoding. Checks the argument table's shape and sizes, that every argument comes from the
// line with only quote characters left out, and that encoding and splitting round-trip exactly.
//
// The input: the command line, a zero byte, the module name; read again as zero-separated
// strings, it is also an argv.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/arguments.h"
#include "runtime/memory_pool.h"
#include "runtime/platform/system_calls.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/argv_line.h"
#include "tests/support/system_call_override.h"

namespace gridsmooth::testing {
namespace {

// Each allocation of one split, by address, with its size; released after every input.
std::map<const void*, std::size_t> pool_blocks;

// The table goes with the rest: the splitting would otherwise grow the freed one.
void release_pool() {
  for (const auto& [block, size] : pool_blocks) std::free(const_cast<void*>(block));
  pool_blocks.clear();
  argument_table = nullptr;
}

std::size_t pool_block_size(const void* block) {
  const auto found = pool_blocks.find(block);
  FUZZ_EXPECT(found != pool_blocks.end());  // the start of a block of the pool
  return found->second;
}

std::string given_line;
std::string given_module_name;

const char* deliver_line() { return given_line.c_str(); }

// Like an old GetModuleFileNameA: cut to the size given, no zero byte added.
std::uint32_t deliver_module_name(char* buffer, std::uint32_t size) {
  const std::size_t length = std::min<std::size_t>(given_module_name.size(), size);
  std::memcpy(buffer, given_module_name.data(), length);
  return static_cast<std::uint32_t>(length);
}

std::vector<std::string> split(const std::string& line, const std::string& module_name) {
  given_line = line;
  given_module_name = module_name;
  release_pool();
  split_command_line();
  std::vector<std::string> arguments;
  for (std::int32_t n = 1; n < argument_count; ++n) arguments.push_back(argument_table[n]);
  return arguments;
}

// The table holds exactly `argument_count` + 1 entries, ends as the rules say, and every string
// has storage of exactly its length and a zero byte.
void check_table(std::string_view module_name) {
  FUZZ_EXPECT(argument_count >= 0);
  const std::size_t entries = static_cast<std::size_t>(argument_count) + 1;
  FUZZ_EXPECT(pool_block_size(argument_table) == entries * sizeof(char*));
  const std::size_t strings = argument_count == 0 ? 1 : entries - 1;
  for (std::size_t n = 0; n < strings; ++n) {
    FUZZ_EXPECT(argument_table[n] != nullptr);
    FUZZ_EXPECT(pool_block_size(argument_table[n]) == std::strlen(argument_table[n]) + 1);
  }
  if (argument_count > 0) FUZZ_EXPECT(argument_table[argument_count] == nullptr);
  FUZZ_EXPECT(argument_table[0] == module_name.substr(0, MODULE_NAME_BUFFER_SIZE - 1));
}

bool is_quote(char byte) { return byte == '"' || byte == '\''; }

// Where `argument` ends when it is taken from `line` at `start` leaving out only quote
// characters; npos when it cannot be.
std::size_t end_of_taking(const std::string& line, const std::string& argument, std::size_t start) {
  std::size_t position = start;
  for (const char byte : argument) {
    while (position < line.size() && line[position] != byte && is_quote(line[position])) {
      ++position;
    }
    if (position == line.size() || line[position] != byte) return std::string::npos;
    ++position;
  }
  return position;
}

// The arguments are taken, in order and without overlap, from stretches of the line with only
// quote characters left out. Each is placed where it ends earliest, which leaves the most room
// for the rest.
void check_taken_from(const std::string& line, const std::vector<std::string>& arguments) {
  std::size_t position = 0;
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    std::size_t end = std::string::npos;
    for (std::size_t start = position; start < line.size() && end == std::string::npos; ++start) {
      end = end_of_taking(line, argument, start);
    }
    FUZZ_EXPECT(end != std::string::npos);
    position = end;
  }
}

// Zero-separated strings: never empty, as an argv has at least the program.
std::vector<std::string> strings_of(std::string_view bytes) {
  std::vector<std::string> strings(1);
  for (const char byte : bytes) {
    if (byte == '\0') {
      strings.emplace_back();
    } else {
      strings.back() += byte;
    }
  }
  return strings;
}

void check_round_trip(const std::vector<std::string>& argv) {
  const std::vector<std::string> arguments = split(testing::command_line_for(argv), "tool");
  FUZZ_EXPECT(argument_count == static_cast<std::int32_t>(argv.size()));
  FUZZ_EXPECT(std::equal(arguments.begin(), arguments.end(), argv.begin() + 1, argv.end()));
}

}  // namespace
}  // namespace gridsmooth::testing

// The fuzzer's pool: exact blocks that AddressSanitizer bounds and that are released after each
// input. The linker takes these instead of the runtime's pool, which lives as long as the process.
char* gridsmooth::pool_allocate(std::size_t bytes) {
  return static_cast<char*>(gridsmooth::pool_resize(nullptr, bytes));
}

void* gridsmooth::pool_resize(void* block, std::size_t bytes) {
  if (block != nullptr) testing::pool_blocks.erase(block);
  void* resized = std::realloc(block, bytes == 0 ? 1 : bytes);
  testing::pool_blocks[resized] = bytes;
  return resized;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gridsmooth;
  using namespace gridsmooth::testing;
  const SystemCallOverride given_process;
  system_calls.command_line = deliver_line;
  system_calls.module_file_name = deliver_module_name;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string> parts = strings_of(bytes);
  const std::string& line = parts[0];
  const std::string module_name = parts.size() > 1 ? parts[1] : "tool";
  const std::vector<std::string> arguments = split(line, module_name);
  check_table(module_name);
  check_taken_from(line, arguments);

  // What the split gave, encoded and split again, is the same.
  std::vector<std::string> argv{"tool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  check_round_trip(argv);
  check_round_trip(parts);
  release_pool();
  return 0;
}
