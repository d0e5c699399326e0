// The one way a test replaces entries of a call table (`system_calls`, or on Linux
// `raw_system_calls` beneath it): while a `TableOverride` lives, the test may assign any entry;
// the table that was in place when it began comes back when it ends. Overrides nest, the inner
// one ending first, as scopes do.
#pragma once

namespace gridsmooth::testing {

template <typename Table, Table& live>
class TableOverride {
 public:
  TableOverride() : previous_(live) {}
  ~TableOverride() { live = previous_; }
  TableOverride(const TableOverride&) = delete;
  TableOverride& operator=(const TableOverride&) = delete;

  // The table in place when this override began, for replacements that pass calls on.
  const Table& previous() const { return previous_; }

 private:
  Table previous_;
};

}  // namespace gridsmooth::testing
