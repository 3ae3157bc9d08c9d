/*
 * Runs a parsed script through a Driver and writes one JSON line per step. The first failure
 * becomes the skip reason for the steps after it, so the report has a line for each step even when
 * few were run.
 */
#include "app/oozeway/drive_report.h"

#include <fmt/format.h>

namespace Oozeway::App {

std::string StepLine(int number, const DriveStep& step, const StepOutcome& outcome) {
    nlohmann::ordered_json line{
        {"step", number},
        {"do", step.text},
        {"ok", outcome.ok},
        {"error", outcome.ok ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(outcome.error)},
        {"line", step.line}};
    // Extras follow the fixed fields in insertion order; one with the same name as a fixed field
    // would replace its value.
    for (const auto& [key, value] : outcome.extra.items()) {
        line[key] = value;
    }
    // Texts come from the game and the script as they are; broken UTF-8 must not end the report.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int PlayDrive(Driver& driver, const std::vector<DriveStep>& steps, std::FILE* out,
              const std::string& failedBefore) {
    // Serves as both message and flag: once it is non-empty, no further step reaches the driver.
    std::string skipReason = failedBefore.empty() ? "" : "not run: " + failedBefore;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        StepOutcome outcome;
        if (skipReason.empty()) {
            outcome = driver.Run(steps[i]);
            if (!outcome.ok) {
                skipReason = fmt::format("not run: step {0} failed", number);
            }
        } else {
            outcome.ok = false;
            outcome.error = skipReason;
            outcome.extra["skipped"] = true;
        }
        std::fprintf(out, "%s\n", StepLine(number, steps[i], outcome).c_str());
        std::fflush(out);
    }
    return skipReason.empty() ? 0 : 1;
}

} // namespace Oozeway::App
