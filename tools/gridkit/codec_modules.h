// The TIFF and PNG code, which alone needs libtiff and libspng, is built into modules of its own
// besides gridkit's executable, which loads one on the first use of its format: a run that
// reads and writes raw, NPY or PGM loads neither library. Each module exports one table of its
// functions under the name below; the executable's stubs of those functions call through it.
#pragma once

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/grid_rows.h"
#include "tools/gridkit/formats/png_codec.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_rows.h"

namespace gridkit {

struct TiffFunctions {
  decltype(&read_tiff) read;
  decltype(&write_tiff) write;
  decltype(&open_tiff_rows) open_rows;
  decltype(&create_tiff_rows) create_rows;
};

struct PngFunctions {
  decltype(&read_png) read;
  decltype(&write_png) write;
  decltype(&open_png_rows) open_rows;
  decltype(&create_png_rows) create_rows;
  decltype(&encode_png) encode;
};

}  // namespace gridkit

#define GRIDKIT_TIFF_FUNCTIONS gridkit_tiff_functions
#define GRIDKIT_PNG_FUNCTIONS gridkit_png_functions
