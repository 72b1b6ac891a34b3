#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Param.h"
#include "framework/TextDiagnostics.h"
#include "framework/ValueTextReports.h"
#include "framework/ValueListener.h"

// Common base of the parameters that choose one item of a fixed list.
class AbstractListParam : public Param {
public:
    AbstractListParam(ParameterList* list, const std::string& id, const std::string& name)
        : Param(list, id, name, std::string())
    {
    }

    // The choices without their typed values, for readers of typed text.
    virtual int32_t getNumItems() const = 0;
    virtual std::string getItemValueText(int32_t position) const = 0;
    virtual std::string getItemDisplayText(int32_t position) const = 0;
    // The positions of the current and the default item; -1 and 0 without items.
    virtual int32_t getIndex() const = 0;
    virtual int32_t getDefaultIndex() const = 0;

    // Makes the item at the position current; throws
    // std::out_of_range("in ListParam::setValue") outside the list.
    virtual void selectItem(int32_t position) = 0;

    // An item's shown or stored text: its position.
    std::optional<double> valueOfText(std::string_view text) const override;
    // "one of" the items' stored texts.
    std::string describeTypedText() const override;
    // The item's position; without items, setting it does nothing.
    double getStoredValue() const override { return getPlainValue(); }
    double getStoredMin() const override { return 0.0; }
    double getStoredMax() const override { return getPlainMax(); }
    void setStoredValue(double stored) override;

    // Plain values are positions, 0 to getNumItems() - 1 (0 when empty); a
    // normalised value picks its item by equal buckets, as setNormalized.
    HostKind getHostKind() const override { return HostKind::list; }
    int32_t getStepCount() const override;
    double getDefaultNormalized() const override;
    double getPlainMin() const override { return 0.0; }
    double getPlainMax() const override;
    double getPlainDefault() const override { return getDefaultIndex(); }
    double getPlainValue() const override;
    double plainOfNormalized(double normalized) const noexcept override;
    // Rounded to the nearest position.
    double normalizedOfPlain(double plain) const noexcept override;
    std::string textOfNormalized(double normalized) const override;
    std::string textOfPlain(double plain) const override;
    std::string valueTextOfPlain(double plain) const override;

private:
    int32_t positionOfPlain(double plain) const noexcept;
    double normalizedOfPosition(int32_t position) const noexcept;
};

// Chooses one of an ordered list of items, each a value of T with a text for
// presets and a text for the user. Items are added right after construction;
// the first one added becomes current. Where two items share a value, the
// first one counts. On a list without items the text and value getters give
// empty texts and T(), and the setters do nothing.
template <typename T>
class ListParam : public AbstractListParam {
public:
    ListParam(ParameterList* list, const std::string& id, const std::string& name)
        : AbstractListParam(list, id, name)
    {
    }

    std::string getValueString() const override { return hasItems() ? items[index].valueText : std::string(); }

    // The first item whose value text matches exactly; else the default.
    void setValueString(const std::string& text) override { readValueText(text, nullptr); }

    void readValueText(const std::string& text, TextDiagnostics* diagnostics) override
    {
        for (const Item& item : items) {
            if (item.valueText == text) {
                setValue(item.value, false);
                return;
            }
        }
        if (diagnostics && hasItems())
            diagnostics->report(TextDiagnostics::Severity::warning,
                                unreadableValue(*this, text, items[defaultIndex].valueText, describeTypedText()));
        resetToDefault();
    }

    std::string getDisplayString() const override { return hasItems() ? items[index].displayText : std::string(); }

    void resetToDefault() override
    {
        if (hasItems())
            setValue(items[defaultIndex].value, false);
    }

    double getNormalized() const override
    {
        if (items.size() < 2)
            return 0.5;
        return static_cast<double>(index) / static_cast<double>(items.size() - 1);
    }

    // One equal bucket per item; n is limited to 0..1 and a NaN changes nothing.
    void setNormalized(double normalized) override
    {
        if (items.empty() || std::isnan(normalized))
            return;
        const std::size_t count = items.size();
        const double n = std::clamp(normalized, 0.0, 1.0);
        std::size_t position = n == 1.0 ? count - 1 : static_cast<std::size_t>(n * static_cast<double>(count));
        position = std::min(position, count - 1);
        setValue(items[position].value, false);
    }

