#pragma once
// SvgChart: a small chart writer for the balance report - one plot area with numeric
// or named x positions, a numeric y axis with round ticks, bars, box plots, points and
// a legend, written as a standalone SVG document. Output depends only on what was
// drawn (numbers are printed with fixed decimals), so equal data give equal files.

#include <string>
#include <vector>

namespace duskfall {

/// Five numbers of a distribution, as a box plot draws them.
struct BoxStats {
    double low = 0, q1 = 0, median = 0, q3 = 0, high = 0;
};
/// Quantiles of `values` (sorted inside; empty gives zeros): min, quartiles, max.
BoxStats boxStats(std::vector<double> values);
/// The q-quantile (0..1) of sorted values, interpolated linearly.
double quantile(const std::vector<double>& sorted, double q);

class SvgChart {
public:
    SvgChart(std::string title, std::string xLabel, std::string yLabel, int width = 760, int height = 440);

    /// Numeric x axis from lo to hi, with round ticks.
    void setXRange(double lo, double hi);
    /// Named x positions 0 .. n-1 (the levels), one tick each, half a step of margin.
    void setXCategories(std::vector<std::string> names);
    void setYRange(double lo, double hi);
    /// Appended to the y ticks' numbers ("%").
    void setYUnit(std::string unit) { yUnit_ = std::move(unit); }

    /// A bar from y = 0 to `value`, centred on x, `width` in x units.
    void bar(double x, double width, double value, const std::string& colour, const std::string& tip);
    void box(double x, double width, const BoxStats& stats, const std::string& colour, const std::string& tip);
    void point(double x, double y, const std::string& colour, bool filled, const std::string& tip);
    /// Small text centred just above (x, y), e.g. a bar's value (a bar of 0 draws nothing).
    void label(double x, double y, const std::string& text);
    void legend(const std::string& label, const std::string& colour, bool filled = true);

    std::string svg() const;

    /// The i-th colour of the report's palette (wraps).
    static const char* colour(std::size_t i);

private:
    double px(double x) const;
    double py(double y) const;
    std::string axes() const;
    std::string points() const;

    std::string title_, xLabel_, yLabel_, yUnit_;
    int width_, height_;
    double x0_ = 0, x1_ = 1, y0_ = 0, y1_ = 1;
    std::vector<std::string> categories_;
    std::string marks_;
    /// Points by look ("colour|filled"), drawn in groups after the other marks.
    std::vector<std::pair<std::string, std::string>> pointGroups_;
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> legend_;
};

/// Escapes text for XML and HTML.
std::string xmlEscape(const std::string& text);

}  // namespace duskfall
