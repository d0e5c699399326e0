// The pass kernels of this build, fastest first, each with whether this processor runs it and
// the narrowest row it takes. A kernel smooths whole rows; the choice of the rows above and
// below, the border columns' outer neighbours and nodata are the same for every kernel. The
// dispatcher, the tests and the benchmark all go through this one table.
#pragma once

#include <cstdint>
#include <span>

#include "grid/smooth_pass.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

// One whole row of the result.
using RowFunction = void (*)(const RowNeighbourhood& rows);

struct PassKernel {
  const char* name;
  bool (*runs_here)();
  // Rows narrower than this go to the next kernel of the table.
  std::int32_t narrowest;
  RowFunction signed_rows;
  RowFunction unsigned_rows;
};

// Every kernel built for this target, fastest first; the last runs on any processor and takes
// any width.
std::span<const PassKernel> pass_kernels();

// The first kernel of the table that this processor runs.
const PassKernel& chosen_pass_kernel();

// Everything one pass needs to smooth any of its rows.
struct PassPlan {
  const std::uint16_t* source;
  std::uint16_t* result;
  std::int32_t width;
  std::int32_t height;
  EdgeMode edges;
  std::uint16_t nodata;
  RowFunction row;
};

// The plan of a pass with `kernel`, or with the first kernel after it in the table that runs
// here and takes the grid, for the grid's sample type, edges and nodata.
PassPlan plan_pass(const PassKernel& kernel, const GridView& source, void* result,
                   const PassOptions& options);

// Rows `first` to `end` - 1 of the plan's result.
void smooth_rows(const PassPlan& plan, std::int32_t first, std::int32_t end);

// A whole pass as `plan_pass` plans it.
void smooth_pass_with(const PassKernel& kernel, const GridView& source, void* result,
                      const PassOptions& options);

// The rows of a grid with nodata, whichever kernel is asked for: the portable pass.
RowFunction nodata_rows(SampleType type);

// Portable C++ that the compiler vectorises for whatever the build targets; takes any width.
void smooth_row_plain_signed(const RowNeighbourhood& rows);
void smooth_row_plain_unsigned(const RowNeighbourhood& rows);

#if defined(__x86_64__) || defined(__i386__)
#define GRIDSMOOTH_HAS_AVX512_KERNEL 1
// 32 cells a vector in AVX-512 (F, BW, VL and VNNI), for processors that have it and systems
// that keep its registers.
void smooth_row_avx512_signed(const RowNeighbourhood& rows);
void smooth_row_avx512_unsigned(const RowNeighbourhood& rows);
inline constexpr std::int32_t AVX512_NARROWEST = 64;
bool processor_runs_avx512();

#define GRIDSMOOTH_HAS_AVX2_KERNEL 1
// 16-bit lanes of AVX2, for processors that have it.
void smooth_row_avx2_signed(const RowNeighbourhood& rows);
void smooth_row_avx2_unsigned(const RowNeighbourhood& rows);
inline constexpr std::int32_t AVX2_NARROWEST = 18;
bool processor_runs_avx2();
#endif

}  // namespace gridsmooth
