/*
 * Samples the equaliser's gain over the audible range and turns the samples into CSV text or an
 * SVG drawing. A table is computed first, from the sections' target coefficients and the linear
 * master gain, and both writers then read it without changing it. The table's three vectors run in
 * parallel, one entry per frequency, and the writers index them together. The drawing also takes
 * the plug-in itself for its title and legend, so it should have the settings the table was
 * computed from.
 */
#include "tools/ResponsePlot.h"

#include "framework/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double lowest = 20.0;
constexpr double highest = 20000.0;
constexpr double twoPi = 6.283185307179586;

// Plot geometry, in SVG user units.
constexpr double width = 860, height = 480;
constexpr double left = 70, right = 600, top = 30, bottom = 420;

// One colour per section, indexed by band number. With more sections than colours the remaining
// pointers would be null, and responseSvg makes a std::string from each, so a new section needs a
// colour here.
const char* const bandColours[Borvane::numSections] = {"#d62728", "#ff7f0e", "#2ca02c", "#1f77b4", "#9467bd"};

// Equal frequency ratios take equal widths: 20 Hz lies at x = 70, 200 Hz a third of the way along
// at about 246.7, and 20 kHz at 600.
double xOf(double frequency) { return left + (right - left) * std::log10(frequency / lowest) / std::log10(highest / lowest); }

std::string number(double v) { return formatFixed(v, 1); }

std::string signedDb(double db) { return (db > 0 ? "+" : "") + formatFixed(db, 1); }

std::string frequencyLabel(double f) { return f >= 1000 ? formatGeneral(f / 1000, 3) + "k" : formatGeneral(f, 3); }

} // namespace

// Takes the pair as real and imaginary parts. The factor is 10 rather than 20 because the squared
// magnitude goes in without a square root: (0.5, 0) gives about -6.02 dB, and (0, 0) gives minus
// infinity.
double responseDecibels(std::pair<double, double> h)
{
    return 10.0 * std::log10(h.first * h.first + h.second * h.second);
}

ResponseTable computeResponse(const Borvane& plugin, int pointsPerDecade)
{
    ResponseTable table;
    const double rate = plugin.getSampleRate().getValue();
    const double masterDb = 20.0 * std::log10(plugin.masterGain.getValue());
    // The span from 20 Hz to 20 kHz is three decades, so 100 points per decade make 300 steps and
    // up to 301 rows. pointsPerDecade must be positive, as steps is a divisor below.
    const int steps = pointsPerDecade * 3;
    for (int i = 0; i <= steps; ++i) {
        const double f = lowest * std::pow(highest / lowest, static_cast<double>(i) / steps);
        // Frequencies only rise, so the first at or above half the sample rate ends the table: at
        // 32000 Hz every row stays below 16000 Hz.
        if (f >= rate / 2)
            break;
        const double omega = twoPi * f / rate;
        std::array<double, Borvane::numSections> bands{};
        double total = masterDb;
        for (int b = 0; b < Borvane::numSections; ++b) {
            const PeakingSection& section = plugin.getSection(b);
            bands[static_cast<std::size_t>(b)] =
                responseDecibels(section.getTarget().response(std::cos(omega), std::sin(omega)));
            // Adding decibels multiplies the gains, as sections in series do. A bypassed band
            // keeps its own column but leaves the total alone.
            if (!section.bypass.getValue())
                total += bands[static_cast<std::size_t>(b)];
        }
        table.frequencies.push_back(f);
        table.bands.push_back(bands);
        table.total.push_back(total);
    }
    return table;
}

// Columns are named by letter from the section index, as in the plot's legend, and each row
// follows the header's order. An empty table gives the header line alone.
std::string responseCsv(const ResponseTable& table)
{
    std::string out = "frequency_hz";
    for (int b = 0; b < Borvane::numSections; ++b)
        out += std::string(",") + static_cast<char>('A' + b) + "_db";
    out += ",total_db\n";
    for (std::size_t i = 0; i < table.frequencies.size(); ++i) {
        out += formatGeneral(table.frequencies[i], 6);
        for (double db : table.bands[i])
            out += "," + formatFixed(db, 4);
        out += "," + formatFixed(table.total[i], 4) + "\n";
    }
    return out;
}

