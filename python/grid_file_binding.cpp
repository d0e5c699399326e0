/*
 * Carries a grid between a file and a numpy array with a dict of its tags. Reading takes the
 * input's bytes through the format parser to an array, a dict and a nodata value; writing checks
 * the array, tags and nodata and builds the file's bytes in memory before anything goes to the
 * output. A Failure while the input is read or the output written becomes OSError, while one about
 * the content leaves as it is and the module's translator makes it ValueError.
 */
#include "python/grid_file_binding.h"

#include <pybind11/stl.h>

#include <cstring>
#include <string>

#include "python/grid_arrays.h"
#include "python/python_values.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/formats/format_detection.h"

namespace py = pybind11;

namespace gridkit::python {

namespace {

// The tags as the package's dict names them; an empty tag is left out, as a file leaves it out.
template <typename Visit>
void for_each_tag(GeoTiffTags& tags, Visit visit) {
  // One list serves both directions: dict_of reads these members and tags_of fills them, so a name
  // added here is carried both ways. The tags must be changeable for that, which is why dict_of
  // takes its own copy.
  visit("tie_points", tags.tie_points);
  visit("pixel_scale", tags.pixel_scale);
  visit("transformation", tags.transformation);
  visit("geo_keys", tags.geo_keys);
  visit("geo_doubles", tags.geo_doubles);
  visit("geo_ascii", tags.geo_ascii);
}

py::dict dict_of(GeoTiffTags tags) {
  py::dict named;
  for_each_tag(tags, [&](const char* name, const auto& value) {
    if (!value.empty()) named[name] = value;
  });
  if (tags.nodata) named["nodata"] = *tags.nodata;
  const std::string metadata = gdal_metadata_text(tags.metadata);
  if (!metadata.empty()) named["gdal_metadata"] = metadata;
  return named;
}

GeoTiffTags tags_of(const py::dict& named) {
  GeoTiffTags tags;
  std::size_t known = 0;
  for_each_tag(tags, [&](const char* name, auto& value) {
    if (!named.contains(name)) return;
    ++known;
    try {
      value = named[name].cast<std::decay_t<decltype(value)>>();
    } catch (const py::cast_error&) {
      // Left alone, pybind11's cast_error would reach Python as a RuntimeError that does not name
      // the tag.
      throw py::type_error(std::string("tags: ") + name + " holds " +
                           std::string(py::str(py::type::of(named[name]).attr("__name__"))) +
                           ", which is not what the tag holds");
    }
  });
  if (named.contains("nodata")) {
    ++known;
    // Going through str lets the number -9999 and the text "-9999" give the same tag.
    tags.nodata = py::str(named["nodata"]).cast<std::string>();
  }
  if (named.contains("gdal_metadata")) {
    ++known;
    tags.metadata = parse_gdal_metadata(py::str(named["gdal_metadata"]).cast<std::string>());
  }
  // Each recognised key was counted once, so a larger dict holds a name that is not a tag:
  // geo_keys beside a misspelt geokeys gives 1 against 2.
  if (known != named.size()) {
    throw py::value_error(
        "tags: the tags are tie_points, pixel_scale, transformation, geo_keys, "
        "geo_doubles, geo_ascii, nodata and gdal_metadata, not " +
        std::string(py::repr(named.attr("keys")())));
  }
  return tags;
}

[[noreturn]] void raise_os_error(const Failure& failure) {
  // error_already_set takes over Python's pending error, so that error must be set before the
  // throw.
  PyErr_SetString(PyExc_OSError, failure.what());
  throw py::error_already_set();
}

// A file of several bands would need an array of another shape: refused, never cut to its first.
GridFile grid_file_of(const InputFile& input) {
  try {
    GridFile file = read_grid_file(extension_of(input.name), input.bytes, std::nullopt, RawShape{});
    if (file.bands.count() > 1) {
      throw FormatRefusal("has " + std::to_string(file.bands.count()) +
                          " bands; gridkit.read reads a grid of one band");
    }
    return file;
  } catch (const FormatRefusal& refusal) {
    // The band refusal thrown above is caught here as well, so its message also starts with the
    // input: "dem.tif: has 3 bands; ...".
    throw Failure(input.shown + ": " + refusal.what());
  }
}

py::tuple read(const std::string& path) {
  InputFile input;
  try {
    // Only the reading itself sits in the try: a Failure from parsing below must stay a
    // ValueError.
    input = read_input(path);
  } catch (const Failure& failure) {
    raise_os_error(failure);
  }
  GridFile file = grid_file_of(input);
  // Worked out before file.geo is moved from in the next statement. The other arguments there use
  // only file.bands, so the order in which they are evaluated does not matter.
  const auto nodata = nodata_sample(file.geo, file.bands.type());
  return py::make_tuple(array_of(file.bands.first()), dict_of(std::move(file.geo)),
                        !nodata ? py::object(py::none())
                        : sample_type_row(file.bands.type()).is_integer
                            ? py::object(py::int_(static_cast<long long>(*nodata)))
                            : py::object(py::float_(*nodata)));
}

void write(const std::string& path, const py::array& array, const py::dict& tags,
           const py::handle& nodata) {
  const gridsmooth::GridView view = grid_view_of(array);
  SizedGrid grid(checked_grid_size(std::uint64_t(view.width), std::uint64_t(view.height),
                                   sample_bytes(view.type)),
                 view.type);
  std::memcpy(grid.bytes().data(), view.samples, grid.bytes().size());
  GridFile file{std::move(grid), tags_of(tags)};
  // A nodata argument replaces the one the tags may carry; None leaves that one in place.
  if (const auto value = nodata_value(nodata, view.type)) file.geo.nodata = number_text(*value);
  const GridFormat format = output_format(path, std::nullopt);
  const RawLayout layout{view.type, std::endian::little};
  // Kept outside the try, so that a Failure about the grid or its format is not reported as
  // OSError.
  const Bytes bytes = write_grid(format, file, layout);
  try {
    write_output(path, bytes, OverAnInput::allowed);
  } catch (const Failure& failure) {
    raise_os_error(failure);
  }
}

}  // namespace

void add_grid_files(py::module_& module) {
  // No argument has a default: a caller without tags passes an empty dict, and one without nodata
  // passes None.
  module.def("read", &read, py::arg("path"));
  module.def("write", &write, py::arg("path"), py::arg("array"), py::arg("tags"),
             py::arg("nodata"));
}

}  // namespace gridkit::python
