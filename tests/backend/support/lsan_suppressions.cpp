// libpqxx 6.4 drops the libpq result of a statement (or commit) whose connection broke while it ran,
// before it takes ownership of it: some 200 bytes each time a server dies under a query, which the
// tests that kill a PostgreSQL server do on purpose. Only libpqxx handles libpq results here, so the
// suppression hides nothing of ours. LeakSanitizer asks this hook for the leaks it should not report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:PQmakeEmptyPGresult\n";
}
