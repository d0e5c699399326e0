#include "tools/gridkit/formats/grid_rows.h"

#include <algorithm>

namespace gridkit {

GridFile read_all_rows(RowSource& source) {
  GridFile file{SizedGrid(source.header().size, source.header().type), source.header().geo};
  const SizedGrid rows = source.next_rows(source.header().size.height);
  std::copy(rows.bytes().begin(), rows.bytes().end(), file.grid.bytes().begin());
  source.finish();
  return file;
}

}  // namespace gridkit
