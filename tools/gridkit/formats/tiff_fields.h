// The tags of a grid's TIFF image, both ways: written from its size, sample type, layout and
// GeoTIFF tags; and the layout read back from a TIFF, so that a TIFF written from it keeps it.
#pragma once

#include "tools/gridkit/formats/geotiff_tags.h"
#include "tools/gridkit/formats/tiff_client.h"
#include "tools/gridkit/formats/tiff_layout.h"

namespace gridkit {

// An image's own tags but its bands': size, samples, strips or tiles, codec and predictor.
// `overview`: a reduced image of the one before it, as a cog's overviews are.
void set_image_fields(TIFF* tiff, GridSize size, SampleType type, const TiffLayout& layout,
                      bool overview = false);

// The codec's level, which libtiff keeps with the open image only, not in the file: set again
// on an image read back to be written.
void set_codec_level(TIFF* tiff, const TiffLayout& layout);

// Bands in planes of their own, each as one band alone would be stored; red, green and blue
// stay so when there are three of them, and every other band says what it is.
void set_band_fields(TIFF* tiff, std::size_t count, const GeoTiffTags& geo);

// The tags as given; empty ones are left out.
void set_geotiff_fields(TIFF* tiff, const GeoTiffTags& geo);

// The layout of the TIFF's current image: tiled with overviews after it is a cog; a codec
// gridkit does not write is deflate.
TiffLayout layout_of_tiff(TIFF* tiff);

}  // namespace gridkit
