#include "tools/gridkit/formats/grid_rows.h"

#include <algorithm>
#include <vector>

namespace gridkit {

// Each band's rows after the band before it.
GridFile read_all_rows(RowSource& source) {
  const GridHeader& header = source.header();
  std::vector<SizedGrid> bands;
  for (std::int32_t band = 0; band < header.bands; ++band) {
    SizedGrid whole(header.size, header.type);
    const SizedGrid rows = source.next_rows(header.size.height);
    std::copy(rows.bytes().begin(), rows.bytes().end(), whole.bytes().begin());
    bands.push_back(std::move(whole));
  }
  source.finish();
  return {GridBands(std::move(bands)), header.geo};
}

}  // namespace gridkit
