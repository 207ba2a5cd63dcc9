/*
 * Builds an SVG chart as text while the caller draws. The drawing methods turn data into pixels at
 * once through px and py and append finished markup to marks_ or pointGroups_, so the x and y
 * ranges must be set first: a later change would move the axes but not the marks already made. The
 * title, axis labels, legend and ticks wait until svg() calls axes(), which reads the ranges as
 * they are then. svg() puts the parts together from back to front.
 */
#include "app/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace duskfall {

namespace {

// Pixel margins around the plot area; the wide right one holds the legend. At 760 by 440 they
// leave 526 by 344 for the plot.
constexpr double kLeft = 64, kRight = 170, kTop = 40, kBottom = 56;

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

/// Tick step of about `count` ticks over `span`: 1, 2 or 5 times a power of ten.
double tickStep(double span, int count) {
    if (span <= 0) return 1;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first round step not below `raw`, so the span has at most `count` steps. A span of
    // 100 with count 5 gives raw 20 and power 10, hence 20; a span of 44 gives raw 8.8 and power
    // 1, where 1, 2 and 5 are too small and 10 is returned.
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

std::string tickLabel(double v, double step) {
    char buf[32];
    // Just enough decimals for the step: 0.05 gives ceil(1.30) = 2. Values next to zero are
    // printed as 0, since rounding errors in the tick loops could otherwise show up as "-0.00".
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::abs(v) < step * 1e-6 ? 0.0 : v);
    return buf;
}

std::string title(const std::string& tip) { return tip.empty() ? "" : "<title>" + xmlEscape(tip) + "</title>"; }

}  // namespace

double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    // The position among the sorted values: for {10, 20, 30, 40} and q = 0.25 it is 0.75, giving
    // 10 + 10 * 0.75 = 17.5. At q = 1 there is no next value, so j stays on the last one.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const std::size_t i = static_cast<std::size_t>(std::floor(at));
    const std::size_t j = std::min(i + 1, sorted.size() - 1);
    return sorted[i] + (sorted[j] - sorted[i]) * (at - static_cast<double>(i));
}

BoxStats boxStats(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return {};
    return {values.front(), quantile(values, 0.25), quantile(values, 0.5), quantile(values, 0.75), values.back()};
}

std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

const char* SvgChart::colour(std::size_t i) {
    static constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                              "#9467bd", "#8c564b", "#e377c2", "#17becf"};
    return palette[i % (sizeof palette / sizeof palette[0])];
}

SvgChart::SvgChart(std::string title, std::string xLabel, std::string yLabel, int width, int height)
    : title_(std::move(title)),
      xLabel_(std::move(xLabel)),
      yLabel_(std::move(yLabel)),
      width_(width),
      height_(height) {}

// An empty or reversed range is widened to 1, as px divides by its width. Clearing the names
// matters because axes() draws named ticks whenever there are any.
void SvgChart::setXRange(double lo, double hi) {
    x0_ = lo;
    x1_ = hi > lo ? hi : lo + 1;
    categories_.clear();
}

// Three names give -0.5 to 2.5, with the centres at 0, 1 and 2. An empty list counts as one name,
// so the range keeps a width of 1.
void SvgChart::setXCategories(std::vector<std::string> names) {
    categories_ = std::move(names);
    x0_ = -0.5;
    x1_ = static_cast<double>(std::max<std::size_t>(categories_.size(), 1)) - 0.5;
}

void SvgChart::setYRange(double lo, double hi) {
    y0_ = lo;
    y1_ = hi > lo ? hi : lo + 1;
}

double SvgChart::px(double x) const { return kLeft + (x - x0_) / (x1_ - x0_) * (width_ - kLeft - kRight); }

// SVG's y grows downward, so the value is subtracted: at height 440 y0_ lands on 384 and y1_ on
// 40. Nothing is clamped here or in px; values outside the range land outside the plot area.
double SvgChart::py(double y) const { return height_ - kBottom - (y - y0_) / (y1_ - y0_) * (height_ - kTop - kBottom); }

void SvgChart::bar(double x, double width, double value, const std::string& colour, const std::string& tip) {
    const double left = px(x - width / 2), right = px(x + width / 2);
    // Both ends are raised to the bottom of the range, so with 10 to 50 a value of 30 is drawn
    // from 10 to 30. For a negative value in a range that goes below 0, `top` lies below `base` on
    // the page; min and abs keep the rectangle's height positive.
    const double top = py(std::max(value, y0_)), base = py(std::max(0.0, y0_));
    marks_ += "<rect x=\"" + num(left) + "\" y=\"" + num(std::min(top, base)) + "\" width=\"" + num(right - left) +
              "\" height=\"" + num(std::abs(base - top)) + "\" fill=\"" + colour + "\">" + title(tip) + "</rect>\n";
}

void SvgChart::box(double x, double width, const BoxStats& s, const std::string& colour, const std::string& tip) {
    const double left = px(x - width / 2), right = px(x + width / 2), mid = px(x);
    std::string g = "<g stroke=\"" + colour + "\" fill=\"none\">" + title(tip);
    g += "<line x1=\"" + num(mid) + "\" y1=\"" + num(py(s.low)) + "\" x2=\"" + num(mid) + "\" y2=\"" + num(py(s.q1)) +
         "\"/>";
    g += "<line x1=\"" + num(mid) + "\" y1=\"" + num(py(s.q3)) + "\" x2=\"" + num(mid) + "\" y2=\"" + num(py(s.high)) +
         "\"/>";
    g += "<rect x=\"" + num(left) + "\" y=\"" + num(py(s.q3)) + "\" width=\"" + num(right - left) + "\" height=\"" +
         num(py(s.q1) - py(s.q3)) + "\" fill=\"" + colour + "\" fill-opacity=\"0.25\"/>";
    g += "<line x1=\"" + num(left) + "\" y1=\"" + num(py(s.median)) + "\" x2=\"" + num(right) + "\" y2=\"" +
         num(py(s.median)) + "\" stroke-width=\"2\"/>";
    for (double v : {s.low, s.high})
        g += "<line x1=\"" + num((left + mid) / 2) + "\" y1=\"" + num(py(v)) + "\" x2=\"" + num((right + mid) / 2) +
             "\" y2=\"" + num(py(v)) + "\"/>";
    marks_ += g + "</g>\n";
}

