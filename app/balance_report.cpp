/*
 * Turns the rows of a balance plan into CSV files, SVG charts and an HTML page. summarise folds
 * the rows into one entry per mode, map and level for the tables and the win rate bars, while the
 * other two charts read the rows directly. Each chart gets its list of mode and map pairs from
 * seriesOf, and a pair's index there picks its colour, so a pair looks the same in all three. No
 * state is kept between calls; writeBalanceReport runs the whole chain.
 */
#include "app/balance_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app_options.h"
#include "app/svg_plot.h"

namespace duskfall {

namespace {

/// A plot's series: one per mode and map, in the order the rows first name them.
struct Series {
    BalanceMode mode;
    int map;
    bool operator==(const Series& o) const { return mode == o.mode && map == o.map; }
};

// The linear search keeps the order of first appearance, which a sorted set would lose. That order
// decides each series' colour and its place within a level's slot.
std::vector<Series> seriesOf(const std::vector<BalanceRow>& rows) {
    std::vector<Series> out;
    for (const BalanceRow& r : rows)
        if (std::find(out.begin(), out.end(), Series{r.run.mode, r.run.map}) == out.end())
            out.push_back({r.run.mode, r.run.map});
    return out;
}

// Gives all.size() for a pair that is not listed, so the list has to come from seriesOf on the
// same rows.
std::size_t seriesIndex(const std::vector<Series>& all, const BalanceRow& r) {
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), Series{r.run.mode, r.run.map}) - all.begin());
}

std::string seriesLabel(const std::vector<Series>& all, const Series& s) {
    bool severalMaps = false;
    // The map is named only when some series differs from the first one's map: two modes on map 2
    // are labelled by mode alone. An empty list is fine, as front() is read only inside the loop.
    for (const Series& o : all) severalMaps |= o.map != all.front().map;
    std::string label = balanceModeName(s.mode);
    if (severalMaps) label += ", map " + std::to_string(s.map);
    return label;
}

// The set drops repeats and sorts, so levels 3, 1, 3 become 1, 3. levelIndex depends on that order
// for its binary search.
std::vector<int> levelsOf(const std::vector<BalanceRow>& rows) {
    std::set<int> levels;
    for (const BalanceRow& r : rows) levels.insert(r.run.level);
    return {levels.begin(), levels.end()};
}

std::vector<std::string> levelNames(const std::vector<int>& levels) {
    std::vector<std::string> out;
    out.reserve(levels.size());
    for (int l : levels) out.push_back(std::to_string(l));
    return out;
}

// With levels 1, 3, 7, level 3 gives index 1. An absent level 5 would give 2, the place of 7, so
// callers pass only levels taken from the same rows.
std::size_t levelIndex(const std::vector<int>& levels, int level) {
    return static_cast<std::size_t>(std::lower_bound(levels.begin(), levels.end(), level) - levels.begin());
}

/// Offset of series i of n within a level's slot of width 1 (bars side by side).
double slotOffset(std::size_t i, std::size_t n, double width) {
    // Two series of width 0.4 get offsets -0.2 and 0.2; a single one gets 0. The casts come before
    // the subtraction because unsigned values would wrap below zero.
    return (static_cast<double>(i) - (static_cast<double>(n) - 1) / 2) * width;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // This also catches a file that could not be opened, since a failed open leaves the stream in
    // a failed state and the write does not clear it.
    if (!out) throw CommandError("cannot write " + file.string());
}

}  // namespace