    // Makes the item of this value current and the default. Throws like
    // setValue, leaving the default as it was.
    virtual void setDefaultValue(T value)
    {
        setValue(value, false);
        defaultIndex = index;
    }

    // Throws std::invalid_argument("duplicate ListParam::addItem") when either
    // text is already taken; nothing is added then.
    virtual void addItem(T value, const std::string& valueText, const std::string& displayText)
    {
        for (const Item& item : items) {
            if (item.displayText == displayText || item.valueText == valueText)
                throw std::invalid_argument("duplicate ListParam::addItem");
        }
        items.push_back(Item{value, displayText, valueText});
        if (index < 0)
            setValue(value, false);
    }

    virtual void addDefaultItem(T value, const std::string& valueText, const std::string& displayText)
    {
        addItem(value, valueText, displayText);
        setDefaultValue(value);
        setValue(value, false);
    }

    // Removes the last item and gives its value; false when there is none.
    // The indexes keep pointing into the list: when the current item goes,
    // the new last item becomes current (typed listeners are told if the
    // value differs); a removed default becomes the new last item. The
    // normalised listeners are told whenever the normalised value moves,
    // which it does for a surviving current item too, as the list is
    // shorter. Once the list is empty it is as after construction.
    virtual bool removeLastItem(T& out)
    {
        if (items.empty())
            return false;
        const double normalized = getNormalized();
        out = items.back().value;
        items.pop_back();
        const int32_t last = static_cast<int32_t>(items.size()) - 1;
        if (defaultIndex > last)
            defaultIndex = std::max<int32_t>(last, 0);
        if (last < 0) {
            index = -1;
            return true;
        }
        bool valueChanged = false;
        if (index > last) {
            index = last;
            valueChanged = !(items[index].value == out);
        }
        if (valueChanged)
            notifyValueListeners();
        if (valueChanged || getNormalized() != normalized)
            notifyListeners();
        return true;
    }

    virtual T getValue() const { return hasItems() ? items[index].value : T(); }

    // Selects the first item with this value. Without one, throws
    // std::out_of_range("in ListParam::setValue") unless ignoreMissing.
    virtual void setValue(T value, bool ignoreMissing = false)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].value == value) {
                const int32_t position = static_cast<int32_t>(i);
                if (index != position) {
                    index = position;
                    notifyValueListeners();
                    notifyListeners();
                }
                return;
            }
        }
        if (!ignoreMissing)
            throw std::out_of_range("in ListParam::setValue");
    }

    // Calls the listener once with getValue(), then keeps it. If that call
    // throws, the listener is destroyed and not kept.
    virtual void addValueListener(std::unique_ptr<ValueListener<T>> listener)
    {
        if (!listener)
            return;
        listener->valueChanged(getValue());
        valueListeners.add(std::move(listener));
    }

    virtual std::unique_ptr<ValueListener<T>> removeValueListener(ValueListener<T>* listener)
    {
        return valueListeners.remove(listener);
    }

    virtual void notifyValueListeners() { valueListeners.valueChanged(getValue()); }

    int32_t getNumItems() const override { return static_cast<int32_t>(items.size()); }
    // Empty outside 0..getNumItems()-1.
    std::string getItemValueText(int32_t position) const override
    {
        return validPosition(position) ? items[static_cast<std::size_t>(position)].valueText : std::string();
    }
    std::string getItemDisplayText(int32_t position) const override
    {
        return validPosition(position) ? items[static_cast<std::size_t>(position)].displayText : std::string();
    }
    void selectItem(int32_t position) override
    {
        if (!validPosition(position))
            throw std::out_of_range("in ListParam::setValue");
        setValue(items[static_cast<std::size_t>(position)].value, false);
    }

    int32_t getIndex() const override { return index; }
    int32_t getDefaultIndex() const override { return defaultIndex; }

private:
    struct Item {
        T value;
        std::string displayText;
        std::string valueText;
    };

    bool validPosition(int32_t position) const
    {
        return position >= 0 && static_cast<std::size_t>(position) < items.size();
    }
    bool hasItems() const { return validPosition(index); }

    std::vector<Item> items;
    int32_t defaultIndex = 0;
    int32_t index = -1;
    ValueListenerList<T> valueListeners;
};
