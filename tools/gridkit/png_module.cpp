// The module of the PNG code: its table of functions, the one symbol it exports.
#include "tools/gridkit/codec_modules.h"

extern "C" [[gnu::visibility("default")]] const gridkit::PngFunctions GRIDKIT_PNG_FUNCTIONS{
    gridkit::read_png, gridkit::write_png, gridkit::open_png_rows, gridkit::create_png_rows,
    gridkit::encode_png};
