// The header of a .npy file: a Python dict literal naming the dtype, the order and the shape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gridkit {

struct NpyHeader {
  std::string descr;
  bool fortran_order = false;
  std::vector<std::uint64_t> shape;
};

// Reads the dict literal numpy writes, as Python reads it: the three keys in any order, either
// quote, trailing commas. Throws FormatRefusal for anything numpy refuses (and for literals
// numpy never writes, such as string prefixes or digits with underscores).
NpyHeader parse_npy_header(std::string_view text);

}  // namespace gridkit
