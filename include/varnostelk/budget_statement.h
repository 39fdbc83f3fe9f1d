#pragma once

// The budget of one page, as a value, and the interface of everything that receives them.
//
// A run reports every finished time step as a series of statements: one for every zone
// 1..highest zone that had any flow, in increasing order, then one for every composite zone
// that had any flow with the zones outside it, in the order of the zone file. Every number of a
// statement is worked out once, in the order the listing's pages have always used, and every
// writer (the listing, the CSV table, a caller's own) receives the same value: what one writer
// shows, the others show too.
//
// This header needs nothing but the standard library.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace varnostelk {

// The model's total simulation time at the end of a time step, as the record that opened the
// time step stores it.
struct TotalTime {
  // The stored real, exactly (a 4-byte real widened without rounding).
  double value = 0.0;
  // True when the file stores 8-byte reals: `value` is shown as a double. False for 4-byte
  // reals: `value` holds a float and is best shown as one (static_cast<float>(value) gives the
  // stored value back, and its shortest text is the one the CSV table writes).
  bool doublePrecision = false;

  bool operator==(const TotalTime&) const = default;
};

// Which time step a statement belongs to.
struct TimeStepIdentity {
  std::int32_t stressPeriod = 0;
  std::int32_t timeStep = 0;
  // From the first record of the time step; none when that record has no compact header (the
  // older layout carries no times).
  std::optional<TotalTime> totalTime;

  bool operator==(const TimeStepIdentity&) const = default;
};

enum class PageKind { zone, composite };

// One budget term of a page: a slot of the time step, in slot order. A label that the time step
// held twice appears twice, once per slot.
struct TermFlow {
  // The 16 characters of the label as the budget file holds them, padding blanks included (the
  // listing shows them so; the CSV table drops the blanks at either end).
  std::string_view label;
  // Water the term brings into the page's zone, and water it takes out; both are sums of
  // magnitudes, never negative for a budget file of finite values.
  double in = 0.0;
  double out = 0.0;

  bool operator==(const TermFlow&) const = default;
};

// The water a page's zone exchanged with one other zone over their shared cell faces.
struct ZoneExchange {
  // The other zone, 0..highest zone; zone 0 stands for the cells that belong to no zone.
  std::int32_t partner = 0;
  // Water from `partner` into the page's zone, and from the page's zone into `partner`.
  double in = 0.0;
  double out = 0.0;

  bool operator==(const ZoneExchange&) const = default;
};

// The budget of one zone, or of one composite zone, for one time step: everything its page in
// the listing shows, in page order.
//
// The views (label texts, members, terms, exchanges) lie in the run's own storage and stay valid
// only during the StatementSink::statement call that hands the statement over; a sink that
// keeps a statement copies what it needs.
struct BudgetStatement {
  TimeStepIdentity step;
  PageKind kind = PageKind::zone;
  // The zone number, 1..highest zone, of a zone page. For a composite zone, its position in
  // the zone file's list of composite zones, from 1.
  std::int32_t zone = 0;
  // The one-character name of a composite zone ("A" for the first, "B" for the second, ...);
  // empty on a zone page.
  std::string_view compositeName;
  // The member zones of a composite zone in the zone file's order; a zone listed twice is here
  // twice and counts twice in every sum. Empty on a zone page.
  std::span<const std::int32_t> members;
  // Every slot of the time step, 1..last, zero flows included. On a composite page each value
  // is the sum over the members in member order.
  std::span<const TermFlow> terms;
  // Every zone the page's zone exchanged water with, in either direction, in increasing order
  // (a zero `in` or `out` shows the direction where nothing moved). A zone page lists partners
  // 0..highest zone but itself; a composite page lists the zones that are not members, with
  // sums over the members in member order; water among members is left out.
  std::span<const ZoneExchange> exchanges;
  // The sums of every `in` and every `out` above: for a zone, term by term in slot order, then
  // exchange by exchange in partner order; for a composite zone, slot by slot and member by
  // member, then partner by partner and member by member. 64-bit additions in that order.
  double totalIn = 0.0;
  double totalOut = 0.0;
  // totalIn - totalOut.
  double inMinusOut = 0.0;
  // ((totalIn - totalOut) * 100) / ((totalIn + totalOut) * 0.5), each step in 64 bits, the
  // quotient rounded to a 32-bit real: between -200 and 200 for flows that are not negative.
  float percentDiscrepancy = 0.0F;
};

// How a run ended, as its sinks learn it.
struct RunEnd {
  // True when every record of the budget file was read and every time step reported.
  bool complete = false;
  // True when the run stopped because it was asked to (a stop signal or the caller's stop
  // request) rather than on a fault.
  bool stopRequested = false;
  // Why the run stopped, as the program's message on standard error tells it (without the
  // program's name): what is wrong, the unit and the file and, where it helps, the byte offset
  // or line. Empty for a complete run.
  std::string_view message;
};

// A writer of statements. A run hands every sink, in the order they were given:
//   startTimeStep, then statement for every page of the time step, then finishTimeStep, for
//   every time step in file order (a time step that had no flow anywhere has no statement but
//   is started and finished all the same); then finishRun once, also after a failure, unless a
//   sink itself failed in finishRun.
// A time step is reported only once all its records have been read: a run that stops partway
// has reported every time step before the one it was reading, and no part of that one.
// A sink may throw (varnostelk::Error for a file it cannot write); the run then stops with
// that failure, and every sink is told so through finishRun.
class StatementSink {
 public:
  virtual ~StatementSink() = default;

  virtual void startTimeStep(const TimeStepIdentity& step) { static_cast<void>(step); }
  virtual void statement(const BudgetStatement& statement) = 0;
  virtual void finishTimeStep() {}
  virtual void finishRun(const RunEnd& end) { static_cast<void>(end); }
};

}  // namespace varnostelk
