// The module of the TIFF code: its table of functions, the one symbol it exports.
#include "tools/gridkit/codec_modules.h"

extern "C" [[gnu::visibility("default")]] const gridkit::TiffFunctions GRIDKIT_TIFF_FUNCTIONS{
    gridkit::read_tiff, gridkit::write_tiff, gridkit::open_tiff_rows, gridkit::create_tiff_rows};
