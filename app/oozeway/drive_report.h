#pragma once

#include "app/oozeway/drive_runner.h"
#include "app/oozeway/drive_script.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Oozeway::App {

/// A step's report line, one JSON object: "step" (its number from 1), "do" (its text), "ok", "error"
/// (null when it held), "line" (its script line), then the step's own fields.
std::string StepLine(int number, const DriveStep& step, const StepOutcome& outcome);

/// Plays the steps in order, printing each step's line to `out` as soon as it ends. After a failed step
/// the rest are not run and their lines say "skipped":true. `failedBefore` (may be empty) is a failure
/// of the start that skips every step. Returns 0 when every step held, otherwise 1.
int PlayDrive(Driver& driver, const std::vector<DriveStep>& steps, std::FILE* out,
              const std::string& failedBefore = {});

} // namespace Oozeway::App
