/*
 * Gives the parameter kinds their shared defaults for text, grouping and listeners. A typed text
 * passes from normalizedOfText to plainOfText, which asks the kind's valueOfText and limits the
 * answer, and the result goes through normalizedOfPlain; unreadable text ends the chain with
 * nullopt. No value setter is defined here, so a kind's own setters have to call notifyListeners
 * after a change.
 */
#include "framework/Param.h"

#include <utility>

#include "framework/ParameterList.h"

Param::Param(ParameterList* list, const std::string& id, const std::string& name, const std::string& label)
    : id(id), name(name), label(label)
{
    // The derived part is not built yet, so add may keep the address but must not call a pure
    // virtual method on it.
    if (list)
        list->add(*this);
}

Param::~Param() = default;

void Param::readValueText(const std::string& text, TextDiagnostics*) { setValueString(text); }

std::string Param::getId() const { return id; }

std::string Param::getName() const { return name; }

std::string Param::getLabel() const { return label; }

bool Param::isLogarithmic() const { return false; }

bool Param::isDecibels() const { return false; }

bool Param::minimumIsSilence() const { return false; }

std::string Param::labelledTextOfPlain(double plain) const
{
    const std::string shown = textOfPlain(plain);
    return label.empty() ? shown : shown + " " + label;
}

std::optional<double> Param::normalizedOfText(std::string_view text) const
{
    const std::optional<double> plain = plainOfText(text);
    if (!plain)
        return std::nullopt;
    return normalizedOfPlain(*plain);
}

std::optional<double> Param::plainOfText(std::string_view text) const
{
    const std::optional<double> v = valueOfText(text);
    if (!v)
        return std::nullopt;
    return limited(*v, getPlainMin(), getPlainMax());
}

std::string Param::getGroup() const
{
    // The first colon counts: "Filter:Cutoff" is in the group "Filter", and a name without a colon
    // has an empty group.
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

double Param::limited(double value, double low, double high)
{
    // A NaN fails the first comparison and so ends at low.
    return value >= low ? (value <= high ? value : high) : low;
}

void Param::addListener(std::unique_ptr<ValueListener<double>> listener)
{
    if (!listener)
        return;
    listener->valueChanged(getNormalized());
    listeners.add(std::move(listener));
}

std::unique_ptr<ValueListener<double>> Param::removeListener(ValueListener<double>* listener)
{
    return listeners.remove(listener);
}

void Param::notifyListeners() { listeners.valueChanged(getNormalized()); }
