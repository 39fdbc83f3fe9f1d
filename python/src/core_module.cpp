// varnostelk._core: the compiled part of the Python package. Each call runs the library on a
// thread of its own while the caller's thread, without the GIL, watches for Ctrl-C
// (interruptible_call.h); the budget statements become the frame's columns (frame_columns.h),
// handed to Python as numpy arrays without a copy; the library's Error becomes varnostelk.Error
// (varnostelk/_error.py).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python/src/frame_columns.h"
#include "python/src/interruptible_call.h"
#include "varnostelk/varnostelk.h"

namespace py = pybind11;

namespace varnostelk::python {

namespace {

// Text from the library as Python text; bytes that are not UTF-8 (a file's own name) are shown
// as \xNN.
py::str text(std::string_view bytes) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "backslashreplace");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

// Raises the library's error in Python as the class of varnostelk._error that fits it (a
// file error for a file the system refused, an argument's, ...), always a varnostelk.Error.
// `finished`: the columns of the time steps the run finished before it stopped, kept on the
// exception for the package to make its frame of.
[[noreturn]] void raise(const Error& error, const py::object& finished = py::none()) {
  auto optional = [](const auto& value) -> py::object {
    return value ? py::int_(*value) : py::object(py::none());
  };
  const py::object instance =
      py::module_::import("varnostelk._error")
          .attr("_library_error")(
              text(error.description()), optional(error.unit()),
              error.file().empty() ? py::object(py::none()) : py::object(text(error.file())),
              optional(error.byteOffset()), optional(error.lineNumber()), text(error.message()),
              optional(error.systemError()));
  if (!finished.is_none()) instance.attr("_finished_columns") = finished;
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr())), instance.ptr());
  throw py::error_already_set();
}

// Raises varnostelk._error's class `name` (ArgumentError, ArgumentTypeError) for a fault of
// an argument.
[[noreturn]] void raiseArgumentFault(const char* name, const std::string& message) {
  const py::object errorClass = py::module_::import("varnostelk._error").attr(name);
  PyErr_SetObject(errorClass.ptr(), errorClass(text(message)).ptr());
  throw py::error_already_set();
}

// Runs `work` (which may throw the library's Error) as callInterruptibly does, and turns its
// failures into Python's; `finished` gives what a failed run keeps (none by default).
void callLibrary(
    std::function<void()> work, std::function<void()> requestStop,
    const std::function<py::object()>& finished = [] { return py::object(py::none()); }) {
  try {
    callInterruptibly(std::move(work), std::move(requestStop));
  } catch (const Error& error) {
    raise(error, finished());
  } catch (const std::bad_alloc&) {
    raise(Error("not enough memory"), finished());
  }
}

// A vector as a numpy array that owns it.
template <typename T>
py::array toArray(std::vector<T>&& values) {
  auto* owned = new std::vector<T>(std::move(values));
  const py::capsule owner(owned, [](void* vector) { delete static_cast<std::vector<T>*>(vector); });
  return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), owner);
}

// The columns of the first `rows` rows; `compositeCount` composite zones named.
py::dict columnsOf(FrameColumns& columns, std::size_t rows, std::size_t compositeCount) {
  auto first = [rows]<typename T>(std::vector<T>& column) {
    column.resize(std::min(rows, column.size()));
    return toArray(std::move(column));
  };
  py::dict result;
  result["stress_period"] = first(columns.stressPeriod);
  result["time_step"] = first(columns.timeStep);
  result["total_time"] = first(columns.totalTime);
  result["kind"] = first(columns.kind);
  result["zone"] = first(columns.zone);
  result["direction"] = first(columns.direction);
  result["term"] = first(columns.term);
  result["partner"] = first(columns.partner);
  result["value"] = first(columns.value);
  py::list labels;
  for (const std::string& label : columns.labels) labels.append(py::str(label));
  result["labels"] = labels;
  result["composites"] = compositeCount;
  return result;
}

Capacities capacitiesOf(std::optional<std::int32_t> maxCells, std::optional<std::int32_t> maxZones,
                        std::optional<std::int32_t> maxTerms) {
  Capacities capacities;
  if (maxCells) capacities.maxCells = *maxCells;
  if (maxZones) capacities.maxZoneNumber = *maxZones;
  if (maxTerms) capacities.maxTermSlots = *maxTerms;
  return capacities;
}