void SvgChart::point(double x, double y, const std::string& colour, bool filled, const std::string& tip) {
    // The group's opening tag doubles as its key, so points of the same look share one tag;
    // points() adds the closing tag.
    const std::string look =
        "<g stroke=\"" + colour + "\" fill=\"" + (filled ? colour : std::string("none")) + "\" fill-opacity=\"0.6\">\n";
    auto group = std::find_if(pointGroups_.begin(), pointGroups_.end(), [&](const auto& g) { return g.first == look; });
    if (group == pointGroups_.end()) group = pointGroups_.insert(pointGroups_.end(), {look, {}});
    group->second +=
        "<circle cx=\"" + num(px(x)) + "\" cy=\"" + num(py(y)) + "\" r=\"3\">" + title(tip) + "</circle>\n";
}

void SvgChart::label(double x, double y, const std::string& text) {
    marks_ += "<text x=\"" + num(px(x)) + "\" y=\"" + num(py(y) - 3) +
              "\" text-anchor=\"middle\" font-size=\"9\" fill=\"#333\">" + xmlEscape(text) + "</text>\n";
}

void SvgChart::legend(const std::string& label, const std::string& colour, bool filled) {
    legend_.push_back({label, {colour, filled}});
}

std::string SvgChart::axes() const {
    const double left = kLeft, right = width_ - kRight, top = kTop, bottom = height_ - kBottom;
    std::string out = "<g stroke=\"#333\" fill=\"none\"><line x1=\"" + num(left) + "\" y1=\"" + num(bottom) +
                      "\" x2=\"" + num(right) + "\" y2=\"" + num(bottom) + "\"/><line x1=\"" + num(left) + "\" y1=\"" +
                      num(top) + "\" x2=\"" + num(left) + "\" y2=\"" + num(bottom) + "\"/></g>\n";
    out += "<g font-size=\"12\" fill=\"#333\">\n";
    const double yStep = tickStep(y1_ - y0_, 5);
    // Starts at the first multiple of the step inside the range: 3 to 47 has step 10 and ticks at
    // 10, 20, 30 and 40. The small tolerance keeps a tick that falls on y1_ from being lost to
    // rounding.
    for (double v = std::ceil(y0_ / yStep) * yStep; v <= y1_ + yStep * 1e-9; v += yStep) {
        out += "<line x1=\"" + num(left) + "\" y1=\"" + num(py(v)) + "\" x2=\"" + num(right) + "\" y2=\"" + num(py(v)) +
               "\" stroke=\"#ddd\"/>";
        out += "<text x=\"" + num(left - 6) + "\" y=\"" + num(py(v) + 4) + "\" text-anchor=\"end\">" +
               tickLabel(v, yStep) + xmlEscape(yUnit_) + "</text>\n";
    }
    if (!categories_.empty()) {
        for (std::size_t i = 0; i < categories_.size(); ++i)
            out += "<text x=\"" + num(px(static_cast<double>(i))) + "\" y=\"" + num(bottom + 18) +
                   "\" text-anchor=\"middle\">" + xmlEscape(categories_[i]) + "</text>\n";
    } else {
        const double xStep = tickStep(x1_ - x0_, 8);
        for (double v = std::ceil(x0_ / xStep) * xStep; v <= x1_ + xStep * 1e-9; v += xStep)
            out += "<text x=\"" + num(px(v)) + "\" y=\"" + num(bottom + 18) + "\" text-anchor=\"middle\">" +
                   tickLabel(v, xStep) + "</text>\n";
    }
    out += "<text x=\"" + num((left + right) / 2) + "\" y=\"" + num(height_ - 14.0) + "\" text-anchor=\"middle\">" +
           xmlEscape(xLabel_) + "</text>\n";
    out += "<text transform=\"translate(16 " + num((top + bottom) / 2) + ") rotate(-90)\" text-anchor=\"middle\">" +
           xmlEscape(yLabel_) + "</text>\n";
    out += "<text x=\"" + num(width_ / 2.0) + "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">" +
           xmlEscape(title_) + "</text>\n";
    for (std::size_t i = 0; i < legend_.size(); ++i) {
        const double y = top + 10 + 20.0 * static_cast<double>(i);
        const auto& [label, look] = legend_[i];
        out += "<rect x=\"" + num(right + 16) + "\" y=\"" + num(y - 9) + "\" width=\"12\" height=\"12\" stroke=\"" +
               look.first + "\" fill=\"" + (look.second ? look.first : std::string("none")) + "\"/>";
        out += "<text x=\"" + num(right + 34) + "\" y=\"" + num(y + 2) + "\">" + xmlEscape(label) + "</text>\n";
    }
    return out + "</g>\n";
}

std::string SvgChart::points() const {
    std::string out;
    for (const auto& [look, circles] : pointGroups_) out += look + circles + "</g>\n";
    return out;
}

// SVG paints in document order: the background, then grid and axes, then bars, boxes and labels,
// and the points on top.
std::string SvgChart::svg() const {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
           std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " + std::to_string(height_) +
           "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" + axes() + marks_ +
           points() + "</svg>\n";
}

}  // namespace duskfall
