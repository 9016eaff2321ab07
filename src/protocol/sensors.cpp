/*
 * Holds the constexpr table of sensor scales, checks it at compile time and looks rows up in it.
 * Small builders make the scales, each of one to three straight pieces ending in an open one. The
 * WellFormed checks and the static_assert stop the build when a row breaks a rule that the scale
 * operators or the binary search in FindSensor rely on. SensorRowFor adds the fallback row for ids
 * that FindSensor does not know.
 */
#include "protocol/sensors.h"

#include <algorithm>

namespace {

constexpr DpiToCount Over(ScalePiece a, ScalePiece b = {}, ScalePiece c = {}) {
  // Pieces left out are all zeros, step included. The open-ended piece before them takes every
  // int, so the scale does not get as far as dividing by their step.
  return {{a, b, c}};
}
constexpr CountToDpi Times(ScalePiece a, ScalePiece b = {}, ScalePiece c = {}) {
  return {{a, b, c}};
}

// Scales several rows share.
constexpr DpiToCount kDpiOver50 = Over({kOpenEnd, 0, 50, 0});
// Codes count from 0 at 50 DPI: 50 gives 0, 800 gives 15 and 26000 gives 519.
constexpr DpiToCount kDpiOver50Less1 = Over({kOpenEnd, 0, 50, -1});
// The remainder is dropped: 1250 gives 12, which kTimes100 turns into 1200.
constexpr DpiToCount kDpiOver100 = Over({kOpenEnd, 0, 100, 0});
constexpr CountToDpi kTimes50 = Times({kOpenEnd, 0, 50, 0});
// Undoes kDpiOver50Less1 on multiples of 50: code 15 gives 15 * 50 + 50 = 800.
constexpr CountToDpi kTimes50Plus50 = Times({kOpenEnd, 0, 50, 50});
constexpr CountToDpi kTimes100 = Times({kOpenEnd, 0, 100, 0});

// A sensor that counts in steps of 100 throughout, both ways and on the slider.
constexpr SensorRow Hundreds(int id, int maximum, const char* label, int points) {
  // `points` is the slider's last position, so pass maximum / 100: 48 for 4800, 160 for 16000. The
  // static_assert below does not look at label or points.
  return {.id = id,
          .limits = {100, maximum, maximum},
          .scale = {label, points, points, 0},
          .write = kDpiOver100,
          .read = kTimes100,
          .shown = {{{100, maximum, 100}}},
          .position = kDpiOver100,
          .slider = kTimes100};
}

// `shown` holds the values the slider steps to and the read coding gives: a typed value is rounded down
// onto them, so that what the page shows is what the mouse holds, and no two of them share a code.
constexpr std::array<SensorRow, 11> kSensors = {{
    {.id = 4,
     .limits = {100, 8000, 8000},
     .scale = {"8000", 47, 47, 0},
     .write = Over({4000, 0, 100, 0}, {kOpenEnd, 4000, 500, 39}),
     .read = Times({39, 0, 100, 0}, {kOpenEnd, 31, 500, 0}),
     .shown = {{{100, 3900, 100}, {4500, 8000, 500}}},
     .position = Over({4000, 0, 100, 0}, {kOpenEnd, 4000, 500, 39}),
     .slider = Times({39, 0, 100, 0}, {kOpenEnd, 31, 500, 0})},
    {.id = 5,
     .limits = {50, 12000, 12000},
     .scale = {"12000", 183, 184, 0},
     .write = Over({6400, 0, 50, 0}, {kOpenEnd, 6400, 100, 128}),
     .read = Times({128, 0, 50, 0}, {kOpenEnd, 64, 100, 0}),
     .shown = {{{50, 6400, 50}, {6500, 12000, 100}}},
     .position = Over({6400, 0, 50, 0}, {kOpenEnd, 6400, 100, 128}),
     .slider = Times({128, 0, 50, 0}, {kOpenEnd, 64, 100, 0})},
    Hundreds(16, 4800, "4800", 48),
    // The write coding takes steps of 100 up to 12999, the slider only up to 12000: 12100 to 12900 would
    // travel as the codes of 13000 to 21000.
    {.id = 17,
     .limits = {50, 24000, 24000},
     .scale = {"24000", 232, 232, 0},
     .write = Over({10000, 0, 50, 0}, {12999, 10000, 100, 200}, {kOpenEnd, 13000, 1000, 221}),
     .read = Times({199, 0, 50, 0}, {220, 100, 100, 0}, {kOpenEnd, 208, 1000, 0}),
     .shown = {{{50, 10000, 50}, {10100, 12000, 100}, {13000, 24000, 1000}}},
     .position = Over({10000, 0, 50, 0}, {12000, 10000, 100, 200}, {kOpenEnd, 13000, 1000, 221}),
     .slider = Times({200, 0, 50, 0}, {220, 100, 100, 0}, {kOpenEnd, 208, 1000, 0})},
    Hundreds(18, 4800, "4800", 48),
    {.id = 25,
     .limits = {100, 30000, 30000},
     .scale = {"30000", 174, 174, 0},
     .write = Over({16000, 0, 100, 0}, {kOpenEnd, 16000, 1000, 160}),
     .read = Times({159, 0, 100, 0}, {kOpenEnd, 144, 1000, 0}),
     .shown = {{{100, 15900, 100}, {16000, 30000, 1000}}},
     .position = Over({16000, 0, 100, 0}, {kOpenEnd, 16000, 1000, 160}),
     .slider = Times({159, 0, 100, 0}, {kOpenEnd, 144, 1000, 0})},
    {.id = 37,
     .limits = {100, 10000, 10000},
     .scale = {"10000", 60, 60, 0},
     .write = Over({5000, 0, 100, 0}, {kOpenEnd, 5000, 500, 50}),
     .read = Times({49, 0, 100, 0}, {kOpenEnd, 40, 500, 0}),
     .shown = {{{100, 5000, 100}, {5500, 10000, 500}}},
     .position = Over({5000, 0, 100, 0}, {kOpenEnd, 5000, 500, 50}),
     .slider = Times({50, 0, 100, 0}, {kOpenEnd, 40, 500, 0})},
    {.id = 38,
     .limits = {200, 10000, 10000},
     .scale = {"10000", 59, 59, 0},
     .write = Over({5000, 0, 100, -1}, {kOpenEnd, 5000, 500, 50}),
     .read = Times({49, 0, 100, 0}, {kOpenEnd, 39, 500, 0}),
     .shown = {{{200, 5000, 100}, {5500, 10000, 500}}},
     .position = Over({5000, 0, 100, -1}, {kOpenEnd, 5000, 500, 49}),
     .slider = Times({48, 0, 100, 100}, {kOpenEnd, 39, 500, 0})},
    Hundreds(53, 16000, "16000", 160),
    {.id = 149,
     .limits = {100, 26000, 26000},
     .scale = {"26000", 520, 520, 2},
     .write = kDpiOver50Less1,
     .read = kTimes50Plus50,
     .shown = {{{100, 26000, 50}}},
     .position = kDpiOver50,
     .slider = kTimes50},
    {.id = 150,
     .limits = {100, 38000, 32000},
     .scale = {"32000", 640, 640, 2},
     .write = kDpiOver50Less1,
     .read = kTimes50,
     .shown = {{{100, 32000, 50}}},
     .position = kDpiOver50,
     .slider = kTimes50},
}};

// Shares the DPI coding of sensor 149, but starts at 50 instead of 100 and sets no start offset.
// The id 0 cannot clash with a table row, whose ids are checked to be above 0.
constexpr SensorRow kAnyOtherSensor = {.id = 0,
                                       .limits = {50, 26000, 26000},
                                       .scale = {"26000", 520, 520, 0},
                                       .write = kDpiOver50Less1,
                                       .read = kTimes50Plus50,
                                       .shown = {{{50, 26000, 50}}},
                                       .position = kDpiOver50,
                                       .slider = kTimes50};

// A scale whose pieces are out of order, or lack the open end, would read past its last piece.
constexpr bool WellFormed(const std::array<ScalePiece, 3>& pieces) {
  int previous = INT_MIN;
  for (const ScalePiece& p : pieces) {
    // A step of 0 would divide by zero in DpiToCount, and a `last` not above the previous one
    // would make a piece that no input reaches.
    if (p.step <= 0 || p.last <= previous) return false;
    // Nothing after the open end is ever used, so the zeroed spare pieces pass without a look.
    if (p.last == kOpenEnd) return true;
    previous = p.last;
  }
  return false;
}

// The shown values run from the minimum to the typed maximum, each run on its own steps.
constexpr bool WellFormed(const SensorRow& row) {
  if (!WellFormed(row.write.pieces) || !WellFormed(row.read.pieces) || !WellFormed(row.position.pieces) ||
      !WellFormed(row.slider.pieces)) {
    return false;
  }
  const DpiBounds& limits = row.limits;
  // typed_maximum may lie below maximum, as for sensor 150 with 32000 and 38000, but not above it:
  // a typed value has to be one that can be sent.
  if (limits.minimum <= 0 || limits.typed_maximum > limits.maximum || row.shown[0].first != limits.minimum)
    return false;
  int previous = 0;
  // Runs may leave gaps between them. For sensor 4, 4000 gives code 4000 / 100 = 40 and 4500 gives
  // 500 / 500 + 39 = 40 as well, so its runs go from 3900 straight to 4500.
  for (const DpiRun& run : row.shown) {
    // The first unused run ends the list, so the used ones must be packed to the front.
    if (run.step == 0) break;
    // A run must start above the end of the one before and hit its own `last` exactly: 4500 to
    // 8000 by 500 passes, since 3500 % 500 is 0.
    if (run.step < 0 || run.first <= previous || run.last < run.first ||
        (run.last - run.first) % run.step != 0)
      return false;
    previous = run.last;
  }
  return previous == limits.typed_maximum;
}

constexpr bool TableIsWellFormed() {
  int previous = 0;
  for (const SensorRow& row : kSensors) {
    // Strictly rising ids are what the binary search in FindSensor needs, and they rule out
    // duplicates. A new row therefore goes in at its place by id, not at the end.
    if (row.id <= previous || !WellFormed(row)) return false;
    previous = row.id;
  }
  // The fallback row is not part of kSensors, so the loop has not covered it.
  return WellFormed(kAnyOtherSensor);
}
static_assert(TableIsWellFormed());

}  // namespace

std::span<const SensorRow> SensorRows() {
  return kSensors;
}

const SensorRow* FindSensor(int sensor_id) {
  // Finds the first row whose id is not below sensor_id: 20 lands on the row of 25, and an id
  // above 150 on end(). Both mean that there is no row, hence the two tests below, end() first
  // because it must not be dereferenced.
  const auto* row = std::lower_bound(kSensors.begin(), kSensors.end(), sensor_id,
                                     [](const SensorRow& r, int id) { return r.id < id; });
  return row != kSensors.end() && row->id == sensor_id ? row : nullptr;
}

const SensorRow& SensorRowFor(int sensor_id) {
  const SensorRow* row = FindSensor(sensor_id);
  // Both rows are constants with static storage, so callers may keep the reference.
  return row ? *row : kAnyOtherSensor;
}