// The frame's columns, and how many of their rows are of finished time steps: those that a
// run that stops keeps.
class FinishedSteps final : public StatementSink {
 public:
  void startTimeStep(const TimeStepIdentity& step) override { columns.startTimeStep(step); }
  void statement(const BudgetStatement& statement) override { columns.statement(statement); }
  void finishTimeStep() override {
    columns.finishTimeStep();
    rows = columns.value.size();
  }
  void finishRun(const RunEnd& end) override { columns.finishRun(end); }

  FrameColumns columns;
  std::size_t rows = 0;
};

// One run, owned by the thread that runs it and by the caller while it waits.
struct BudgetRun {
  BudgetInput budget;
  ZoneInput zones;
  RunOptions options;
  FinishedSteps steps;
  std::atomic<bool> stop{false};
};

// The number of composite zones of the rows: the highest composite zone with a page.
std::size_t compositesWithPages(const FrameColumns& columns, std::size_t rows) {
  std::int32_t highest = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    if (columns.kind[row] == FrameColumns::compositePage) {
      highest = std::max(highest, columns.zone[row]);
    }
  }
  return static_cast<std::size_t>(highest);
}

// compositeCount: none for the composite zones of a zone file, which are known by their pages.
// A run that fails raises its error with the columns of its finished time steps.
py::dict zoneBudget(std::shared_ptr<BudgetRun> run, std::optional<std::size_t> compositeCount) {
  run->options.stopRequested = [stop = &run->stop] { return stop->load(); };
  auto columns = [run, compositeCount](std::size_t rows) {
    FrameColumns& kept = run->steps.columns;
    return columnsOf(kept, rows, compositeCount.value_or(compositesWithPages(kept, rows)));
  };
  callLibrary(
      [run] {
        StatementSink* sinks[] = {&run->steps};
        runBudget(run->budget, run->zones, run->options, sinks);
      },
      [run] { run->stop = true; },
      [&columns, run] { return py::object(columns(run->steps.rows)); });
  return columns(run->steps.columns.value.size());
}

// gridFile: the grid file of a budget file of the newer layout; none when empty.
std::shared_ptr<BudgetRun> budgetRun(const std::string& budget, std::optional<int> realBytes,
                                     const std::optional<py::bytes>& gridFile,
                                     std::optional<std::int32_t> maxCells,
                                     std::optional<std::int32_t> maxZones,
                                     std::optional<std::int32_t> maxTerms) {
  auto run = std::make_shared<BudgetRun>();
  run->budget.budgetFile = budget;
  run->budget.realBytes = realBytes.value_or(0);
  if (gridFile) run->budget.gridFile = *gridFile;
  run->options.capacities = capacitiesOf(maxCells, maxZones, maxTerms);
  return run;
}

py::dict zoneBudgetFromFile(const py::bytes& budget, const py::bytes& zoneFile,
                            std::optional<std::int32_t> maxCells,
                            std::optional<std::int32_t> maxZones,
                            std::optional<std::int32_t> maxTerms, std::optional<int> realBytes,
                            const std::optional<py::bytes>& gridFile) {
  auto run = budgetRun(budget, realBytes, gridFile, maxCells, maxZones, maxTerms);
  run->zones = ZoneInput::fromFile(zoneFile);
  return zoneBudget(run, std::nullopt);
}

// A numpy array of zone numbers of any integer type, byte order and strides (a broadcast
// view included), read a layer at a time into the run's zones, without the GIL, once the run
// has found its shape to be the budget file's grid: it is never copied whole. The caller's
// frame holds the array while the run reads it; `release` marks the memory as let go, so that
// a run left behind by Ctrl-C never reads it after.
class ZoneArraySource {
 public:
  explicit ZoneArraySource(const py::array& zones)
      : data_(static_cast<const char*>(zones.data())),
        strides_{zones.strides(0), zones.strides(1), zones.strides(2)},
        rows_(zones.shape(1)),
        columns_(zones.shape(2)),
        kind_(zones.dtype().kind()),
        itemSize_(zones.dtype().itemsize()),
        swapped_(zones.dtype().byteorder() ==
                 (std::endian::native == std::endian::little ? '>' : '<')) {}

