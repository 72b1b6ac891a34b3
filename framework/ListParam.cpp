/*
 * Answers host and text queries for a choice among items purely by position, without knowing the
 * type of the item values. Typed, plain and normalised input is turned into a position, and the
 * derived list supplies the count and the texts for it. Only setStoredValue changes the selection,
 * by way of selectItem.
 */
#include "framework/ListParam.h"

#include "framework/ParamTextReader.h"

std::optional<double> AbstractListParam::valueOfText(std::string_view text) const
{
    const std::string_view trimmed = ParamTextReader::trim(text);
    if (trimmed.empty())
        return std::nullopt;
    const std::optional<int32_t> position = ParamTextReader::readItem(trimmed, *this);
    if (!position)
        return std::nullopt;
    return *position;
}

std::string AbstractListParam::describeTypedText() const
{
    std::string names;
    for (int32_t i = 0; i < getNumItems(); ++i)
        names += (i == 0 ? "" : ", ") + getItemValueText(i);
    return names.empty() ? std::string("a valid value") : "one of " + names;
}

void AbstractListParam::setStoredValue(double stored)
{
    if (getNumItems() == 0)
        return;  // as every setter of a list without items
    // Tested before rounding, so with three items 2.3 throws instead of choosing position 2. The
    // negated form also rejects a NaN.
    if (!(stored >= 0 && stored <= getNumItems() - 1))
        throw std::out_of_range("in ListParam::setValue");
    selectItem(static_cast<int32_t>(std::lround(stored)));
}

// An empty list would give -1 and put the plain maximum below the minimum of 0.
int32_t AbstractListParam::getStepCount() const { return std::max(getNumItems() - 1, 0); }

double AbstractListParam::getPlainMax() const { return getStepCount(); }

// getIndex is -1 without items, which would lie below the plain range.
double AbstractListParam::getPlainValue() const { return std::max(getIndex(), 0); }

int32_t AbstractListParam::positionOfPlain(double plain) const noexcept
{
    return static_cast<int32_t>(std::lround(limited(plain, 0.0, getStepCount())));
}

double AbstractListParam::normalizedOfPosition(int32_t position) const noexcept
{
    const int32_t steps = getStepCount();
    // Avoids dividing by zero for fewer than two items; 0.5 agrees with ListParam::getNormalized.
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
    // With three items each bucket is a third wide, so 0.5 gives trunc(1.5) = 1.
    return std::min<double>(std::trunc(n * count), count - 1);
}

double AbstractListParam::normalizedOfPlain(double plain) const noexcept
{
    return normalizedOfPosition(positionOfPlain(plain));
}

std::string AbstractListParam::textOfNormalized(double normalized) const
{
    // An empty list yields position 0 here, for which ListParam returns an empty text.
    return getItemDisplayText(static_cast<int32_t>(plainOfNormalized(normalized)));
}

std::string AbstractListParam::textOfPlain(double plain) const { return getItemDisplayText(positionOfPlain(plain)); }

std::string AbstractListParam::valueTextOfPlain(double plain) const
{
    return getItemValueText(positionOfPlain(plain));
}
