#include "tools/gridkit/files/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/signal_cleanup.h"

namespace gridkit {

namespace {

constexpr int NAME_ATTEMPTS = 100;
constexpr int NAME_LETTERS = 10;

// Short whatever the output's name, so that a name of 255 bytes still has a temporary.
std::string fresh_name() {
  static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Seeded once a thread: a batch names thousands of files, and the system's source of
  // randomness is slow to draw from in a virtual machine.
  thread_local std::mt19937_64 source{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  std::string name = ".gridkit-";
  for (int letter = 0; letter < NAME_LETTERS; ++letter) name += letters[pick(source)];
  return name;
}

// Calls `create` with fresh names until one is not taken; returns the name it took.
template <typename Create>
std::string take_fresh_name(Create create, const std::string& shown) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    std::string name = fresh_name();
    if (create(name) == 0) return name;
    if (errno != EEXIST) fail(shown, "cannot create a file beside it", errno);
  }
  fail(shown, "cannot create a file beside it", EEXIST);
}

// A fresh name taken for a temporary and recorded, as one step while signals are held.
template <typename Create>
std::string name_temporary(int folder, Create create, const std::string& shown) {
  start_naming_temporary();
  try {
    std::string name = take_fresh_name(create, shown);
    remember_temporary(folder, name);
    return name;
  } catch (...) {
    forget_temporary();
    throw;
  }
}

void fill(int file, ByteView bytes, mode_t mode, const std::string& shown) {
  if (::fchmod(file, mode) != 0) fail(shown, "cannot set permissions", errno);
  write_all(file, bytes, shown);
}

void sync(int file, const std::string& shown) {
  if (::fsync(file) != 0) fail(shown, "cannot write", errno);
}

// Called with signals held: the temporary is renamed or removed, and forgotten.
void rename_into_place(int folder, const std::string& temporary, const std::string& name,
                       const std::string& shown) {
  const bool renamed = ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
  const int error = errno;
  if (!renamed) ::unlinkat(folder, temporary.c_str(), 0);
  forget_temporary();
  if (!renamed) fail(shown, "cannot replace", error);
}

// A name for a file that has none. Linking by the descriptor itself needs a capability that
// ordinary users lack; its link in /proc serves them.
int link_unnamed(int file, int folder, const std::string& name) {
  if (::linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT) return -1;
  const std::string own_link = std::string("/proc/self/fd/").append(std::to_string(file));
  return ::linkat(AT_FDCWD, own_link.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

Descriptor open_folder(const std::string& folder, const std::string& shown) {
  Descriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (opened.get() < 0) fail(shown, "cannot write", errno);
  return opened;
}

// A hidden name beside the final one, taken and recorded while signals are held.
std::string create_temporary(int folder, int& created, const std::string& shown) {
  const SignalsHeld held;
  return name_temporary(
      folder,
      [&](const std::string& fresh) {
        created = ::openat(folder, fresh.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        return created < 0 ? -1 : 0;
      },
      shown);
}

int open_unnamed(int folder) { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }

bool lacks_unnamed_files(int error) { return error == EOPNOTSUPP || error == EISDIR; }

// A file without a name, or else one under a hidden name, which goes into `temporary`.
int open_new(int folder, std::string& temporary, const std::string& shown) {
  const int unnamed = open_unnamed(folder);
  if (unnamed >= 0) return unnamed;
  if (!lacks_unnamed_files(errno)) fail(shown, "cannot create a file beside it", errno);
  int created = -1;
  temporary = create_temporary(folder, created, shown);
  return created;
}

}  // namespace

void UnnamedFile::name_it() {
  const SignalsHeld held;
  if (link_unnamed(file_.get(), folder_.get(), name_) == 0) return;
  if (errno != EEXIST) fail(shown_, "cannot write", errno);
  // The name is taken: a fresh name beside it first, renamed over it.
  const std::string temporary = name_temporary(
      folder_.get(),
      [&](const std::string& fresh) { return link_unnamed(file_.get(), folder_.get(), fresh); },
      shown_);
  rename_into_place(folder_.get(), temporary, name_, shown_);
}

std::optional<UnnamedFile> write_unnamed(const std::string& folder, const std::string& name,
                                         ByteView bytes, mode_t mode, const std::string& shown) {
  Descriptor opened = open_folder(folder, shown);
  Descriptor file(open_unnamed(opened.get()));
  if (file.get() < 0 && lacks_unnamed_files(errno)) return std::nullopt;
  if (file.get() < 0) fail(shown, "cannot create a file beside it", errno);
  fill(file.get(), bytes, mode, shown);
  return UnnamedFile(std::move(opened), std::move(file), name, shown);
}

NewFile::NewFile(const std::string& folder, const std::string& name, mode_t mode, std::string shown)
    : folder_(open_folder(folder, shown)),
      name_(name),
      shown_(std::move(shown)),
      file_(open_new(folder_.get(), temporary_, shown_)) {
  if (::fchmod(file_.get(), mode) == 0) return;
  const int error = errno;
  discard();
  fail(shown_, "cannot set permissions", error);
}

NewFile::~NewFile() {
  if (!installed_) discard();
}

void NewFile::discard() {
  if (temporary_.empty()) return;
  const SignalsHeld held;
  ::unlinkat(folder_.get(), temporary_.c_str(), 0);
  forget_temporary();
}

void NewFile::install() {
  sync(file_.get(), shown_);
  installed_ = true;
  if (temporary_.empty()) {
    return UnnamedFile(std::move(folder_), std::move(file_), name_, shown_).name_it();
  }
  if (file_.close() != 0) {
    installed_ = false;
    fail(shown_, "cannot write", errno);
  }
  const SignalsHeld held;
  rename_into_place(folder_.get(), temporary_, name_, shown_);
}

void install_new_file(const std::string& folder, const std::string& name, ByteView bytes,
                      mode_t mode, const std::string& shown) {
  NewFile file(folder, name, mode, shown);
  write_all(file.descriptor(), bytes, shown);
  file.install();
}

}  // namespace gridkit
