#pragma once

#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ValueListener.h"

// Logs "<tag>:<value>" for each call and "~<tag>" when destroyed, so that
// tests can see order, values and destruction.
template <typename T>
class RecordingListener : public ValueListener<T> {
public:
    RecordingListener(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    ~RecordingListener() override { log.push_back("~" + tag); }

    void valueChanged(T value) override
    {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << tag << ':' << value;
        log.push_back(text.str());
    }

private:
    std::vector<std::string>& log;
    const std::string tag;
};

template <typename T>
std::unique_ptr<ValueListener<T>> recorder(std::vector<std::string>& log, const std::string& tag)
{
    return std::make_unique<RecordingListener<T>>(log, tag);
}
