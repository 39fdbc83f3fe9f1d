/*
 * Finds a clash by comparing file identities, not path strings, whichever of the two files is
 * opened second. createOutput and checkInput each search what earlier calls left in outputs_ and
 * inputs_, so both belong before release. A failure in either goes through refuse, which abandons
 * the stored outputs and turns a later release into a no-op.
 */
#include "driver/output_guard.h"

#include "common/limits.h"
#include "common/message_text.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

std::string inputDescription(int unit) {
  switch (unit) {
    case budgetFileUnit:
      return "the budget file";
    case zoneFileUnit:
      return "the zone file";
    case noUnit:  // the one input without a unit
      return "the zone names file";
    case gridFileUnit:
      return "the binary grid file";
    default:
      return "the zone-array file";
  }
}

std::string named(const std::string& description, const std::string& path) {
  return description + " " + quotedForMessage(path, 80);
}

std::string readFileClash(const OutputFile& output, const std::string& inputPath, int inputUnit) {
  return named(output.description(), output.path()) + " is " +
         named(inputDescription(inputUnit), inputPath) +
         ": the run never writes a file it reads; give " + output.description() +
         " a name of its own";
}

}  // namespace

OutputFile& OutputGuard::createOutput(const std::string& path, const std::string& description,
                                      int unit) {
  std::unique_ptr<OutputFile> output;
  try {
    // When the constructor throws, nothing new has joined outputs_, so refuse abandons the earlier
    // outputs alone.
    output = std::make_unique<OutputFile>(path, description, unit, true);
  } catch (const RunFailure& failure) {
    refuse(failure);
  }
  const auto failureAt = [&](const std::string& what) {
    return unit != 0 ? fileFailure(what, unit, path) : fileFailure(what, path);
  };
  // Stored before the comparisons, so that a clash found below abandons the new output along with
  // the others.
  outputs_.push_back(std::move(output));
  const OutputFile& created = *outputs_.back();
  if (created.identity()) {
    for (const Input& input : inputs_) {
      if (input.identity == *created.identity()) {
        refuse(failureAt(readFileClash(created, input.path, input.unit)));
      }
    }
    // The bound leaves out the last entry, the new output itself: with three outputs, 0 and 1 are
    // compared with 2.
    for (std::size_t i = 0; i + 1 < outputs_.size(); ++i) {
      if (outputs_[i]->identity() == created.identity()) {
        refuse(failureAt(named(description, path) + " is " +
                         named(outputs_[i]->description(), outputs_[i]->path()) +
                         ": give each output a file of its own"));
      }
    }
  }
  // Every output is claimed as it is created, before any is emptied: one that another run is
  // writing leaves them all as they were.
  try {
    outputs_.back()->claim();
  } catch (const RunFailure& failure) {
    refuse(failure);
  }
  return *outputs_.back();
}

void OutputGuard::checkInput(const std::string& path, int unit) {
  const std::optional<FileIdentity> identity = regularFileIdentity(path);
  // A path without an identity is not recorded, so no later output is compared with it.
  if (!identity) return;
  for (const auto& output : outputs_) {
    if (output->identity() == identity) {
      refuse(fileFailure(readFileClash(*output, path, unit), unit, path));
    }
  }
  inputs_.push_back({*identity, path, unit});
}

void OutputGuard::release() {
  if (abandoned_) return;
  for (const auto& output : outputs_) output->release();
}

// The flag is set before the throw and stays set, so a caller that still calls release after
// catching the failure releases no output.
void OutputGuard::refuse(const RunFailure& failure) {
  abandoned_ = true;
  for (const auto& output : outputs_) output->abandon();
  throw failure;
}

}  // namespace varnostelk
