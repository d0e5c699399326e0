// Drives gridkit's TIFF and raw readers and writers on files, for tests against other programs:
//   tiff_roundtrip IN.tif OUT.tif [uncompressed]   the grid and its GeoTIFF tags, written again
//   tiff_roundtrip IN.tif OUT.raw LAYOUT           the grid in a raw layout
//   tiff_roundtrip IN.raw OUT.tif LAYOUT WxH       a raw grid of that layout and size as TIFF
#include <cstdio>
#include <string>

#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/grid/raw_layout.h"

namespace {

using namespace gridkit;

Bytes read_file(const std::string& path) { return read_input(path).bytes; }

void write_file(const std::string& path, ByteView bytes) {
  write_output(path, bytes, OverAnInput::allowed);
}

void run(int count, char** arguments) {
  const std::string input = arguments[1];
  const std::string output = arguments[2];
  const std::string option = count > 3 ? arguments[3] : "";
  if (count == 5) {
    const SizedGrid grid =
        decode_raw(read_file(input), parse_grid_size(arguments[4]), parse_raw_layout(option));
    write_file(output, write_tiff(grid));
    return;
  }
  const GridFile tiff = read_tiff(read_file(input));
  if (count == 4 && option != "uncompressed") {
    write_file(output, encode_raw(tiff.bands.first(), parse_raw_layout(option)));
    return;
  }
  TiffLayout layout;
  if (option == "uncompressed") layout.compression = TiffCompression::none;
  write_file(output, write_tiff(tiff.bands, tiff.geo, layout));
}

}  // namespace

int main(int count, char** arguments) {
  if (count < 3 || count > 5) {
    std::fprintf(stderr, "usage: tiff_roundtrip IN OUT [uncompressed | LAYOUT [WxH]]\n");
    return 2;
  }
  try {
    run(count, arguments);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "tiff_roundtrip: %s: %s\n", arguments[1], failure.what());
    return 2;
  }
  return 0;
}
