// TIFF and GeoTIFF grids through libtiff. A grid is one or more bands of grey samples (or RGB(A),
// taken as data) of a type gridkit holds, planes interleaved or separate, in strips or tiles,
// compressed by any method this libtiff decodes. A GeoTIFF's georeferencing and nodata come
// along beside the grid.
#pragma once

#include "tools/gridkit/failure.h"
#include "tools/gridkit/formats/grid_file.h"
#include "tools/gridkit/formats/tiff_layout.h"

namespace gridkit {

// Whether the bytes begin as a TIFF does: "II" or "MM" for the byte order, then 42 (classic)
// or 43 (BigTIFF) in that order.
bool has_tiff_signature(ByteView bytes);

// The first image of the file; throws FormatRefusal saying what the file holds when that is not
// a grid, or when libtiff cannot decode it.
GridFile read_tiff(ByteView bytes);

// The grid in its own sample type, several bands in separate planes, laid out and compressed as
// `layout` says (deflate strips by default, which GDAL and every TIFF reader of today decode),
// BigTIFF where it asks or where the file may pass 4 GiB. The tags are written as given; empty ones
// are left out. `nodata`: the cells a cog's overviews leave out of their means.
Bytes write_tiff(const GridBands& bands, const GeoTiffTags& geo = {}, const TiffLayout& layout = {},
                 std::optional<double> nodata = std::nullopt);

}  // namespace gridkit
