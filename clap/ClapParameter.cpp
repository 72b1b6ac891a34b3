/*
 * Converts one parameter between the value it stores, the plain value a host sees and the
 * normalised float the plug-in takes. The constructor settles the kind, range and flags once; the
 * other methods switch on that kind and cast param to the class it stands for. For real parameters
 * hostOf and storedOf are the two directions of the unit conversion, while lists go through
 * positionOf. Host values come in through normalizedOf, typed ones through valueOfText, and
 * currentValue and textOf lead back out to the host.
 */
#include "clap/ClapParameter.h"

#include "clap/ClapAbi.h"
#include "framework/BoolParam.h"
#include "framework/Display.h"
#include "framework/HostDecibels.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/NumberText.h"
#include "framework/ParamTextReader.h"
#include "framework/RealParam.h"

#include <algorithm>
#include <cmath>

namespace {

// A NaN fails both comparisons and comes back unchanged, so callers have to sort it out
// themselves.
double limit(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

std::string withLabel(std::string text, const std::string& label)
{
    if (!label.empty())
        text += " " + label;
    return text;
}

// An SI display's prefix joins the label: "1.5k" and "Hz" give "1.5 kHz".
std::string withPrefixedLabel(const std::string& text, const std::string& label)
{
    if (label.empty())
        return text;
    // Counts the characters up to and including the last digit: 3 for "1.5k". Without a digit npos
    // + 1 wraps to 0, and the whole text lands after the space.
    const size_t digits = text.find_last_of("0123456789") + 1;
    return text.substr(0, digits) + " " + text.substr(digits) + label;
}

} // namespace

ClapParameter::ClapParameter(const Param& param) : param(param), name(param.getName())
{
    // For "A:gain" the colon is at 1 and the module is "A"; the name itself keeps its prefix.
    const size_t colon = name.find(':');
    if (colon != std::string::npos)
        module = name.substr(0, colon);

    if (const auto* real = dynamic_cast<const RealParam*>(&param)) {
        const Display& display = real->getDisplay();
        siPrefix = dynamic_cast<const SiDisplay*>(&display) != nullptr;
        // Kind and scale have to be set before the range is worked out, because hostOf depends on
        // both.
        if (dynamic_cast<const DecibelDisplay*>(&display)) {
            kind = Kind::decibels;
        } else if (const auto* scaled = dynamic_cast<const ScaledDisplay*>(&display)) {
            kind = Kind::scaled;
            scale = scaled->getScale();
        }
        flags = CLAP_PARAM_IS_AUTOMATABLE;
        min = hostOf(real->getMin());
        max = hostOf(real->getMax());
        defaultValue = hostOf(real->getDefaultValue());
        // A negative scale turns the ends round: 0..1 scaled by -100 gives 0..-100, and limit
        // needs the lower end first.
        if (min > max)
            std::swap(min, max);
    } else if (const auto* integer = dynamic_cast<const IntegerParam*>(&param)) {
        kind = Kind::integer;
        flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED;
        min = integer->getMin();
        max = integer->getMax();
        defaultValue = integer->getDefaultValue();
    } else if (const auto* toggle = dynamic_cast<const BoolParam*>(&param)) {
        kind = Kind::toggle;
        flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED;
        // The range stays at the 0..1 the members start with.
        defaultValue = toggle->getDefaultValue() ? 1.0 : 0.0;
    } else if (const auto* list = dynamic_cast<const AbstractListParam*>(&param)) {
        kind = Kind::list;
        flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
        // At least 1, so that an empty list gets the range 0..0 and not a maximum of -1.
        itemCount = std::max(list->getNumItems(), 1);
        max = itemCount - 1;
        // currentValue reads kind and itemCount, so this comes after both.
        defaultValue = currentValue();
    }
}

double ClapParameter::storedOf(double hostValue) const
{
    const auto& real = static_cast<const RealParam&>(param);
    double stored = hostValue;
    if (kind == Kind::decibels)
        stored = HostDecibels::toGain(hostValue, real.getMin() <= 0);
    else if (kind == Kind::scaled)
        stored = hostValue / scale;
    // Limited after the conversion, in stored units, so rounding on the way cannot leave the
    // parameter's own range.
    return limit(stored, real.getMin(), real.getMax());
}

double ClapParameter::hostOf(double stored) const
{
    if (kind == Kind::decibels)
        return HostDecibels::ofGain(stored);
    if (kind == Kind::scaled)
        return stored * scale;
    return stored;
}

// With four items the positions are 0 to 3: 1.5 rounds up to 2, and 7 is limited to 3.
int32_t ClapParameter::positionOf(double hostValue) const
{
    return static_cast<int32_t>(std::lround(limit(hostValue, 0.0, itemCount - 1.0)));
}

std::optional<float> ClapParameter::normalizedOf(double hostValue) const noexcept
{
    if (std::isnan(hostValue))
        return std::nullopt;
    switch (kind) {
    case Kind::plain:
    case Kind::decibels:
    case Kind::scaled:
        return static_cast<float>(static_cast<const RealParam&>(param).normalizedOf(storedOf(hostValue)));
    case Kind::integer:
        // A range of one value would divide by zero below; the middle of the scale stands for it.
        if (max == min)
            return 0.5f;
        // Rounded to a whole step first: in a range of 1..5, 2.6 becomes 3 and gives (3 - 1) / 4 =
        // 0.5.
        return static_cast<float>((std::round(limit(hostValue, min, max)) - min) / (max - min));
    case Kind::toggle:
        return hostValue >= 0.5 ? 1.0f : 0.0f;
    case Kind::list:
        if (itemCount < 2)
            return 0.5f;
        // The third step of five items gives 3 / 4 = 0.75, which currentValue turns back into 3.
        return static_cast<float>(positionOf(hostValue) / static_cast<double>(itemCount - 1));
    }
    return std::nullopt;
}

double ClapParameter::currentValue() const
{
    switch (kind) {
    case Kind::plain:
    case Kind::decibels:
    case Kind::scaled:
        return hostOf(static_cast<const RealParam&>(param).getValue());
    case Kind::integer:
        return static_cast<const IntegerParam&>(param).getValue();
    case Kind::toggle:
        return static_cast<const BoolParam&>(param).getValue() ? 1.0 : 0.0;
    case Kind::list:
        // Rounding in positionOf takes out the small error a float leaves in the product.
        return positionOf(param.getNormalized() * (itemCount - 1));
    }
    return 0.0;
}

std::string ClapParameter::textOf(double hostValue) const
{
    switch (kind) {
    case Kind::plain:
    case Kind::decibels:
    case Kind::scaled: {
        const auto& real = static_cast<const RealParam&>(param);
        const std::string shown = real.getDisplay().format(storedOf(hostValue));
        return siPrefix ? withPrefixedLabel(shown, real.getLabel()) : withLabel(shown, real.getLabel());
    }
    case Kind::integer:
        return withLabel(formatInteger(std::llround(limit(hostValue, min, max))), param.getLabel());
    case Kind::toggle:
        return static_cast<const BoolParam&>(param).displayOf(hostValue >= 0.5);
    case Kind::list:
        return static_cast<const AbstractListParam&>(param).getItemDisplayText(positionOf(hostValue));
    }
    return std::string();
}

std::optional<double> ClapParameter::valueOfText(std::string_view text) const
{
    const std::optional<double> plain = readPlainText(param, text);
    if (!plain || std::isnan(*plain))
        return std::nullopt;
    switch (kind) {
    case Kind::plain:
    case Kind::decibels:
    case Kind::scaled: {
        const auto& real = static_cast<const RealParam&>(param);
        // The text reads as a stored value, so it is limited against the real parameter's range
        // and converted to host units last.
        return hostOf(limit(*plain, real.getMin(), real.getMax()));
    }
    case Kind::integer:
    case Kind::toggle:
    case Kind::list:
        return limit(*plain, min, max);
    }
    return std::nullopt;
}