// Works in two passes: the mean fields hold plain sums until the second loop divides them. An
// entry is made only when a row needs it, so runs is at least 1 and the divisions are defined; no
// rows give an empty list.
std::vector<LevelSummary> summarise(const std::vector<BalanceRow>& rows) {
    std::vector<LevelSummary> out;
    std::map<std::tuple<int, int, int>, std::vector<double>> times;
    std::map<std::tuple<int, int, int>, int> withKills;
    for (const BalanceRow& r : rows) {
        const auto key = std::make_tuple(static_cast<int>(r.run.mode), r.run.map, r.run.level);
        auto it = std::find_if(out.begin(), out.end(), [&](const LevelSummary& s) {
            return s.mode == r.run.mode && s.map == r.run.map && s.level == r.run.level;
        });
        if (it == out.end()) {
            out.push_back({.mode = r.run.mode, .map = r.run.map, .level = r.run.level});
            // The iterator is taken afresh because push_back may have moved the entries.
            it = out.end() - 1;
        }
        LevelSummary& s = *it;
        ++s.runs;
        s.wins += r.outcome == "win";
        s.losses += r.outcome == "loss";
        s.timeouts += r.outcome == "timeout";
        s.meanScore += r.score;
        s.meanTime += r.timeToResult;
        s.meanDamage += r.playerDamage;
        // Negative kills mean there was no count, so such runs stay out of both sum and divisor:
        // kills of 4, -1 and 6 average 10 / 2 = 5.
        if (r.kills >= 0) {
            s.meanKills += r.kills;
            ++withKills[key];
        }
        times[key].push_back(r.timeToResult);
    }
    for (LevelSummary& s : out) {
        const auto key = std::make_tuple(static_cast<int>(s.mode), s.map, s.level);
        const double n = s.runs;
        s.winRate = s.wins / n;
        s.meanScore /= n;
        s.meanTime /= n;
        s.meanDamage /= n;
        // The lookup adds a zero for a group that never had a kill count, and the test then gives
        // a mean of 0 instead of dividing by zero.
        s.meanKills = withKills[key] > 0 ? s.meanKills / withKills[key] : 0;
        std::vector<double>& t = times[key];
        std::sort(t.begin(), t.end());
        s.medianTime = quantile(t, 0.5);
    }
    return out;
}

std::string summaryCsv(const std::vector<LevelSummary>& summaries) {
    std::string out =
        "mode,map,level,runs,wins,losses,timeouts,win_rate,mean_score,mean_time_to_result,median_time_to_result,"
        "mean_kills,mean_player_damage\n";
    for (const LevelSummary& s : summaries)
        out += std::string(balanceModeName(s.mode)) + "," + std::to_string(s.map) + "," + std::to_string(s.level) +
               "," + std::to_string(s.runs) + "," + std::to_string(s.wins) + "," + std::to_string(s.losses) + "," +
               std::to_string(s.timeouts) + "," + fixedText(s.winRate, 4) + "," + fixedText(s.meanScore, 1) + "," +
               fixedText(s.meanTime, 2) + "," + fixedText(s.medianTime, 2) + "," + fixedText(s.meanKills, 2) + "," +
               fixedText(s.meanDamage, 1) + "\n";
    return out;
}

std::string summaryTable(const std::vector<LevelSummary>& summaries) {
    std::string out = "mode       map level  runs  win%  loss timeout  score  time(median)  kills  damage\n";
    char line[160];
    for (const LevelSummary& s : summaries) {
        // The widths are minimums that line up with the heading. The time column shows the mean
        // with the median in brackets, and snprintf cuts a row that would outgrow the buffer.
        std::snprintf(line, sizeof line, "%-10s %3d %5d %5d %5.1f %5d %7d %6.0f %7.1f (%5.1f) %6.1f %7.1f\n",
                      balanceModeName(s.mode), s.map, s.level, s.runs, 100 * s.winRate, s.losses, s.timeouts,
                      s.meanScore, s.meanTime, s.medianTime, s.meanKills, s.meanDamage);
        out += line;
    }
    return out;
}

