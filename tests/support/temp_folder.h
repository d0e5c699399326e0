// A fresh folder for the files of one test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gridsmooth::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // `name` inside the folder, as the byte string a block file is named with.
  std::string file(std::string_view name) const;

  // Writes `bytes` as the whole content of `name` in the folder.
  void write(std::string_view name, std::string_view bytes) const;

  // The whole content of `name` in the folder.
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace gridsmooth::testing
