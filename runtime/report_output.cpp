/*
 * Report text collects byte by byte in one global buffer, which goes to the bound handle when it
 * fills or a line ends. The number writers format into small local arrays and pass them to
 * `report_write`, so a pending `io_status` silences them too. `bind_report_output` has to run
 * before the first write.
 */
#include "runtime/report_output.h"

#include "runtime/io_status.h"
#include "runtime/os_handle.h"

namespace gridsmooth {

ReportOutput report_output{};

namespace {

void hand_over_buffer() {
  if (report_output.used == 0) return;
  const std::uint32_t written =
      write_handle(report_output.handle, report_output.buffer, report_output.used);
  if (written != report_output.used) io_status = STATUS_SHORT_WRITE;
  // The buffer is emptied even after a failed write, which keeps `used` below the buffer size for
  // the next byte.
  report_output.used = 0;
}

// Byte by byte, so that a failed hand-over in the middle of a long text drops the rest.
void append_byte(char byte) {
  if (io_status != 0) return;
  report_output.buffer[report_output.used++] = byte;
  if (report_output.used == REPORT_BUFFER_SIZE) hand_over_buffer();
}

}  // namespace

void bind_report_output(OsHandle handle) {
  report_output.handle = handle;
  report_output.used = 0;
}

void report_write(std::string_view text) {
  for (const char byte : text) append_byte(byte);
}

void report_write_line_end() {
  report_write("\r\n");
  if (io_status == 0) hand_over_buffer();
}

void report_write_decimal(std::uint32_t value) {
  // Ten digits hold the largest value, 4294967295. They are filled from the end: 305 stores 5, 0,
  // 3 at indexes 9, 8, 7. The loop runs once even for 0, which gives "0".
  char digits[10];
  std::uint32_t first = sizeof digits;
  do {
    digits[--first] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  report_write({digits + first, sizeof digits - first});
}

void report_write_hex(std::uint32_t value) {
  constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  char digits[8];
  // The lowest four bits go to the last place, so 0x1A becomes 0000001A.
  for (int position = 7; position >= 0; --position) {
    digits[position] = HEX_DIGITS[value & 0xF];
    value >>= 4;
  }
  report_write({digits, sizeof digits});
}

}  // namespace gridsmooth
