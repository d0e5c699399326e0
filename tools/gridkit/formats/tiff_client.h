// libtiff on gridkit's byte streams, with libtiff's messages kept for gridkit's own and the
// GeoTIFF and GDAL tags known to it. A stream's failure inside a libtiff call is kept and thrown
// once the call returns, never through libtiff.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "tools/gridkit/byte_streams.h"

namespace gridkit {

// The tags of a GeoTIFF's georeferencing, which libtiff reads and writes once a TiffClient has
// told it their types; GDAL's nodata tag is libtiff's TIFFTAG_GDAL_NODATA.
inline constexpr std::uint32_t GEOTIFF_PIXEL_SCALE = 33550;
inline constexpr std::uint32_t GEOTIFF_TIE_POINTS = 33922;
inline constexpr std::uint32_t GEOTIFF_TRANSFORMATION = 34264;
inline constexpr std::uint32_t GEOTIFF_KEY_DIRECTORY = 34735;
inline constexpr std::uint32_t GEOTIFF_DOUBLE_PARAMS = 34736;
inline constexpr std::uint32_t GEOTIFF_ASCII_PARAMS = 34737;

class TiffClient {
 public:
  // A TIFF read from `input`, which must seek and outlive it; throws FormatRefusal with
  // libtiff's reason when it is not one.
  static TiffClient reading(ByteInput& input);
  // A new TIFF written to `output`, which must seek (libtiff goes back to link its directories)
  // and outlive it; BigTIFF or classic.
  static TiffClient writing(ByteOutput& output, bool bigtiff);

  TiffClient(TiffClient&&) noexcept;
  ~TiffClient();

  TIFF* tiff() const { return tiff_.get(); }

  // The first error libtiff reported on this TIFF (warnings are dropped), or, when it reported
  // none, a reason that says so: a message never ends in an empty reason.
  std::string error() const;
  // Throws what the stream threw inside libtiff, if it did.
  void rethrow_stream_failure() const;
  // Throws Failure ("TIFF encoder: ...") where libtiff or the stream failed on the way.
  void check_written() const;
  // Writes what is pending and closes the TIFF; throws as check_written does.
  void close_written();

  struct Channel;

 private:
  struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
  };

  TiffClient(std::unique_ptr<Channel> channel, const char* mode);

  std::unique_ptr<Channel> channel_;
  std::unique_ptr<TIFF, TiffCloser> tiff_;
};

}  // namespace gridkit
