#include "tests/support/raw_system_call_faults_linux.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "tests/support/call_plan.h"

namespace gridsmooth::testing {
namespace {

// In the order of `RawCall`.
constexpr std::tuple ENTRIES{
    &RawSystemCalls::stat,  &RawSystemCalls::open,      &RawSystemCalls::fstat,
    &RawSystemCalls::flock, &RawSystemCalls::ftruncate, &RawSystemCalls::read,
    &RawSystemCalls::write, &RawSystemCalls::close,     &RawSystemCalls::readlink,
};
constexpr std::size_t CALL_KINDS = std::tuple_size_v<decltype(ENTRIES)>;

// Every entry has a `RawCall` and is replaced below: a new entry without them does not compile.
static_assert(sizeof(RawSystemCalls) == CALL_KINDS * sizeof(RawSystemCalls::close),
              "each entry of RawSystemCalls needs a RawCall and a place in ENTRIES");
static_assert(static_cast<std::size_t>(RawCall::readlink) + 1 == CALL_KINDS);

// One instance at a time, so the replacement entries (plain function pointers) find their
// rules here.
struct FaultState {
  const RawSystemCalls* previous = nullptr;  // while an instance lives
  CallPlan<RawCall, CALL_KINDS> plan;
};

FaultState state;

// A shortened transfer: its byte count, the one parameter of type std::size_t that a read or a
// write takes, gets at most the rule's limit.
template <typename Parameter>
void limit_count(Parameter&, std::uint64_t) {}

void limit_count(std::size_t& bytes, std::uint64_t limit) {
  bytes = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, limit));
}

template <std::size_t index, typename Entry>
struct Faulty;

template <std::size_t index, typename Result, typename... Parameters>
struct Faulty<index, RawSystemCall<Result(Parameters...)>> {
  static Result call(Parameters... arguments) {
    const CallRule* rule = state.plan.rule_for_this_call(static_cast<RawCall>(index));
    if (rule != nullptr && !rule->shortens) {
      errno = static_cast<int>(rule->value);
      return -1;
    }
    if (rule != nullptr) (limit_count(arguments, rule->value), ...);
    return (state.previous->*std::get<index>(ENTRIES))(arguments...);
  }
};

template <std::size_t index>
void replace_entry() {
  auto& entry = raw_system_calls.*std::get<index>(ENTRIES);
  entry.current = &Faulty<index, std::remove_reference_t<decltype(entry)>>::call;
}

template <std::size_t... indices>
void replace_every_entry(std::index_sequence<indices...>) {
  (replace_entry<indices>(), ...);
}

template <std::size_t... indices>
std::array<const char*, CALL_KINDS> entry_names(std::index_sequence<indices...>) {
  return {(raw_system_calls.*std::get<indices>(ENTRIES)).name...};
}

const std::array<const char*, CALL_KINDS>& names() {
  static const auto all = entry_names(std::make_index_sequence<CALL_KINDS>());
  return all;
}

}  // namespace

std::string raw_call_name(RawCall call) { return names()[static_cast<std::size_t>(call)]; }

RawCall raw_call_named(const std::string& name) {
  for (std::size_t i = 0; i < CALL_KINDS; ++i) {
    if (name == names()[i]) return static_cast<RawCall>(i);
  }
  throw std::invalid_argument("no raw system call " + name);
}

RawSystemCallFaults::RawSystemCallFaults() {
  if (state.previous != nullptr) std::abort();  // the rules of two instances would mix
  state = FaultState{};
  state.previous = &override_.previous();
  replace_every_entry(std::make_index_sequence<CALL_KINDS>());
}

RawSystemCallFaults::~RawSystemCallFaults() { state.previous = nullptr; }

void RawSystemCallFaults::fail(RawCall call, int nth, int error) {
  state.plan.set_rule(call, nth, false, static_cast<std::uint64_t>(error));
}

void RawSystemCallFaults::shorten(RawCall call, int nth, std::size_t bytes) {
  state.plan.set_rule(call, nth, true, bytes);
}

void RawSystemCallFaults::watch(void (*observer)(RawCall call)) { state.plan.watch(observer); }

int RawSystemCallFaults::calls(RawCall call) const { return state.plan.calls(call); }

}  // namespace gridsmooth::testing