std::string winRatePlot(const std::vector<BalanceRow>& rows) {
    const std::vector<Series> series = seriesOf(rows);
    const std::vector<int> levels = levelsOf(rows);
    SvgChart chart("Win rate per level", "level", "win rate");
    chart.setXCategories(levelNames(levels));
    chart.setYRange(0, 100);
    chart.setYUnit("%");
    // The series share 0.8 of a level's slot, leaving a gap between levels. Two series get 0.4
    // each, so at level index 3 their bars stand at 2.8 and 3.2. The minimum of 1 avoids dividing
    // by zero when there are no rows.
    const double width = 0.8 / static_cast<double>(std::max<std::size_t>(series.size(), 1));
    for (const LevelSummary& s : summarise(rows)) {
        const std::size_t i =
            static_cast<std::size_t>(std::find(series.begin(), series.end(), Series{s.mode, s.map}) - series.begin());
        const double x = static_cast<double>(levelIndex(levels, s.level)) + slotOffset(i, series.size(), width);
        chart.bar(x, width * 0.9, 100 * s.winRate, SvgChart::colour(i),
                  seriesLabel(series, series[i]) + ", level " + std::to_string(s.level) + ": " +
                      std::to_string(s.wins) + " of " + std::to_string(s.runs) + " won");
        chart.label(x, 100 * s.winRate, fixedText(100 * s.winRate, 0) + "%");
    }
    for (std::size_t i = 0; i < series.size(); ++i) chart.legend(seriesLabel(series, series[i]), SvgChart::colour(i));
    return chart.svg();
}

std::string timeToResultPlot(const std::vector<BalanceRow>& rows) {
    const std::vector<Series> series = seriesOf(rows);
    const std::vector<int> levels = levelsOf(rows);
    // Keyed by series index and level, so each entry becomes one box and no box is drawn for a
    // level the series never played.
    std::map<std::pair<std::size_t, int>, std::vector<double>> times;
    double longest = 0;
    for (const BalanceRow& r : rows) {
        times[{seriesIndex(series, r), r.run.level}].push_back(r.timeToResult);
        longest = std::max(longest, r.timeToResult);
    }
    SvgChart chart("Time to result per level (min, quartiles, max)", "level", "seconds");
    chart.setXCategories(levelNames(levels));
    // Leaves 5 percent of headroom, so a longest time of 120 s gives an axis up to 126. The
    // fallback of 1 keeps the range from being empty.
    chart.setYRange(0, longest > 0 ? longest * 1.05 : 1);
    const double width = 0.8 / static_cast<double>(std::max<std::size_t>(series.size(), 1));
    for (const auto& [key, values] : times) {
        const BoxStats stats = boxStats(values);
        const double x =
            static_cast<double>(levelIndex(levels, key.second)) + slotOffset(key.first, series.size(), width);
        chart.box(x, width * 0.8, stats, SvgChart::colour(key.first),
                  seriesLabel(series, series[key.first]) + ", level " + std::to_string(key.second) + ": median " +
                      fixedText(stats.median, 1) + " s");
    }
    for (std::size_t i = 0; i < series.size(); ++i) chart.legend(seriesLabel(series, series[i]), SvgChart::colour(i));
    return chart.svg();
}

std::string scoreAgainstTimePlot(const std::vector<BalanceRow>& rows) {
    const std::vector<Series> series = seriesOf(rows);
    double longest = 0, highest = 0;
    for (const BalanceRow& r : rows) {
        longest = std::max(longest, r.timeToResult);
        // Targets count too, so the axis reaches them even when every run fell short: a best score
        // of 400 against a target of 700 gives 735.
        highest = std::max(highest, static_cast<double>(std::max(r.score, r.target)));
    }
    SvgChart chart("Score against time to result (filled: won)", "time to result, seconds", "score");
    chart.setXRange(0, longest > 0 ? longest * 1.05 : 1);
    chart.setYRange(0, highest > 0 ? highest * 1.05 : 1);
    for (const BalanceRow& r : rows)
        chart.point(r.timeToResult, r.score, SvgChart::colour(seriesIndex(series, r)), r.outcome == "win",
                    seriesLabel(series, {r.run.mode, r.run.map}) + " L" + std::to_string(r.run.level) + " seed " +
                        std::to_string(r.run.seed) + ": " + r.outcome + " " + std::to_string(r.score) + "/" +
                        std::to_string(r.target));
    for (std::size_t i = 0; i < series.size(); ++i) chart.legend(seriesLabel(series, series[i]), SvgChart::colour(i));
    chart.legend("won", "#333", true);
    chart.legend("lost or timed out", "#333", false);
    return chart.svg();
}

