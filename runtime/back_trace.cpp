/*
 * Prints the return addresses along a chain of frame records, starting with the frame it is given.
 * The walk follows the caller links, and each link is tested before the record behind it is read.
 * It ends at the first link that fails a test or once the record limit is passed.
 */
#include "runtime/back_trace.h"

#include "runtime/os_handle.h"
#include "runtime/platform/process.h"
#include "runtime/report_output.h"

namespace gridsmooth {
namespace {

std::uintptr_t address_of(const FrameRecord* record) {
  return reinterpret_cast<std::uintptr_t>(record);
}

bool is_readable(const FrameRecord* record, StackBounds bounds) {
  // The size test on bounds.high must precede the subtraction, which is unsigned and would wrap
  // for a smaller value and let nearly any address through.
  const std::uintptr_t address = address_of(record);
  return record != nullptr && address % alignof(FrameRecord) == 0 && address >= bounds.low &&
         bounds.high >= sizeof(FrameRecord) && address <= bounds.high - sizeof(FrameRecord);
}

// A 32-bit stack compares as signed 32-bit values; a 64-bit one unsigned at full width.
bool lies_above(const FrameRecord* next, const FrameRecord* record) {
  if constexpr (sizeof(std::uintptr_t) == 4) {
    return static_cast<std::int32_t>(address_of(next)) >
           static_cast<std::int32_t>(address_of(record));
  } else {
    return address_of(next) > address_of(record);
  }
}

bool limit_reached(int count, bool device) {
  return (device && count > DEVICE_FRAME_LIMIT) || count > FRAME_LIMIT;
}

}  // namespace

void write_address_line(std::uintptr_t code_address) {
  report_write("  0x");
  report_write_hex(report_address(code_address));
  report_write_line_end();
}

void write_back_trace(const FrameRecord* frame, StackBounds bounds) {
  const bool device = is_char_device(report_output.handle);
  if (!is_readable(frame, bounds)) return;
  int count = 0;
  for (const FrameRecord* record = frame;;) {
    if (record->return_address != 0) write_address_line(record->return_address);
    ++count;
    if (limit_reached(count, device)) return;
    const FrameRecord* next = record->caller;
    // Each link must climb, so a looping chain cannot trap the walk.
    if (!lies_above(next, record) || !is_readable(next, bounds)) return;
    record = next;
  }
}

}  // namespace gridsmooth
