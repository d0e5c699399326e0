// The one way a test replaces entries of `system_calls`: while a `SystemCallOverride` lives,
// the test may assign any entry; the table that was in place when it began comes back when it
// ends. Overrides nest, the inner one ending first, as scopes do.
#pragma once

#include "runtime/platform/system_calls.h"

namespace gridsmooth::test_support {

class SystemCallOverride {
 public:
  SystemCallOverride();
  ~SystemCallOverride();
  SystemCallOverride(const SystemCallOverride&) = delete;
  SystemCallOverride& operator=(const SystemCallOverride&) = delete;

  // The table in place when this override began, for replacements that pass calls on.
  const SystemCalls& previous() const { return previous_; }

 private:
  SystemCalls previous_;
};

}  // namespace gridsmooth::test_support
