#pragma once

namespace Oozeway::Backend {

/// `oozeway-backend report --db FILE [--levels DIR] [--format text|json|html] [--out FILE]`: what
/// players did per level, from the analytics events in the database. `argv` starts after "report".
/// Returns the exit code: 0, or 2 with the reason on standard error.
int RunReport(int argc, char** argv);

} // namespace Oozeway::Backend
