#pragma once

#include <memory>
#include <string>

#include "framework/Param.h"
#include "framework/ValueListener.h"

// A parameter with a typed value. Concrete classes hold the value and
// implement setValue by the change rule: an equal value returns at once;
// otherwise store it, then notifyValueListeners(), then notifyListeners().
template <typename T>
class ValueParam : public Param {
public:
    ValueParam(ParameterList* list, const std::string& id, const std::string& name, const std::string& label)
        : Param(list, id, name, label)
    {
    }

    virtual T getValue() const = 0;
    virtual void setValue(T value) = 0;

    // Calls the listener once with getValue(), then keeps it. If that call
    // throws, the listener is destroyed and not kept.
    void addValueListener(std::unique_ptr<ValueListener<T>> listener)
    {
        if (!listener)
            return;
        listener->valueChanged(getValue());
        valueListeners.add(std::move(listener));
    }

    // Hands the listener back without calling it; null when not registered.
    std::unique_ptr<ValueListener<T>> removeValueListener(ValueListener<T>* listener)
    {
        return valueListeners.remove(listener);
    }

    void notifyValueListeners() { valueListeners.valueChanged(getValue()); }

private:
    ValueListenerList<T> valueListeners;
};
