// libtiff on bytes in memory instead of a file, with libtiff's messages kept for gridkit's own
// and the GeoTIFF and GDAL tags known to it.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tools/gridkit/grid/raw_layout.h"

namespace gridkit {

// The tags of a GeoTIFF's georeferencing, which libtiff reads and writes once TiffMemory has
// told it their types; GDAL's nodata tag is libtiff's TIFFTAG_GDAL_NODATA.
inline constexpr std::uint32_t GEOTIFF_PIXEL_SCALE = 33550;
inline constexpr std::uint32_t GEOTIFF_TIE_POINTS = 33922;
inline constexpr std::uint32_t GEOTIFF_TRANSFORMATION = 34264;
inline constexpr std::uint32_t GEOTIFF_KEY_DIRECTORY = 34735;
inline constexpr std::uint32_t GEOTIFF_DOUBLE_PARAMS = 34736;
inline constexpr std::uint32_t GEOTIFF_ASCII_PARAMS = 34737;

class TiffMemory {
 public:
  // A TIFF read from `bytes`, which must outlive it; throws FormatRefusal with libtiff's reason
  // when they are not one.
  static TiffMemory reading(ByteView bytes);
  // An empty TIFF to write into; `finish` gives its bytes.
  static TiffMemory writing();

  TiffMemory(TiffMemory&&) noexcept;
  ~TiffMemory();

  TIFF* tiff() const { return tiff_.get(); }

  // The first error libtiff reported on this TIFF (warnings are dropped), or, when it reported
  // none, a reason that says so: a message never ends in an empty reason.
  std::string error() const;

  // Writes what is pending, closes the TIFF and gives its bytes; throws Failure if libtiff
  // reported an error on the way.
  Bytes finish();

  struct Buffer;

 private:
  struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
  };

  TiffMemory(std::unique_ptr<Buffer> buffer, const char* mode);

  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<TIFF, TiffCloser> tiff_;
};

}  // namespace gridkit