// The first two characters of planLine are dropped, so it must have at least two or substr throws.
// The rest is escaped because it is free text inside markup. Links and images are bare file names
// that must match those writeBalanceReport uses, and the page has to stay in the same directory as
// them.
std::string reportHtml(const std::string& planLine, const std::vector<LevelSummary>& summaries, std::size_t runCount) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>duskfall balance</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;max-width:72em}table{border-collapse:collapse}"
        "td,th{padding:2px 10px;text-align:right;border-bottom:1px solid #ddd}img{max-width:100%}</style></head>\n"
        "<body><h1>duskfall balance</h1>\n<p>" +
        std::to_string(runCount) + " runs with the autopilot. Plan: <code>" + xmlEscape(planLine.substr(2)) +
        "</code>. Rows: <a href=\"runs.csv\">runs.csv</a>, <a href=\"summary.csv\">summary.csv</a>.</p>\n"
        "<img src=\"win_rate.svg\" alt=\"win rate per level\">\n"
        "<img src=\"time_to_result.svg\" alt=\"time to result per level\">\n"
        "<img src=\"score_vs_time.svg\" alt=\"score against time to result\">\n"
        "<h2>Per level</h2>\n<table><tr><th>mode</th><th>map</th><th>level</th><th>runs</th><th>won</th>"
        "<th>lost</th><th>timed out</th><th>mean score</th><th>mean time, s</th><th>median time, s</th>"
        "<th>mean kills</th><th>mean damage</th></tr>\n";
    for (const LevelSummary& s : summaries)
        html += "<tr><td>" + std::string(balanceModeName(s.mode)) + "</td><td>" + std::to_string(s.map) + "</td><td>" +
                std::to_string(s.level) + "</td><td>" + std::to_string(s.runs) + "</td><td>" +
                fixedText(100 * s.winRate, 1) + "%</td><td>" + std::to_string(s.losses) + "</td><td>" +
                std::to_string(s.timeouts) + "</td><td>" + fixedText(s.meanScore, 0) + "</td><td>" +
                fixedText(s.meanTime, 1) + "</td><td>" + fixedText(s.medianTime, 1) + "</td><td>" +
                fixedText(s.meanKills, 1) + "</td><td>" + fixedText(s.meanDamage, 1) + "</td></tr>\n";
    return html + "</table>\n</body></html>\n";
}

void writeBalanceReport(const std::filesystem::path& dir, const std::string& planLine,
                        const std::vector<BalanceRow>& rows) {
    std::error_code error;
    // A directory that already exists is no error, so a report can be written over an earlier one.
    std::filesystem::create_directories(dir, error);
    if (error) throw CommandError("cannot make " + dir.string() + ": " + error.message());
    std::ostringstream csv;
    writeBalanceCsv(csv, planLine, rows);
    // The files are written one by one, and those finished before a failure stay on disk. The raw
    // rows go first because the rest can be derived from them.
    writeFile(dir / "runs.csv", csv.str());
    const std::vector<LevelSummary> summaries = summarise(rows);
    writeFile(dir / "summary.csv", summaryCsv(summaries));
    writeFile(dir / "win_rate.svg", winRatePlot(rows));
    writeFile(dir / "time_to_result.svg", timeToResultPlot(rows));
    writeFile(dir / "score_vs_time.svg", scoreAgainstTimePlot(rows));
    writeFile(dir / "report.html", reportHtml(planLine, summaries, rows.size()));
}

}  // namespace duskfall
