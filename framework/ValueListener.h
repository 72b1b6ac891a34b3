#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Receives a value whenever the object it is registered with changes.
template <typename T>
class ValueListener {
public:
    virtual ~ValueListener() = default;
    virtual void valueChanged(T value) = 0;
};

// An ordered, owning list of listeners that is itself a listener: it passes
// every value on to its members in registration order.
template <typename T>
class ValueListenerList : public ValueListener<T> {
public:
    ValueListenerList() = default;
    ValueListenerList(const ValueListenerList&) = delete;
    ValueListenerList& operator=(const ValueListenerList&) = delete;

    // Members go last registered first.
    ~ValueListenerList() override
    {
        while (!listeners.empty())
            listeners.pop_back();
    }

    // Walks the live list, re-reading its end before each step.
    void valueChanged(T value) override
    {
        for (std::size_t i = 0; i < listeners.size(); ++i)
            listeners[i]->valueChanged(value);
    }

    // Takes ownership; a null listener is ignored. Calls nobody.
    virtual void add(std::unique_ptr<ValueListener<T>> listener)
    {
        if (listener)
            listeners.push_back(std::move(listener));
    }

    // Hands the first entry equal to the pointer back to the caller, keeping
    // the order of the others; null when it is not in the list.
    virtual std::unique_ptr<ValueListener<T>> remove(ValueListener<T>* listener)
    {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->get() == listener) {
                std::unique_ptr<ValueListener<T>> removed = std::move(*it);
                listeners.erase(it);
                return removed;
            }
        }
        return nullptr;
    }

    std::size_t size() const { return listeners.size(); }
    bool empty() const { return listeners.empty(); }

private:
    std::vector<std::unique_ptr<ValueListener<T>>> listeners;
};

// Forwards each value to a member function of an owner it does not own.
template <typename Owner, typename T>
class ObjectValueListener : public ValueListener<T> {
public:
    using Method = void (Owner::*)(T);

    ObjectValueListener(Owner* owner, Method method) : owner(owner), method(method) {}

    void valueChanged(T value) override { (owner->*method)(value); }

private:
    Owner* owner;
    Method method;
};

// makeObjectListener<T>(this, &Owner::method), ready to hand to a parameter.
template <typename T, typename Owner>
std::unique_ptr<ValueListener<T>> makeObjectListener(Owner* owner, void (Owner::*method)(T))
{
    return std::make_unique<ObjectValueListener<Owner, T>>(owner, method);
}
