// A file written whole before it has its name. Where the file system allows it the file has no
// name at all until it is whole and synced, so that nothing is left by a run that ends at any
// moment, even by SIGKILL; elsewhere it is written under a short hidden name beside its final
// one, removed on failure or on any signal that can be caught.
#pragma once

#include <sys/types.h>

#include <string>

#include "tools/gridkit/bytes.h"

namespace gridkit {

// Makes `name` in `folder` a new file of `bytes` and `mode`, replacing any file of that name.
// `shown` names the output in messages.
void install_new_file(const std::string& folder, const std::string& name, ByteView bytes,
                      mode_t mode, const std::string& shown);

}  // namespace gridkit