  void fillLayer(std::int32_t layer, std::span<std::int32_t> zones) {
    const std::lock_guard lock(mutex_);
    if (released_) throw Error("the zone array was let go before the run read it");
    const bool isSigned = kind_ == 'i';
    switch (itemSize_) {
      case 1:
        return isSigned ? copyLayer<std::int8_t>(layer, zones)
                        : copyLayer<std::uint8_t>(layer, zones);
      case 2:
        return isSigned ? copyLayer<std::int16_t>(layer, zones)
                        : copyLayer<std::uint16_t>(layer, zones);
      case 4:
        return isSigned ? copyLayer<std::int32_t>(layer, zones)
                        : copyLayer<std::uint32_t>(layer, zones);
      default:
        return isSigned ? copyLayer<std::int64_t>(layer, zones)
                        : copyLayer<std::uint64_t>(layer, zones);
    }
  }

  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
  }

 private:
  template <typename T>
  void copyLayer(std::int32_t layer, std::span<std::int32_t> zones) const {
    const char* const layerStart = data_ + (layer - 1) * strides_[0];
    std::size_t cell = 0;
    for (py::ssize_t row = 0; row < rows_; ++row) {
      const char* at = layerStart + row * strides_[1];
      for (py::ssize_t column = 0; column < columns_; ++column, at += strides_[2]) {
        std::array<char, sizeof(T)> bytes;
        std::memcpy(bytes.data(), at, sizeof(T));
        if (swapped_) std::reverse(bytes.begin(), bytes.end());
        T zone;
        std::memcpy(&zone, bytes.data(), sizeof(T));
        if (!std::in_range<std::int32_t>(zone)) {
          throw Error("zones: the zone number " + std::to_string(zone) + " at layer " +
                      std::to_string(layer) + ", row " + std::to_string(row + 1) + ", column " +
                      std::to_string(column + 1) + " is outside 32 bits");
        }
        zones[cell++] = static_cast<std::int32_t>(zone);
      }
    }
  }

  const char* data_;
  py::ssize_t strides_[3];
  py::ssize_t rows_;
  py::ssize_t columns_;
  char kind_;
  py::ssize_t itemSize_;
  bool swapped_;
  std::mutex mutex_;
  bool released_ = false;
};

py::dict zoneBudgetFromArray(const py::bytes& budget, const py::array& zones,
                             const std::vector<std::vector<std::int32_t>>& composites,
                             std::optional<std::int32_t> maxCells,
                             std::optional<std::int32_t> maxZones,
                             std::optional<std::int32_t> maxTerms, std::optional<int> realBytes,
                             const std::optional<py::bytes>& gridFile) {
  const char kind = zones.dtype().kind();
  const py::ssize_t itemSize = zones.dtype().itemsize();
  if ((kind != 'i' && kind != 'u') ||
      (itemSize != 1 && itemSize != 2 && itemSize != 4 && itemSize != 8)) {
    raiseArgumentFault("ArgumentTypeError",
                       "zones: an array of zone numbers needs an integer dtype");
  }
  if (zones.ndim() != 3) raiseArgumentFault("ArgumentError", "zones: an array of three dimensions");
  auto run = budgetRun(budget, realBytes, gridFile, maxCells, maxZones, maxTerms);
  ZoneArray grid;
  auto dimension = [&](py::ssize_t axis) -> std::int32_t {
    if (zones.shape(axis) > INT32_MAX) {
      raiseArgumentFault("ArgumentError", "zones: an array too large for a grid");
    }
    return static_cast<std::int32_t>(zones.shape(axis));
  };
  grid.layers = dimension(0);
  grid.rows = dimension(1);
  grid.columns = dimension(2);
  grid.composites = composites;
  auto source = std::make_shared<ZoneArraySource>(zones);
  run->zones = ZoneInput::fromLayers(
      std::move(grid), [source](std::int32_t layer, std::span<std::int32_t> layerZones) {
        source->fillLayer(layer, layerZones);
      });
  // Before `zones` is let go, however the call ends.
  struct Release {
    std::shared_ptr<ZoneArraySource> source;
    ~Release() { source->release(); }
  } release{source};
  return zoneBudget(run, composites.size());
}

