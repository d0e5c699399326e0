// One pass over a raw file of samples in the machine's byte order, for the tests that hold the
// pass to other programs:
//   grid_smooth_file WIDTH HEIGHT int16|uint16|uint8|float32 wrap|nearest|mirror NODATA|none IN OUT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "grid/smooth_pass.h"

namespace {

// The match is exact, case included; any other name gives nullopt, which main turns into a
// refusal.
std::optional<gridsmooth::EdgeMode> edge_mode(const std::string& name) {
  if (name == "wrap") return gridsmooth::EdgeMode::wrap;
  if (name == "nearest") return gridsmooth::EdgeMode::nearest;
  if (name == "mirror") return gridsmooth::EdgeMode::mirror;
  return std::nullopt;
}

std::optional<gridsmooth::SampleType> sample_type(const std::string& name) {
  if (name == "int16") return gridsmooth::SampleType::int16;
  if (name == "uint16") return gridsmooth::SampleType::uint16;
  if (name == "uint8") return gridsmooth::SampleType::uint8;
  if (name == "float32") return gridsmooth::SampleType::float32;
  return std::nullopt;
}

// Returns the exit status, so that main can report and leave in one statement.
int fail(const char* message) {
  std::fprintf(stderr, "grid_smooth_file: %s\n", message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gridsmooth;
  if (argc != 8) return fail("usage: WIDTH HEIGHT TYPE EDGES NODATA|none IN OUT");
  const std::int32_t width = std::stoi(argv[1]);
  const std::int32_t height = std::stoi(argv[2]);
  const std::optional<SampleType> type = sample_type(argv[3]);
  const std::optional<EdgeMode> edges = edge_mode(argv[4]);
  if (width < 1 || height < 1 || !type || !edges) {
    return fail("bad size, sample type or edge mode");
  }
  PassOptions options{*edges, {}};
  if (std::string(argv[5]) != "none") options.nodata = std::stod(argv[5]);

  std::ifstream input(argv[6], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(input), {}};
  // Kept in words as wide as the widest sample, so that every type's samples are aligned.
  const GridView view{nullptr, width, height, *type};
  if (bytes.size() != view.bytes()) return fail("the input does not hold WIDTH x HEIGHT samples");
  std::vector<std::uint32_t> source(view.cells());
  std::vector<std::uint32_t> result(view.cells());
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(source.data()));
  smooth_pass({source.data(), width, height, *type}, result.data(), options);
  std::ofstream output(argv[7], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(result.data()),
               static_cast<std::streamsize>(view.bytes()));
  return output.flush() ? 0 : fail("cannot write the output");
}
