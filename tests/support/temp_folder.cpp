/*
 * Creates a uniquely named folder under the system's temporary directory, reads and writes whole
 * files in it, and deletes it on destruction. Both transfers go through `file` for the path, use
 * binary mode so line endings stay as given, and throw when the stream has failed.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace gridsmooth::testing {
namespace {

std::filesystem::path new_folder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("gridsmooth-test-" + std::to_string(random()));
    // False means the name already exists, so another is drawn and a folder this object did not
    // create is never adopted; other errors throw.
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
  throw std::runtime_error("no fresh temporary folder");
}

}  // namespace

TempFolder::TempFolder() : path_(new_folder()) {}

TempFolder::~TempFolder() {
  // A test may leave write-protected files behind, which Windows will not delete.
  std::error_code ignored;
  // Covers the folder's direct entries only; errors go to `ignored` because a destructor must not
  // throw.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const {
  return (path_ / std::filesystem::path(name)).string();
}

void TempFolder::write(std::string_view name, std::string_view bytes) const {
  // Truncation drops older content, so a shorter rewrite leaves no tail behind.
  std::ofstream stream(file(name), std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error("cannot write " + file(name));
}

std::string TempFolder::read(std::string_view name) const {
  std::ifstream stream(file(name), std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file(name));
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace gridsmooth::testing
