// gridkit's stubs of the TIFF and PNG functions, which load the format's module on first use.
//
// What this file assumes of the system: Linux, where /proc/self/exe names the running
// executable, so that the modules are found in the folder GRIDKIT_MODULE_FOLDER names relative
// to the executable's own (which the build and every install lay out alike), and the C
// library's dlopen and dlsym. A module that cannot be loaded is a failure naming its file and
// what the system says of it; the run ends as any failed run does.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "tools/gridkit/codec_modules.h"

namespace gridkit {

namespace {

std::string folder_of_modules() {
  char executable[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) throw Failure("cannot find gridkit's own executable in /proc/self/exe");
  const std::string path(executable, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + GRIDKIT_MODULE_FOLDER + "/";
}

// The table `symbol` of the module `file`, which reads and writes `format`.
const void* table_of_module(const char* file, const char* symbol, const char* format) {
  const std::string path = folder_of_modules() + file;
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    throw Failure(std::string("cannot read or write ") + format +
                  " without its module: " + ::dlerror());
  }
  const void* table = ::dlsym(module, symbol);
  if (table == nullptr) throw Failure(path + " is not gridkit's module: " + ::dlerror());
  return table;
}

#define GRIDKIT_SYMBOL_NAME(name) #name
#define GRIDKIT_SYMBOL(name) GRIDKIT_SYMBOL_NAME(name)

// Each module is loaded once for the whole process, on the first call of one of its functions.
const TiffFunctions& tiff() {
  static const auto* const functions = static_cast<const TiffFunctions*>(
      table_of_module("gridkit-tiff.so", GRIDKIT_SYMBOL(GRIDKIT_TIFF_FUNCTIONS), "TIFF"));
  return *functions;
}

const PngFunctions& png() {
  static const auto* const functions = static_cast<const PngFunctions*>(
      table_of_module("gridkit-png.so", GRIDKIT_SYMBOL(GRIDKIT_PNG_FUNCTIONS), "PNG"));
  return *functions;
}

}  // namespace

GridFile read_tiff(ByteView bytes) { return tiff().read(bytes); }

Bytes write_tiff(const GridBands& bands, const GeoTiffTags& geo, const TiffLayout& layout,
                 std::optional<double> nodata) {
  return tiff().write(bands, geo, layout, nodata);
}

std::unique_ptr<RowSource> open_tiff_rows(ByteInput& input, const RawShape& raw) {
  return tiff().open_rows(input, raw);
}

std::unique_ptr<RowSink> create_tiff_rows(ByteOutput& output, const GridHeader& header,
                                          RawLayout raw_layout) {
  return tiff().create_rows(output, header, raw_layout);
}

SizedGrid read_png(ByteView bytes) { return png().read(bytes); }

Bytes write_png(const SizedGrid& grid) { return png().write(grid); }

std::unique_ptr<RowSource> open_png_rows(ByteInput& input, const RawShape& raw) {
  return png().open_rows(input, raw);
}

std::unique_ptr<RowSink> create_png_rows(ByteOutput& output, const GridHeader& header,
                                         RawLayout raw_layout) {
  return png().create_rows(output, header, raw_layout);
}

Bytes encode_png(const PngImage& image) { return png().encode(image); }

}  // namespace gridkit
