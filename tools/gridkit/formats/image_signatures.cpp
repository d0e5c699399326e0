// The first bytes of a PNG and of a TIFF, apart from their codecs: telling a file's format
// needs neither libspng nor libtiff, which gridkit loads only to read or write the format.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/tiff_format.h"

namespace gridkit {

bool starts_like_png(ByteView bytes) {
  constexpr std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof SIGNATURE &&
         std::equal(SIGNATURE, std::end(SIGNATURE), bytes.begin());
}

bool has_tiff_signature(ByteView bytes) {
  if (bytes.size() < 4) return false;
  const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0;
  const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0;
  const std::uint8_t version = little ? bytes[2] : bytes[3];
  return (little || big) && (version == 42 || version == 43);
}

}  // namespace gridkit