std::string responseSvg(const Borvane& plugin, const ResponseTable& table)
{
    // A symmetric dB range in steps of 6 dB (12 dB beyond 36) that holds
    // every curve, up to the widest the settings can give; silence (-inf)
    // and what lies beyond are drawn at the edge.
    static constexpr double widest = 120;
    // Starting at 6 keeps the range above zero even for a flat response, which yOf needs because
    // it divides by the range.
    double extreme = 6;
    // Infinite values and NaN are passed over, so a silent master gain leaves the scale to the
    // bands. Bypassed bands count too, since they are drawn as well.
    const auto widen = [&extreme](double db) {
        if (std::isfinite(db))
            extreme = std::max(extreme, std::min(std::fabs(db), widest));
    };
    for (std::size_t i = 0; i < table.frequencies.size(); ++i) {
        widen(table.total[i]);
        for (double db : table.bands[i])
            widen(db);
    }
    const double step = extreme > 36 ? 12 : 6;
    // Rounds up to a whole number of steps, so that grid lines fall on both edges and on 0 dB: an
    // extreme of 7 gives 12, and 40 gives 48 in steps of 12.
    const double range = std::ceil(extreme / step) * step;
    // SVG's y axis points down, so +range maps to the top edge, 0 dB to the middle at 225 and
    // -range to the bottom.
    const auto yOf = [range](double db) { return top + (bottom - top) * (range - db) / (2 * range); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
                      number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                      "\" font-family=\"sans-serif\" font-size=\"12\">\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    const auto line = [&svg](double x1, double y1, double x2, double y2, const std::string& style) {
        svg += "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" +
               number(y2) + "\" " + style + "/>\n";
    };
    const auto text = [&svg](double x, double y, const std::string& anchor, const std::string& content,
                             const std::string& extra = std::string()) {
        svg += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
               ">" + content + "</text>\n";
    };

    // Grid: every 1 to 9 of each decade, labelled at 20, 50, 100, 200 ...
    for (double decade = 10; decade <= 10000; decade *= 10) {
        for (int m = 1; m <= 9; ++m) {
            const double f = decade * m;
            // Drops 10 Hz in the first decade and 30 kHz upwards in the last, leaving 20 Hz and 20
            // kHz on the plot's edges.
            if (f < lowest || f > highest)
                continue;
            const bool labelled = m == 1 || m == 2 || m == 5;
            line(xOf(f), top, xOf(f), bottom, labelled ? "stroke=\"#bbb\"" : "stroke=\"#e4e4e4\"");
            if (labelled)
                text(xOf(f), bottom + 16, "middle", frequencyLabel(f));
        }
    }
    // The bounds and steps are whole numbers that a double holds exactly, so the loop reaches
    // +range and the comparison with 0 finds the centre line.
    for (double db = -range; db <= range; db += step) {
        line(left, yOf(db), right, yOf(db), db == 0 ? "stroke=\"#888\"" : "stroke=\"#ddd\"");
        text(left - 6, yOf(db) + 4, "end", db > 0 ? "+" + formatGeneral(db, 3) : formatGeneral(db, 3));
    }
    svg += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(right - left) +
           "\" height=\"" + number(bottom - top) + "\" fill=\"none\" stroke=\"#444\"/>\n";
    text((left + right) / 2, bottom + 40, "middle", "Frequency (Hz)");
    // The rotation centre is the text's own anchor point, so the label turns in place.
    text(18, (top + bottom) / 2, "middle", "Gain (dB)", " transform=\"rotate(-90 18 " + number((top + bottom) / 2) + ")\"");
    text((left + right) / 2, 18, "middle",
         "Borvane5 response at " + formatGeneral(plugin.getSampleRate().getValue(), 7) + " Hz");

    // The comparison is false for NaN as well as for values below the range, so both land on the
    // bottom edge and no unusable coordinate enters the points.
    const auto curve = [&](const std::vector<double>& values, const std::string& style) {
        std::string points;
        for (std::size_t i = 0; i < values.size(); ++i)
            points += (i ? " " : "") + number(xOf(table.frequencies[i])) + "," +
                      formatFixed(yOf(values[i] >= -range ? std::min(values[i], range) : -range), 2);
        svg += "<polyline fill=\"none\" " + style + " points=\"" + points + "\"/>\n";
    };
    double legendY = top + 10;
    for (int b = 0; b < Borvane::numSections; ++b) {
        const PeakingSection& band = plugin.getSection(b);
        std::vector<double> values;
        for (const auto& row : table.bands)
            values.push_back(row[static_cast<std::size_t>(b)]);
        const std::string colour = bandColours[b];
        const std::string dash = band.bypass.getValue() ? " stroke-dasharray=\"6 4\"" : "";
        curve(values, "stroke=\"" + colour + "\" stroke-width=\"1.5\"" + dash);

        line(right + 20, legendY, right + 44, legendY, "stroke=\"" + colour + "\" stroke-width=\"2\"" + dash);
        // peakingGain is a linear factor, converted here for display: 2 is shown as +6.0 dB.
        text(right + 50, legendY + 4, "start",
             std::string(1, static_cast<char>('A' + b)) + ": " + band.centerFreq.getDisplayString() + "Hz, " +
                 signedDb(20.0 * std::log10(band.peakingGain.getValue())) + " dB, Q " + band.Q.getDisplayString());
        text(right + 50, legendY + 19, "start",
             band.type.getValueString() + (band.useGainCompensation.getValue() ? ", compensated" : "") +
                 (band.bypass.getValue() ? ", bypassed" : ""),
             " fill=\"#555\"");
        legendY += 44;
    }
    // SVG paints in document order, so the total, added after the bands, lies on top of them.
    curve(table.total, "stroke=\"black\" stroke-width=\"2.5\"");
    line(right + 20, legendY, right + 44, legendY, "stroke=\"black\" stroke-width=\"3\"");
    text(right + 50, legendY + 4, "start", "Total");
    text(right + 50, legendY + 19, "start", "master gain " + plugin.masterGain.getDisplayString() + " dB",
         " fill=\"#555\"");
    svg += "</svg>\n";
    return svg;
}
