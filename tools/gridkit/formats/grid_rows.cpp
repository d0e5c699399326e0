#include "tools/gridkit/formats/grid_rows.h"

#include <utility>

namespace gridkit {

GridFile read_all_rows(RowSource& source) {
  GeoTiffTags geo = source.header().geo;
  SizedGrid rows = source.next_rows(source.header().size.height);
  source.finish();
  return GridFile{GridBands(std::move(rows)), std::move(geo)};
}

}  // namespace gridkit
