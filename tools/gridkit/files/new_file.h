// A file written whole before it has its name. Where the file system allows it the file has no
// name at all until it is whole and synced, so that nothing is left by a run that ends at any
// moment, even by SIGKILL; elsewhere it is written under a short hidden name beside its final
// one, removed on failure or on any signal that can be caught.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/files/descriptor.h"

namespace gridkit {

// Makes `name` in `folder` a new file of `bytes` and `mode`, replacing any file of that name.
// `shown` names the output in messages.
void install_new_file(const std::string& folder, const std::string& name, ByteView bytes,
                      mode_t mode, const std::string& shown);

// A new file of `mode` written in pieces that gets `name` in `folder` only once installed,
// replacing any file of that name; one never installed leaves nothing.
class NewFile {
 public:
  NewFile(const std::string& folder, const std::string& name, mode_t mode, std::string shown);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int descriptor() const { return file_.get(); }
  // Syncs it and gives it its name.
  void install();

 private:
  void discard();

  Descriptor folder_;
  std::string name_;
  std::string shown_;
  std::string temporary_;  // its hidden name where the file system has no unnamed files
  Descriptor file_;
  bool installed_ = false;
};

// A new file written whole that has no name yet, nor is on disk for certain: a batch writes many
// and makes them durable together before it names them.
class UnnamedFile {
 public:
  UnnamedFile(Descriptor folder, Descriptor file, std::string name, std::string shown)
      : folder_(std::move(folder)),
        file_(std::move(file)),
        name_(std::move(name)),
        shown_(std::move(shown)) {}

  int descriptor() const { return file_.get(); }
  const std::string& shown() const { return shown_; }
  // Gives it its name, replacing any file of that name; it must be on disk by then.
  void name_it();

 private:
  Descriptor folder_;
  Descriptor file_;
  std::string name_;
  std::string shown_;
};

// `name` in `folder` made a file of `bytes` and `mode` without a name, not yet synced; none,
// having written nothing, where the file system has no such files.
std::optional<UnnamedFile> write_unnamed(const std::string& folder, const std::string& name,
                                         ByteView bytes, mode_t mode, const std::string& shown);

}  // namespace gridkit
