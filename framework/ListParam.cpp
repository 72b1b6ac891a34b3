#include "framework/ListParam.h"

#include "framework/ParamTextReader.h"

std::optional<double> AbstractListParam::valueOfText(std::string_view text) const
{
    const std::string_view trimmed = TypedText::trim(text);
    if (trimmed.empty())
        return std::nullopt;
    const std::optional<int32_t> position = TypedText::readItem(trimmed, *this);
    if (!position)
        return std::nullopt;
    return *position;
}

int32_t AbstractListParam::getStepCount() const { return std::max(getNumItems() - 1, 0); }

double AbstractListParam::getPlainMax() const { return getStepCount(); }

double AbstractListParam::getPlainValue() const { return std::max(getIndex(), 0); }

int32_t AbstractListParam::positionOfPlain(double plain) const noexcept
{
    return static_cast<int32_t>(std::lround(limited(plain, 0.0, getStepCount())));
}

double AbstractListParam::normalizedOfPosition(int32_t position) const noexcept
{
    const int32_t steps = getStepCount();
    return steps == 0 ? 0.5 : static_cast<double>(position) / steps;
}

double AbstractListParam::getDefaultNormalized() const { return normalizedOfPosition(getDefaultIndex()); }

double AbstractListParam::plainOfNormalized(double normalized) const noexcept
{
    const int32_t count = getNumItems();
    const double n = limited(normalized, 0.0, 1.0);
    if (count < 2)
        return 0.0;
    if (n == 1.0)
        return count - 1;
    return std::min<double>(std::trunc(n * count), count - 1);
}

double AbstractListParam::normalizedOfPlain(double plain) const noexcept
{
    return normalizedOfPosition(positionOfPlain(plain));
}

std::string AbstractListParam::textOfNormalized(double normalized) const
{
    return getItemDisplayText(static_cast<int32_t>(plainOfNormalized(normalized)));
}

std::string AbstractListParam::textOfPlain(double plain) const { return getItemDisplayText(positionOfPlain(plain)); }

std::optional<double> AbstractListParam::normalizedOfText(std::string_view text) const
{
    const std::optional<double> position = valueOfText(text);
    if (!position)
        return std::nullopt;
    return normalizedOfPosition(static_cast<int32_t>(*position));
}

std::optional<double> AbstractListParam::plainOfText(std::string_view text) const { return valueOfText(text); }
