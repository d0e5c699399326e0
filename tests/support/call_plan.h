// What the fault helpers of both call tables share: the calls of each entry counted, the one
// rule per entry that names the call to fail or shorten, and an observer told of every call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace gridsmooth::testing {

struct CallRule {
  int nth = 0;  // 0: the entry behaves as before
  bool shortens = false;
  std::uint64_t value = 0;  // the error to give, or the byte limit of a shortened transfer
};

// `Call` is an enumeration of `kinds` entries, numbered from 0.
template <typename Call, std::size_t kinds>
class CallPlan {
 public:
  // Counts the call and returns its rule when this is the call the rule names, else null.
  const CallRule* rule_for_this_call(Call call) {
    if (observer_ != nullptr) observer_(call);
    const int number = ++calls_[index(call)];
    const CallRule& rule = rules_[index(call)];
    return rule.nth == number ? &rule : nullptr;
  }

  // The `nth` call of `call` from now (1: the next one) meets `rule`.
  void set_rule(Call call, int nth, bool shortens, std::uint64_t value) {
    rules_[index(call)] = CallRule{calls_[index(call)] + nth, shortens, value};
  }

  void watch(void (*observer)(Call call)) { observer_ = observer; }

  int calls(Call call) const { return calls_[index(call)]; }
  int total_calls() const { return std::accumulate(calls_.begin(), calls_.end(), 0); }

 private:
  static std::size_t index(Call call) { return static_cast<std::size_t>(call); }

  std::array<int, kinds> calls_{};
  std::array<CallRule, kinds> rules_{};
  void (*observer_)(Call call) = nullptr;
};

}  // namespace gridsmooth::testing
