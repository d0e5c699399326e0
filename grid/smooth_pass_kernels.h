// The pass kernels of this build, fastest first, each with whether this processor runs it and
// the rows it smooths: a row function for each sample type with or without nodata that it
// has, and the narrowest row that function takes. A kernel smooths whole rows; the choice of
// the rows above and below and of the border columns' outer neighbours is the same for every
// kernel. The dispatcher, the tests and the benchmark all go through this one table.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <span>

#include "grid/smooth_pass.h"
#include "grid/smooth_pass_rows.h"
#include "grid/smooth_pass_voids.h"

namespace gridsmooth {

// One whole row of the result.
using RowFunction = void (*)(const RowNeighbourhood& rows);

// Rows of one sample type, heeding nodata or not.
struct TypeRows {
  SampleType type;
  bool heeds_nodata;
  // Rows narrower than this go to the next kernel of the table that has rows of the type.
  std::int32_t narrowest;
  RowFunction row;
  // For rows with nodata that are worth leaving where no void is near, the search of a source
  // row for one; none for the others.
  RowSearch search_voids = nullptr;
};

struct PassKernel {
  const char* name;
  bool (*runs_here)();
  // The rows it has; those it lacks go to the next kernel of the table.
  std::span<const TypeRows> rows;

  // The rows it has for `type` with nodata or without, if any.
  const TypeRows* rows_for(SampleType type, bool nodata) const;
};

// Every kernel built for this target, fastest first; the last runs on any processor and takes
// any width of every type that `pass_takes`.
std::span<const PassKernel> pass_kernels();

// The first kernel of the table that this processor runs.
const PassKernel& chosen_pass_kernel();

// Whether one of `kernels` that runs here smooths samples of `type`.
bool some_kernel_takes(std::span<const PassKernel> kernels, SampleType type);

// Everything one pass needs to smooth any of its rows.
struct PassPlan {
  const std::byte* source;
  std::byte* result;
  std::int32_t width;
  std::int32_t height;
  std::size_t row_bytes;
  EdgeMode edges;
  std::uint32_t nodata;
  RowFunction row;
  RowSearch search_voids;
  // Rows of the type without nodata, for the rows that `search_voids` finds without voids near.
  RowFunction row_without_voids;
};

// The plan of a pass with the first of `kernels` that runs here and has rows of the grid's
// type, nodata or not, as wide as the grid's.
PassPlan plan_pass(std::span<const PassKernel> kernels, const GridView& source, void* result,
                   const PassOptions& options);
// The same with `kernel` and the kernels after it in the table of this build.
PassPlan plan_pass(const PassKernel& kernel, const GridView& source, void* result,
                   const PassOptions& options);

// Rows `first` to `end` - 1 of the plan's result.
void smooth_rows(const PassPlan& plan, std::int32_t first, std::int32_t end);

// A whole pass as `plan_pass` plans it.
void smooth_pass_with(std::span<const PassKernel> kernels, const GridView& source, void* result,
                      const PassOptions& options);
void smooth_pass_with(const PassKernel& kernel, const GridView& source, void* result,
                      const PassOptions& options);

// The float rows are built where float math rounds each operation to its own type.
#if FLT_EVAL_METHOD == 0
#define GRIDSMOOTH_HAS_FLOAT_ROWS 1
#endif

// Instantiates a kernel's row template for every sample type this build smooths.
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
#define GRIDSMOOTH_FLOAT_ROW_OF(row) \
  template void row<SampleType::float32>(const RowNeighbourhood&);
#else
#define GRIDSMOOTH_FLOAT_ROW_OF(row)
#endif
#define GRIDSMOOTH_ROWS_OF_EVERY_TYPE(row)                        \
  template void row<SampleType::int16>(const RowNeighbourhood&);  \
  template void row<SampleType::uint16>(const RowNeighbourhood&); \
  template void row<SampleType::uint8>(const RowNeighbourhood&);  \
  GRIDSMOOTH_FLOAT_ROW_OF(row)

// Portable C++ that the compiler vectorises for whatever the build targets; takes any width.
template <SampleType type>
void plain_row(const RowNeighbourhood& rows);
template <SampleType type>
void plain_nodata_row(const RowNeighbourhood& rows);
bool runs_on_any_processor();

#if defined(__x86_64__) || defined(__i386__)
#define GRIDSMOOTH_HAS_AVX512_KERNEL 1
// AVX-512 (F, BW, VL and VNNI), for processors that have it and systems that keep its
// registers: 32 cells a vector of 16-bit samples, 16 of float32 ones (their sums in double,
// eight at a time).
template <SampleType type>
void avx512_row(const RowNeighbourhood& rows);
template <SampleType type>
void avx512_nodata_row(const RowNeighbourhood& rows);
inline constexpr std::int32_t AVX512_NARROWEST = 64;
inline constexpr std::int32_t AVX512_NODATA_NARROWEST = 34;
inline constexpr std::int32_t AVX512_FLOAT_NARROWEST = 18;
bool processor_runs_avx512();

#define GRIDSMOOTH_HAS_AVX2_KERNEL 1
// AVX2, for processors that have it: 16 cells a vector of 16-bit samples, 8 of float32 ones
// (their sums in double, four at a time).
template <SampleType type>
void avx2_row(const RowNeighbourhood& rows);
template <SampleType type>
void avx2_nodata_row(const RowNeighbourhood& rows);
// Whether a row of 16-bit samples, at least 16 wide, holds the nodata sample; the AVX-512
// kernel's search too.
bool avx2_row_holds(const void* row, std::int32_t width, std::uint32_t nodata);
// One vector between the two border columns.
constexpr std::int32_t avx2_narrowest(std::size_t bytes_per_sample) {
  return static_cast<std::int32_t>(32 / bytes_per_sample) + 2;
}
bool processor_runs_avx2();
#endif

}  // namespace gridsmooth