py::tuple readZones(const py::bytes& zoneFile, std::optional<std::int32_t> maxZones) {
  struct Reading {
    std::string zoneFile;
    Capacities capacities;
    ZoneArray zones;
  };
  auto reading = std::make_shared<Reading>();
  reading->zoneFile = zoneFile;
  reading->capacities = capacitiesOf(std::nullopt, maxZones, std::nullopt);
  // A zone file has no place to stop at: a read that does not end is left to itself.
  callLibrary([reading] { reading->zones = readZoneFile(reading->zoneFile, reading->capacities); },
              [] {});
  ZoneArray& zones = reading->zones;
  auto* owned = new std::vector<std::int32_t>(std::move(zones.zones));
  const py::capsule owner(
      owned, [](void* vector) { delete static_cast<std::vector<std::int32_t>*>(vector); });
  const py::array_t<std::int32_t> grid({zones.layers, zones.rows, zones.columns}, owned->data(),
                                       owner);
  return py::make_tuple(grid, zones.composites);
}

// A name from Python as the library takes names: its UTF-8 bytes (a lone surrogate as the
// three bytes that stand for it, which are no UTF-8).
std::string nameBytes(const py::str& name) {
  PyObject* encoded = PyUnicode_AsEncodedString(name.ptr(), "utf-8", "surrogatepass");
  if (encoded == nullptr) throw py::error_already_set();
  return std::string(py::reinterpret_steal<py::bytes>(encoded));
}

// The names of a names file and of composite zones follow the library's rules; the message of
// a name it refuses, or None.
py::object zoneNameFaultOf(const py::int_& zone, const py::str& name,
                           std::optional<std::int32_t> maxZones) {
  int overflow = 0;
  long long number = PyLong_AsLongLongAndOverflow(zone.ptr(), &overflow);
  if (number == -1 && PyErr_Occurred()) throw py::error_already_set();
  // A number beyond 64 bits is outside every range of zones, as the nearest 64-bit one is.
  if (overflow != 0) number = overflow > 0 ? INT64_MAX : INT64_MIN;
  const auto fault =
      zoneNameFault(number, nameBytes(name), capacitiesOf(std::nullopt, maxZones, std::nullopt));
  return fault ? py::object(text(*fault)) : py::object(py::none());
}

py::object compositeNameFaultOf(const py::str& name) {
  const auto fault = compositeNameFault(nameBytes(name));
  return fault ? py::object(text(*fault)) : py::object(py::none());
}

}  // namespace

}  // namespace varnostelk::python

PYBIND11_MODULE(_core, module) {
  using namespace varnostelk::python;
  module.doc() = "The compiled part of varnostelk; use the functions of the varnostelk package.";
  module.attr("version") = std::string(varnostelk::libraryVersion());
  module.def("zone_budget_from_file", &zoneBudgetFromFile, py::arg("budget"), py::arg("zones"),
             py::arg("max_cells") = py::none(), py::arg("max_zones") = py::none(),
             py::arg("max_terms") = py::none(), py::arg("real_bytes") = py::none(),
             py::arg("grid") = py::none());
  module.def("zone_budget_from_array", &zoneBudgetFromArray, py::arg("budget"), py::arg("zones"),
             py::arg("members"), py::arg("max_cells") = py::none(),
             py::arg("max_zones") = py::none(), py::arg("max_terms") = py::none(),
             py::arg("real_bytes") = py::none(), py::arg("grid") = py::none());
  module.def("read_zone_file", &readZones, py::arg("path"), py::arg("max_zones") = py::none());
  module.def("zone_name_fault", &zoneNameFaultOf, py::arg("zone"), py::arg("name"),
             py::arg("max_zones") = py::none());
  module.def("composite_name_fault", &compositeNameFaultOf, py::arg("name"));
  module.def("composite_name", [](std::size_t index) {
    // Composite zones are named by the letters of the alphabet, A for the first; a run has at
    // most 25.
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (index >= letters.size()) throw py::index_error("composite zone " + std::to_string(index));
    return std::string(letters.substr(index, 1));
  });
}
