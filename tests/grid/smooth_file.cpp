// One pass over a raw file of 16-bit samples in the machine's byte order, for the tests that
// hold the pass to other programs:
//   grid_smooth_file WIDTH HEIGHT int16|uint16 wrap|nearest|mirror NODATA|none IN OUT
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
  const std::string type = argv[3];
  const std::optional<EdgeMode> edges = edge_mode(argv[4]);
  // Sizes below 1 must be turned away before they are cast to std::size_t, where a negative one
  // would become huge.
  if (width < 1 || height < 1 || (type != "int16" && type != "uint16") || !edges) {
    return fail("bad size, sample type or edge mode");
  }
  // The empty second member means no nodata value; it is filled only when the argument is not
  // "none".
  PassOptions options{*edges, {}};
  if (std::string(argv[5]) != "none") options.nodata = std::stoi(argv[5]);

  std::ifstream input(argv[6], std::ios::binary);
  // A file that cannot be opened yields no bytes. It then fails the size check below, because
  // there is at least one cell.
  const std::vector<char> bytes{std::istreambuf_iterator<char>(input), {}};
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bytes.size() != cells * 2) return fail("the input does not hold WIDTH x HEIGHT samples");
  std::vector<std::uint16_t> source(cells);
  std::vector<std::uint16_t> result(cells);
  // Copying through char* keeps the bytes as they are, so the words take the machine's order.
  // Signed samples travel in the same unsigned words, and only the type passed along tells them
  // apart.
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(source.data()));
  smooth_pass(
      {source.data(), width, height, type == "int16" ? SampleType::int16 : SampleType::uint16},
      result.data(), options);
  std::ofstream output(argv[7], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(result.data()),
               static_cast<std::streamsize>(cells * 2));
  // Flushing here brings a failed open or write to light while the exit status can still report
  // it.
  return output.flush() ? 0 : fail("cannot write the output");
}
