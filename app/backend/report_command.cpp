/*
 * Reads and checks the options, opens the database and turns its play events into one report as
 * text, JSON or HTML. The first failure goes through Refuse, which prints the reason with the
 * usage and gives back exit code 2. The report is complete in memory before any of it is written,
 * so a run that fails while building it puts out none of it.
 */
#include "app/backend/report_command.h"

#include "backend/report/play_report.h"
#include "backend/storage/open_store.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace Oozeway::Backend {

namespace {

constexpr const char* REPORT_USAGE =
    "usage: oozeway-backend report --db FILE|URI [--levels DIR] [--format text|json|html]\n"
    "                              [--out FILE]\n"
    "  --db FILE|URI   the service's database: a SQLite file or a postgresql://… URI\n"
    "  --levels DIR    a levels folder with certificates.json, for the certified fewest moves\n"
    "  --format F      text (default), json, or html (one self-contained page with charts)\n"
    "  --out FILE      write there instead of standard output\n";

int Refuse(const std::string& message) {
    std::fprintf(stderr, "oozeway-backend report: %s\n%s", message.c_str(), REPORT_USAGE);
    return 2;
}

} // namespace

int RunReport(int argc, char** argv) {
    std::string database;
    std::string levels;
    std::string format = "text";
    std::string out;
    for (int i = 0; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(REPORT_USAGE, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            return Refuse(option + " needs a value");
        }
        std::string value = argv[++i];
        if (option == "--db") {
            database = value;
        } else if (option == "--levels") {
            levels = value;
        } else if (option == "--format") {
            if (value != "text" && value != "json" && value != "html") {
                return Refuse("--format needs text, json or html");
            }
            format = value;
        } else if (option == "--out") {
            out = value;
        } else {
            return Refuse("unknown option " + option);
        }
    }
    if (database.empty()) {
        return Refuse("--db is needed");
    }
    // A report never makes a database where there was none.
    if (!IsPostgresUri(database) && !std::filesystem::is_regular_file(database)) {
        return Refuse(fmt::format("there is no database {0}", database));
    }
    // Stays empty without --levels; the report is then built from the events alone.
    std::map<int, int> fewest;
    if (!levels.empty()) {
        auto read = ReadFewestMoves(levels);
        if (!read) {
            return Refuse(read.ErrorMessage());
        }
        fewest = std::move(read).Value();
    }
    // Only reads: how a write reaches the disk does not matter here.
    auto store = OpenStore(database, false);
    if (!store) {
        return Refuse(store.ErrorMessage());
    }
    auto report = BuildPlayReport(*store.Value(), fewest);
    if (!report) {
        return Refuse(report.ErrorMessage());
    }
    // dump(2) indents by two spaces but adds no final line break, so the JSON gets one here.
    std::string text = format == "json"   ? PlayReportJson(report.Value()).dump(2) + "\n"
                       : format == "html" ? PlayReportHtml(report.Value())
                                          : PlayReportText(report.Value());
    if (out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    // Opened only now, because trunc empties an existing file at once: an earlier failure leaves
    // the old report in place. Binary mode keeps the line ends as they are in the text.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << text;
    // One test covers both a file that could not be opened and a write that failed, since either
    // leaves the stream in a failed state.
    if (!file.flush()) {
        return Refuse(fmt::format("cannot write {0}", out));
    }
    return 0;
}

} // namespace Oozeway::Backend
