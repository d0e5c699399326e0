// TIFF and GeoTIFF grids through libtiff. A grid is one or more bands of grey samples (or RGB(A),
// taken as data) of a type gridkit holds, planes interleaved or separate, in strips or tiles,
// compressed by any method this libtiff decodes. A GeoTIFF's georeferencing and nodata come
// along beside the grid.
#pragma once

#include "tools/gridkit/failure.h"
#include "tools/gridkit/formats/grid_file.h"

namespace gridkit {

// Whether the bytes begin as a TIFF does: "II" or "MM" for the byte order, then 42 (classic)
// or 43 (BigTIFF) in that order.
bool has_tiff_signature(ByteView bytes);

// The first image of the file; throws FormatRefusal saying what the file holds when that is not
// a grid, or when libtiff cannot decode it.
GridFile read_tiff(ByteView bytes);

enum class TiffCompression { none, deflate };

// The grid in its own sample type, in strips, several bands in separate planes; deflate (with the
// horizontal predictor, which terrain compresses well with) is what GDAL and every TIFF reader of
// today decode. The tags are written as given; empty ones are left out.
Bytes write_tiff(const GridBands& bands, const GeoTiffTags& geo = {},
                 TiffCompression compression = TiffCompression::deflate);

}  // namespace gridkit
