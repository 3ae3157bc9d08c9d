#pragma once

#include <cstdio>

namespace Oozeway::App {

/// `oozeway --print-profile`: writes the profile stored in the persistent data directory in use (or,
/// when none is stored, the JSON of a new profile) and a line break to `out`. Returns the exit code: 0,
/// or 1 when the store cannot be opened or read (a damaged store is reported, not moved aside), or the
/// stored text is not a readable profile (the stored text is still printed); the reason goes to
/// `errors`. Only reads: creates no store and changes nothing that is stored.
int PrintProfile(std::FILE* out, std::FILE* errors);

} // namespace Oozeway::App
