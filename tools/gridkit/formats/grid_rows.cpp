#include "tools/gridkit/formats/grid_rows.h"

#include <utility>
#include <vector>

namespace gridkit {

// Each band's rows after the band before it.
GridFile read_all_rows(RowSource& source) {
  const GridHeader header = source.header();
  std::vector<SizedGrid> bands;
  for (std::int32_t band = 0; band < header.bands; ++band) {
    bands.push_back(source.next_rows(header.size.height));
  }
  source.finish();
  return GridFile{GridBands(std::move(bands)), header.geo, header.tiff_layout};
}

}  // namespace gridkit
