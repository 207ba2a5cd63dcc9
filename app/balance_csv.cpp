/*
 * Writes balance rows as CSV text and reads them back with strict checks. The writer puts the plan
 * line first, then an optional shard comment, the header and the rows. The reader walks the same
 * layout line by line, and its column numbers rely on the order used by balanceCsvHeader and
 * balanceCsvLine, so a change to one needs the same change in the others.
 */
#include "app/balance_csv.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/app_options.h"

namespace duskfall {

namespace {

// Cells are split at each comma with no quoting, so a written value must not contain one.
std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) out.push_back(cell);
    // getline yields nothing after a final comma. This adds that empty last cell, so "a,b," gives
    // three cells and the column count stays right.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// The whole cell must be the number: "12x" fails because parsing stops before the end, and a value
// too large for T fails through the error code.
template <class T>
bool whole(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// strtod stops at the first character it cannot use, so the cell is accepted only if that is the
// terminator.
bool real(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

}  // namespace

std::string fixedText(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string balanceCsvHeader() {
    return "seed,mode,map,level,outcome,score,target,kills,player_hits,player_damage,time_to_result,frames,wall_"
           "seconds";
}

// Decimals are fixed per column, so equal values give equal text: a time of 306.15 is written as
// 306.150.
std::string balanceCsvLine(const BalanceRow& r, bool withWall) {
    std::string line = std::to_string(r.run.seed) + "," + balanceModeName(r.run.mode) + "," +
                       std::to_string(r.run.map) + "," + std::to_string(r.run.level) + "," + r.outcome + "," +
                       std::to_string(r.score) + "," + std::to_string(r.target) + "," + std::to_string(r.kills) + "," +
                       std::to_string(r.playerHits) + "," + fixedText(r.playerDamage, 1) + "," +
                       fixedText(r.timeToResult, 3) + "," + std::to_string(r.frames);
    if (withWall) line += "," + fixedText(r.wallSeconds, 3);
    return line;
}

// A shard line must begin with '#', or the reader would take it for the header.
void writeBalanceCsv(std::ostream& out, const std::string& planLine, const std::vector<BalanceRow>& rows,
                     const std::string& shardLine) {
    out << planLine << "\n";
    if (!shardLine.empty()) out << shardLine << "\n";
    out << balanceCsvHeader() << "\n";
    for (const BalanceRow& r : rows) out << balanceCsvLine(r) << "\n";
}

BalanceCsv readBalanceCsv(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw CommandError("cannot read " + file);
    BalanceCsv csv;
    std::string line;
    int lineNo = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Drops the carriage return of a file saved with Windows line ends, which would otherwise
        // spoil the header comparison and the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fail = [&](const std::string& why) -> CommandError {
            return CommandError(std::string(file).append(":").append(std::to_string(lineNo)).append(": ").append(why));
        };
        if (line.empty()) continue;
        // Must be tested before the general '#' rule below, which would skip the plan line as a
        // comment.
        if (line.rfind("# plan ", 0) == 0) {
            if (!csv.planLine.empty()) throw fail("a second plan line");
            csv.planLine = line;
            continue;
        }
        if (line[0] == '#') continue;
        // The first line that is neither empty nor a comment has to be the header; the lines after
        // it are rows.
        if (!header) {
            if (line != balanceCsvHeader()) throw fail("not the header of a balance CSV");
            header = true;
            continue;
        }
        const std::vector<std::string> c = splitCommas(line);
        if (c.size() != 13) throw fail("expected 13 columns, got " + std::to_string(c.size()));
        BalanceRow r;
        const auto mode = balanceModeFromName(c[1]);
        // The test of `mode` is part of this chain, so the dereference below is reached only with
        // a known mode.
        const bool ok = whole(c[0], r.run.seed) && mode && whole(c[2], r.run.map) && whole(c[3], r.run.level) &&
                        (c[4] == "win" || c[4] == "loss" || c[4] == "timeout") && whole(c[5], r.score) &&
                        whole(c[6], r.target) && whole(c[7], r.kills) && whole(c[8], r.playerHits) &&
                        real(c[9], r.playerDamage) && real(c[10], r.timeToResult) && whole(c[11], r.frames) &&
                        real(c[12], r.wallSeconds);
        if (!ok) throw fail("a cell does not read as its column's type: " + line);
        r.run.mode = *mode;
        r.outcome = c[4];
        csv.rows.push_back(std::move(r));
    }
    // Checked at the end because the plan line may stand anywhere in the file. A file with a
    // header and no rows is valid: a shard whose index lies beyond the last run writes one.
    if (csv.planLine.empty())
        throw CommandError(file + ": no plan line (\"# plan ...\"): not written by duskfall balance");
    if (!header) throw CommandError(file + ": no header line");
    return csv;
}

}  // namespace duskfall
